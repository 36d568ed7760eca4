#include "terminal/terminal_guard.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace varnex {
namespace {

volatile sig_atomic_t break_flag = 0;

// The saved modes; `modes_fd` is -1 while none are guarded.
termios saved_modes{};
volatile sig_atomic_t modes_fd = -1;

// Two buffers for the reset bytes, so that a signal arriving while one is filled reads the
// other, complete one.
struct ResetBytes {
  char bytes[64];
  std::size_t length;
};
ResetBytes reset_buffers[2];
volatile sig_atomic_t reset_current = 0;
volatile sig_atomic_t reset_fd = -1;

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void OnBreakSignal(int) { break_flag = 1; }

void OnEndSignal(int signal_number) {
  const int saved_errno = errno;
  RestoreGuardedTerminal();
  errno = saved_errno;
  // The handler was installed with SA_RESETHAND and SA_NODEFER: the default action now
  // ends the process, as the signal meant to.
  ::raise(signal_number);
}

void AtExit() { RestoreGuardedTerminal(); }

}  // namespace

void InstallTerminalGuard() {
  static bool installed = false;
  if (installed) return;
  installed = true;

  struct sigaction on_break {};
  on_break.sa_handler = OnBreakSignal;
  sigemptyset(&on_break.sa_mask);
  on_break.sa_flags = 0;  // no SA_RESTART: a blocking read returns and sees the flag
  ::sigaction(SIGINT, &on_break, nullptr);

  struct sigaction on_end {};
  on_end.sa_handler = OnEndSignal;
  sigemptyset(&on_end.sa_mask);
  on_end.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (int signal_number : {SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    ::sigaction(signal_number, nullptr, &previous);
    // A signal ignored by whoever started us (nohup) stays ignored.
    if (previous.sa_handler != SIG_IGN) ::sigaction(signal_number, &on_end, nullptr);
  }
  std::atexit(AtExit);
}

void GuardTerminalModes(int fd, const termios& saved) {
  modes_fd = -1;
  saved_modes = saved;
  modes_fd = fd;
}

void WithdrawTerminalModes() { modes_fd = -1; }

void GuardScreenReset(int fd, std::string_view bytes) {
  const int next = 1 - reset_current;
  ResetBytes& buffer = reset_buffers[next];
  buffer.length = std::min(bytes.size(), sizeof buffer.bytes - 1);
  std::memcpy(buffer.bytes, bytes.data(), buffer.length);
  reset_current = next;
  reset_fd = fd;
}

void WithdrawScreenReset() { reset_fd = -1; }

void RestoreGuardedTerminal() {
  const int out = reset_fd;
  if (out >= 0) {
    reset_fd = -1;
    const ResetBytes& buffer = reset_buffers[reset_current];
    WriteAll(out, buffer.bytes, buffer.length);
  }
  const int in = modes_fd;
  if (in >= 0) {
    modes_fd = -1;
    ::tcsetattr(in, TCSANOW, &saved_modes);
  }
}

void RaiseBreak() { break_flag = 1; }
bool BreakRaised() { return break_flag != 0; }
bool TakeBreakFlag() {
  const bool raised = break_flag != 0;
  break_flag = 0;
  return raised;
}

}  // namespace varnex
