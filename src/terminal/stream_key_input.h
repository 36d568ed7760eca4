#pragma once
// Keys and lines from a descriptor that is not a terminal (a pipe, a file). Nothing is read
// to look for a key: only bytes already read count as waiting. At the end of input every read
// returns none at once.

#include <cstddef>
#include <string>

#include "terminal/key_input.h"

namespace varnex {

class StreamKeyInput : public KeyInput {
 public:
  explicit StreamKeyInput(int fd) : fd_(fd) {}

  bool KeyWaiting() override { return position_ < buffer_.size(); }
  // One byte, its code as the key.
  std::optional<Key> ReadKey() override;
  // Up to CR or LF (a CR LF pair is one line end), without the line end; typed UTF-8 turned
  // into code page 437. A last line without a line end is still a line. At most
  // kMaxLineInput characters are kept; the rest of the line is read and dropped, so a line
  // of any length (even one that never ends) is read in constant memory.
  std::optional<std::string> ReadPlainLine() override;
  bool WaitForInputOrKey(int fd) override;

 private:
  bool WaitForInput();  // bytes or the end to read: true; a Ctrl-Break: false
  bool Fill();          // reads more bytes; false at the end of input or on a Ctrl-Break
  bool Available();  // a byte is there to take (reading when none is); false at the end

  int fd_;
  std::string buffer_;
  std::size_t position_ = 0;
  bool at_end_ = false;
  bool skip_lf_ = false;  // the last line ended with CR: an LF right after belongs to it
};

}  // namespace varnex
