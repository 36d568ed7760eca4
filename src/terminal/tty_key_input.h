#pragma once
// The keyboard of a terminal in raw mode: no echo, no line editing, no signals from Ctrl-C
// (it comes as code 3 and raises Ctrl-Break), Ctrl-S and Ctrl-Q reach the program. Waiting
// for a key blocks in poll(2) and costs no CPU; looking for one never blocks (apart from the
// short wait that tells a lone Esc from the start of a sequence).

#include <termios.h>

#include <cstddef>
#include <deque>

#include "terminal/key_decoder.h"
#include "terminal/key_input.h"

namespace varnex {

class TtyKeyInput : public KeyInput {
 public:
  // How long the bytes of one key may lag behind its Esc.
  static constexpr int kEscapeWaitMs = 30;

  explicit TtyKeyInput(int fd);
  ~TtyKeyInput() override;
  TtyKeyInput(const TtyKeyInput&) = delete;
  TtyKeyInput& operator=(const TtyKeyInput&) = delete;

  bool KeyWaiting() override;
  std::optional<Key> ReadKey() override;
  void Release() override;

 private:
  void TakeOver();               // raw mode, when not already in it
  bool ReadBytes(int timeout_ms);  // false when nothing came in time (or at the end of input)

  int fd_;
  termios saved_{};
  bool have_saved_ = false;
  bool raw_ = false;
  bool at_end_ = false;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
};

}  // namespace varnex
