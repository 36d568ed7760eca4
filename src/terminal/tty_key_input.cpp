#include "terminal/tty_key_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "signals/signals.h"

namespace varnex {
namespace {
constexpr cc_t kCtrlC = 3;
}  // namespace

termios RawModes(const termios& normal) {
  termios raw = normal;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  // The signal keys stay: Ctrl-C interrupts (a break at once, also in the middle of long
  // work) and the suspend key suspends. Neither throws away what is on its way to the screen
  // or what was typed before it; the program empties the keyboard itself.
  raw.c_lflag |= ISIG | NOFLSH;
  raw.c_cc[VINTR] = kCtrlC;
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

TtyKeyInput::TtyKeyInput(int fd) : fd_(fd) {
  have_saved_ = ::tcgetattr(fd_, &saved_) == 0;
  TakeOver();
}

TtyKeyInput::~TtyKeyInput() { Release(); }

void TtyKeyInput::TakeOver() {
  if (!have_saved_) return;
  // After a stop the terminal is in its normal modes again (given back before the stop, or
  // set by the shell): raw mode is set anew.
  const std::uint32_t resumes = ResumeCount();
  if (raw_ && raw_since_resume_ == resumes) return;
  const termios raw = RawModes(saved_);
  GuardTerminalModes(fd_, saved_);
  // With SIGTTOU held: a process continued before its shell gave it the terminal (or under
  // a wrapper that the shell watches instead) is not stopped here, where nobody would
  // continue it again.
  if (SetTerminalModes(fd_, raw) == 0) {
    raw_ = true;
    raw_since_resume_ = resumes;
  } else {
    raw_ = false;
    WithdrawTerminalModes();
  }
}

void TtyKeyInput::Release() {
  if (!raw_) return;
  raw_ = false;
  SetTerminalModes(fd_, saved_);
  WithdrawTerminalModes();
}

void TtyKeyInput::Poll() {
  if (raw_) TakeOver();
}

bool TtyKeyInput::ReadBytes(int timeout_ms) {
  std::vector<Key> decoded;
  bool got = false;
  int wait_ms = timeout_ms;
  while (!at_end_) {
    // The wake descriptor ends the wait for the first byte when a signal comes; it is not
    // watched for the few milliseconds the rest of a key may take.
    pollfd fds[2] = {{fd_, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
    const nfds_t watched = (!got && WakeFd() >= 0) ? 2 : 1;
    const int ready = ::poll(fds, watched, wait_ms);
    if (ready <= 0) break;  // nothing in time, or a signal came
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) break;  // only the wake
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
    // Ctrl-C is the interrupt key and comes as SIGINT; its code can still come as a key when
    // the terminal's settings were changed behind the program's back.
    if (key.code == kCtrlC) RaiseBreak();
    keys_.push_back(key);
  }
  return got;
}

bool TtyKeyInput::KeyWaiting() {
  TakeOver();
  if (keys_.empty()) ReadBytes(0);
  return !keys_.empty();
}

bool TtyKeyInput::WaitForInputOrKey(int fd) {
  for (;;) {
    if (!keys_.empty()) return false;
    // As in ReadKey: the events are looked at after the wake descriptor is drained.
    DrainWake();
    TakeOver();
    if (on_signal_) on_signal_();
    if (BreakRaised()) return false;
    // A terminal that has gone (hang-up) is no longer watched.
    pollfd fds[3] = {{fd, POLLIN, 0}, {at_end_ ? -1 : fd_, POLLIN, 0}, {WakeFd(), POLLIN, 0}};
    if (::poll(fds, 3, -1) <= 0) continue;  // a signal: looked at above
    if (fds[0].revents != 0) return true;
    if (fds[1].revents != 0) ReadBytes(0);
  }
}

std::optional<Key> TtyKeyInput::ReadKey() {
  while (keys_.empty()) {
    if (at_end_) return std::nullopt;
    // The wake descriptor is drained before the events are looked at: a signal that comes
    // after the look leaves it readable, and the poll below returns at once.
    DrainWake();
    TakeOver();
    if (on_signal_) on_signal_();  // a redraw after a continue or a new size, when there was one
    // A Ctrl-Break by signal ends the wait; the console sees the flag.
    if (BreakRaised()) return Key{kCtrlC};
    ReadBytes(-1);
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace varnex
