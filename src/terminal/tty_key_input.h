#pragma once
// The keyboard of a terminal in raw mode: no echo, no line editing, Ctrl-S and Ctrl-Q reach
// the program. Ctrl-C stays the terminal's interrupt key, so that it raises Ctrl-Break the
// moment it is typed, whatever the program is doing; Ctrl-Z stays its suspend key; the quit
// key (Ctrl-Backslash) is an ordinary key (no core dump with the terminal left raw). Waiting for a key blocks in
// poll(2) and costs no CPU; looking for one never blocks (apart from the short wait that
// tells a lone Esc from the start of a sequence).

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>

#include "terminal/key_decoder.h"
#include "terminal/key_input.h"

namespace varnex {

// The raw modes made from the terminal's own.
termios RawModes(const termios& normal);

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
  void Poll() override;
  void OnSignal(std::function<void()> handler) override { on_signal_ = std::move(handler); }
  bool WaitForInputOrKey(int fd) override;

 private:
  void TakeOver();  // raw mode, when not already in it or when the process was stopped since
  // Reads what the keyboard sent, waiting up to timeout_ms (-1: until something comes) for the
  // first byte; false when nothing came (in time, at the end of input, or a signal came).
  bool ReadBytes(int timeout_ms);

  int fd_;
  termios saved_{};
  bool have_saved_ = false;
  bool raw_ = false;
  std::uint32_t raw_since_resume_ = 0;  // the resume count when raw mode was last set
  bool at_end_ = false;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
  std::function<void()> on_signal_;
};

}  // namespace varnex
