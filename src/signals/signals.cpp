#include "signals/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "files/posix_io.h"
#include "files/replacement_file.h"

namespace varnex {
namespace {

// Set from handlers that may run on any thread of the process: lock-free atomics.
std::atomic<int> break_flag{0};
std::atomic<std::uint32_t> resume_count{0};
std::atomic<std::uint32_t> resize_count{0};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<std::uint32_t>::is_always_lock_free);

// The self-pipe: [0] is watched by the waits, [1] written by the handlers.
int wake_pipe[2] = {-1, -1};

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

// SIGINT as whoever started the process left it: ignored (or handled by someone else) it
// stays so, whatever the program asks for.
bool interrupt_left_alone = false;

// The signals whose default action ends the process and that this process handles alike.
// Left out: SIGINT (the break, unless the program asks otherwise), SIGPIPE (ignored, so that a
// closed output is a write failure), and the faults of the program itself (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGTRAP, SIGSYS), which belong to whoever debugs it.
constexpr int kEndingSignals[] = {
    SIGHUP, SIGQUIT, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT,
    SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,
};

class TtouHeld {
 public:
  TtouHeld() {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::pthread_sigmask(SIG_BLOCK, &ttou, &previous_);
  }
  ~TtouHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  TtouHeld(const TtouHeld&) = delete;
  TtouHeld& operator=(const TtouHeld&) = delete;

 private:
  sigset_t previous_;
};

void Wake() {
  if (wake_pipe[1] < 0) return;
  const char byte = 0;
  // A full pipe already wakes the waiter: a failed write loses nothing.
  [[maybe_unused]] const ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
}

// The terminal as it was found, for a signal that ends or stops the process. A signal may
// come while the screen is half way through an escape sequence: CAN (0x18) ends any sequence
// in progress, so that the reset bytes are read as they are meant. SIGTTOU is held: under a
// wrapper (a script, `sh -c`) the shell may have taken the terminal back already, and a
// process stopped in here would leave it raw.
void GiveTerminalBack(bool withdraw) {
  const TtouHeld held;
  const int out = reset_fd;
  if (out >= 0) {
    if (withdraw) reset_fd = -1;
    const ResetBytes& buffer = reset_buffers[reset_current];
    // WriteFully makes only write and poll calls, both safe in a signal handler.
    WriteFully(out, "\x18");
    WriteFully(out, std::string_view(buffer.bytes, buffer.length));
  }
  const int in = modes_fd;
  if (in >= 0) {
    if (withdraw) modes_fd = -1;
    while (::tcsetattr(in, TCSANOW, &saved_modes) != 0 && errno == EINTR) {
    }
  }
}

void OnBreakSignal(int) {
  const int saved_errno = errno;
  break_flag.store(1);
  Wake();
  errno = saved_errno;
}

void OnResumeSignal(int) {
  const int saved_errno = errno;
  resume_count.fetch_add(1);
  Wake();
  errno = saved_errno;
}

void OnResizeSignal(int) {
  const int saved_errno = errno;
  resize_count.fetch_add(1);
  Wake();
  errno = saved_errno;
}

void Install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  ::sigaction(signal_number, &action, nullptr);
}

// A signal that whoever started the process ignores (nohup, a shell's background job) stays
// ignored, and one that something in the process handles already (a profiler's timer)
// stays its own.
bool LeftAlone(int signal_number) {
  struct sigaction previous {};
  ::sigaction(signal_number, nullptr, &previous);
  return (previous.sa_flags & SA_SIGINFO) != 0 || previous.sa_handler != SIG_DFL;
}

// The terminal goes back to its normal modes (keys echo, lines are edited, the cursor shows,
// the colours are the terminal's own), then the process stops by the default action, so that
// the shell sees it stopped as by any Ctrl-Z. When it is continued it goes on here (SIGCONT's
// handler counts the resume); the handler is put back for the next stop, and the main flow
// takes the terminal over again and redraws the screen.
void OnStopSignal(int signal_number) {
  const int saved_errno = errno;
  GiveTerminalBack(false);
  Install(signal_number, SIG_DFL, 0);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signal_number);
  ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(signal_number);
  Install(signal_number, OnStopSignal, SA_RESTART);
  errno = saved_errno;
}

void OnEndSignal(int signal_number) {
  const int saved_errno = errno;
  GiveTerminalBack(true);
  RemoveUnfinishedReplacements();  // a file half written leaves the old one in place
  errno = saved_errno;
  // The handler was installed with SA_RESETHAND and SA_NODEFER: the default action now
  // ends the process, as the signal meant to.
  ::raise(signal_number);
}

void InstallInterrupt(InterruptAction interrupt) {
  if (interrupt_left_alone) return;
  if (interrupt == InterruptAction::kBreak) Install(SIGINT, OnBreakSignal, SA_RESTART);
  else Install(SIGINT, OnEndSignal, SA_RESETHAND | SA_NODEFER);
}

void AtExit() { RestoreGuardedTerminal(); }

}  // namespace

void OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one, since those below it are open by now.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

void InstallSignalHandlers(InterruptAction interrupt) {
  static bool installed = false;
  if (installed) {
    InstallInterrupt(interrupt);
    return;
  }
  installed = true;

  if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;

  ::signal(SIGPIPE, SIG_IGN);
  interrupt_left_alone = LeftAlone(SIGINT);
  InstallInterrupt(interrupt);
  Install(SIGCONT, OnResumeSignal, SA_RESTART);
  Install(SIGWINCH, OnResizeSignal, SA_RESTART);
  if (!LeftAlone(SIGTSTP)) Install(SIGTSTP, OnStopSignal, SA_RESTART);
  for (int signal_number : kEndingSignals) {
    if (!LeftAlone(signal_number)) Install(signal_number, OnEndSignal, SA_RESETHAND | SA_NODEFER);
  }
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    if (!LeftAlone(signal_number)) Install(signal_number, OnEndSignal, SA_RESETHAND | SA_NODEFER);
  }
  std::atexit(AtExit);
}

void RaiseBreak() { break_flag.store(1); }
bool BreakRaised() { return break_flag.load() != 0; }
bool TakeBreakFlag() { return break_flag.exchange(0) != 0; }

std::uint32_t ResumeCount() { return resume_count.load(); }
std::uint32_t ResizeCount() { return resize_count.load(); }

int WakeFd() { return wake_pipe[0]; }

void DrainWake() {
  if (wake_pipe[0] < 0) return;
  char block[64];
  while (::read(wake_pipe[0], block, sizeof block) > 0) {
  }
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

void RestoreGuardedTerminal() { GiveTerminalBack(true); }

int SetTerminalModes(int fd, const termios& modes) {
  const TtouHeld held;
  int result;
  while ((result = ::tcsetattr(fd, TCSANOW, &modes)) != 0 && errno == EINTR) {
  }
  return result;
}

void SleepMilliseconds(std::uint16_t ms) {
  if (ms == 0) return;
  timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace varnex
