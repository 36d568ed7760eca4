// The process's signals: every signal whose default ends the process ends it with the
// unfinished temporaries removed, a signal ignored (or handled) by whoever started the process
// stays so, Ctrl-C is the break or the end as the program asks, the terminal's modes are set
// from outside its foreground without a stop, and the millisecond sleep. Each case runs in a
// child process of its own, whose handlers leave the test program alone.

#include "signals/signals.h"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "common/pty_session.h"
#include "common/scratch_dir.h"
#include "files/replacement_file.h"

namespace varnex {
namespace {

using testing::ReadFile;
using testing::ScratchDir;

std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> names;
  DIR* listing = ::opendir(dir.c_str());
  while (const dirent* entry = listing ? ::readdir(listing) : nullptr) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  if (listing) ::closedir(listing);
  return names;
}

// Runs body in a child and gives how it ended: its exit code, or 128 + the signal that ended
// it; -1 when it has not ended after 10 s (the child is then killed).
int InChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT and its like leave no core file behind
    int code = 99;
    try {
      code = body();
    } catch (...) {
      code = 98;
    }
    ::_exit(code);
  }
  for (int i = 0; i < 1000; ++i) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -2;
    ::usleep(10000);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return -1;
}

// Every signal whose default action ends the process ends it by that signal, with the
// temporary of an unfinished replacement removed and the file it would replace unchanged; so
// does SIGINT where the program asks Ctrl-C to end it.
TEST(Signals, EveryEndingSignalRemovesTheTemporaries) {
  const struct {
    const char* name;
    int signal;
    InterruptAction interrupt;
  } cases[] = {
      {"SIGTERM", SIGTERM, InterruptAction::kBreak},   {"SIGHUP", SIGHUP, InterruptAction::kBreak},
      {"SIGQUIT", SIGQUIT, InterruptAction::kBreak},   {"SIGUSR1", SIGUSR1, InterruptAction::kBreak},
      {"SIGUSR2", SIGUSR2, InterruptAction::kBreak},   {"SIGALRM", SIGALRM, InterruptAction::kBreak},
      {"SIGVTALRM", SIGVTALRM, InterruptAction::kBreak}, {"SIGPROF", SIGPROF, InterruptAction::kBreak},
      {"SIGXCPU", SIGXCPU, InterruptAction::kBreak},   {"SIGIO", SIGIO, InterruptAction::kBreak},
      {"SIGPWR", SIGPWR, InterruptAction::kBreak},     {"SIGABRT", SIGABRT, InterruptAction::kBreak},
      {"SIGRTMIN", SIGRTMIN, InterruptAction::kBreak}, {"SIGRTMAX", SIGRTMAX, InterruptAction::kBreak},
      {"SIGINT ending", SIGINT, InterruptAction::kEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string target = dir.Write("VARNEX.BBS", "old");
    const int end = InChild([&] {
      InstallSignalHandlers(c.interrupt);
      ReplacementFile replacement(target);
      replacement.Write("half");
      ::kill(::getpid(), c.signal);
      return 0;  // the signal was lost
    });
    EXPECT_EQ(end, 128 + c.signal);
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(Entries(dir.path().string()), std::set<std::string>{"VARNEX.BBS"});
  }
}

// `nohup VARNEX.EXE`, a shell's background job: a signal that whoever started the process
// ignores stays ignored, and one that something in the process handles already (a profiler's
// timer) keeps its handler; the others are the program's.
TEST(Signals, IgnoredOrHandledSignalsAreLeftAlone) {
  static volatile sig_atomic_t theirs = 0;
  const int end = InChild([] {
    for (int ignored : {SIGHUP, SIGINT, SIGQUIT, SIGTSTP}) ::signal(ignored, SIG_IGN);
    ::signal(SIGPROF, [](int) { theirs = 1; });
    InstallSignalHandlers(InterruptAction::kBreak);
    InstallSignalHandlers(InterruptAction::kEnd);  // a later call: SIGINT stays ignored all the same
    for (int ignored : {SIGHUP, SIGINT, SIGQUIT, SIGTSTP}) {
      struct sigaction now {};
      ::sigaction(ignored, nullptr, &now);
      if (now.sa_handler != SIG_IGN) return 10 + ignored;
    }
    ::kill(::getpid(), SIGHUP);
    ::kill(::getpid(), SIGQUIT);
    ::kill(::getpid(), SIGPROF);
    if (theirs != 1) return 5;
    struct sigaction term {};
    ::sigaction(SIGTERM, nullptr, &term);
    if (term.sa_handler == SIG_DFL || term.sa_handler == SIG_IGN) return 6;  // the program's own
    return 0;  // still here
  });
  EXPECT_EQ(end, 0);
}

// Ctrl-C as the break raises the flag and makes the wake descriptor readable (a wait that
// began just after cannot miss it); the flag is taken once. A continue is counted.
TEST(Signals, BreakAndContinueLeaveTheirEvents) {
  const int end = InChild([] {
    InstallSignalHandlers(InterruptAction::kBreak);
    if (BreakRaised() || WakeFd() < 0) return 10;
    const std::uint32_t resumes = ResumeCount();
    ::kill(::getpid(), SIGINT);
    pollfd wake{WakeFd(), POLLIN, 0};
    if (::poll(&wake, 1, 0) != 1) return 11;
    if (!BreakRaised() || !TakeBreakFlag() || TakeBreakFlag()) return 12;
    DrainWake();
    if (::poll(&wake, 1, 0) != 0) return 13;
    ::kill(::getpid(), SIGCONT);
    if (ResumeCount() != resumes + 1) return 14;
    return ::poll(&wake, 1, 0) == 1 ? 0 : 15;
  });
  EXPECT_EQ(end, 0);
}

// A process outside the terminal's foreground (its shell has taken the terminal back, as
// under a wrapper when the wrapper stops first) sets the terminal's modes without being
// stopped; a plain tcsetattr would stop it by SIGTTOU.
TEST(Signals, TerminalModesSetFromTheBackground) {
  testing::PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  termios normal{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &normal), 0);
  pty.Start([] {
    // The session leader holds the foreground; the job runs in a process group of its own
    // behind it.
    const pid_t job = ::fork();
    if (job == 0) {
      ::setpgid(0, 0);
      termios modes{};
      ::tcgetattr(STDIN_FILENO, &modes);
      modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
      ::_exit(SetTerminalModes(STDIN_FILENO, modes) == 0 ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(job, &status, WUNTRACED) != job) return 20;
    if (WIFSTOPPED(status)) {
      ::kill(job, SIGKILL);
      ::waitpid(job, nullptr, 0);
      return 21;  // stopped by the change of modes
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 22;
  });
  EXPECT_EQ(pty.Wait(), 0);
  termios after{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
  EXPECT_FALSE(after.c_lflag & ECHO) << "the modes were set";
  EXPECT_TRUE(normal.c_lflag & ECHO);
}

TEST(SleepMilliseconds, WaitsAboutThatLong) {
  auto start = std::chrono::steady_clock::now();
  SleepMilliseconds(0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
  start = std::chrono::steady_clock::now();
  SleepMilliseconds(30);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(30));
  EXPECT_LT(took, std::chrono::milliseconds(500));
}

}  // namespace
}  // namespace varnex
