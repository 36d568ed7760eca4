#include "terminal/tty_key_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "terminal/terminal_guard.h"

namespace varnex {

TtyKeyInput::TtyKeyInput(int fd) : fd_(fd) {
  have_saved_ = ::tcgetattr(fd_, &saved_) == 0;
  TakeOver();
}

TtyKeyInput::~TtyKeyInput() { Release(); }

void TtyKeyInput::TakeOver() {
  if (raw_ || !have_saved_) return;
  termios raw = saved_;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  GuardTerminalModes(fd_, saved_);
  if (::tcsetattr(fd_, TCSANOW, &raw) == 0) {
    raw_ = true;
  } else {
    WithdrawTerminalModes();
  }
}

void TtyKeyInput::Release() {
  if (!raw_) return;
  raw_ = false;
  ::tcsetattr(fd_, TCSANOW, &saved_);
  WithdrawTerminalModes();
}

bool TtyKeyInput::ReadBytes(int timeout_ms) {
  std::vector<Key> decoded;
  bool got = false;
  int wait_ms = timeout_ms;
  while (!at_end_) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, wait_ms) <= 0) break;  // nothing in time, or a signal (Ctrl-Break) came
    char block[256];
    const ssize_t n = ::read(fd_, block, sizeof block);
    if (n <= 0) {
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
      at_end_ = true;  // the terminal has gone (hang-up)
      break;
    }
    got = true;
    decoder_.Feed(std::string_view(block, static_cast<std::size_t>(n)), decoded);
    if (!decoder_.pending()) break;
    // The rest of an escape sequence or of a UTF-8 character comes within a moment.
    wait_ms = kEscapeWaitMs;
  }
  if (decoder_.pending()) decoder_.Timeout(decoded);
  for (Key key : decoded) {
    if (key.code == 3) RaiseBreak();
    keys_.push_back(key);
  }
  return got;
}

bool TtyKeyInput::KeyWaiting() {
  TakeOver();
  if (keys_.empty()) ReadBytes(0);
  return !keys_.empty();
}

std::optional<Key> TtyKeyInput::ReadKey() {
  TakeOver();
  while (keys_.empty()) {
    if (at_end_) return std::nullopt;
    // A Ctrl-Break by signal ends the wait; the console sees the flag.
    if (BreakRaised()) return Key{3};
    ReadBytes(-1);
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace varnex
