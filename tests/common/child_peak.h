#pragma once
// The peak resident size of a child program, its own. The figure of wait4() and of
// getrusage(RUSAGE_CHILDREN) is the peak the kernel carries across an exec: a child started by
// posix_spawn shares its parent's memory until it executes its program, so that figure holds
// the test process's own peak (all the tests before, when the test program runs as one
// process). The child's VmHWM in /proc is its program's alone, but only while the child still
// has its memory: it is read as the child exits, stopped there by tracing it, before it is
// reaped.

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace varnex::testing {

// Whether the tests run under AddressSanitizer, whose shadow memory and quarantine make every
// peak larger.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// This process's environment for a child that is to be traced, with the leak checker of
// AddressSanitizer off: it refuses to run in a traced process and would fail the child.
inline std::vector<std::string> TracedChildEnvironment() {
  std::vector<std::string> env;
  std::string asan = "ASAN_OPTIONS=";
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.starts_with("ASAN_OPTIONS=")) {
      asan = text + ":";
    } else {
      env.push_back(text);
    }
  }
  env.push_back(asan + "detect_leaks=0");
  return env;
}

// The pointers posix_spawn wants for a list of texts; valid while the list is.
inline std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Traces a child that runs (and that does not end before this call) only so that it stops as
// it exits. False when it cannot be traced.
inline bool TraceExit(pid_t pid) {
  return ::ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL) == 0;
}

// The VmHWM line of /proc/PID/status, in KiB; -1 when there is none.
inline long PeakResidentKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with("VmHWM:")) continue;
    std::istringstream fields(line.substr(6));
    long kib = -1;
    fields >> kib;
    return kib;
  }
  return -1;
}

struct TracedEnd {
  int exit_code = -1;  // 128 + the signal that ended it; -1 when it was killed for a hang
  long peak_kib = -1;  // its VmHWM as it exited
};

// Waits for a child traced by TraceExit to end, passing on every signal it gets; a child still
// running after the bound is killed. Called on the thread that traced it.
inline TracedEnd WaitForTracedExit(pid_t pid, int timeout_seconds = 120) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  TracedEnd end;
  bool killed = false;
  for (;;) {
    int status = 0;
    const pid_t got = ::waitpid(pid, &status, WNOHANG);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return end;
    if (got == 0) {
      if (!killed && std::chrono::steady_clock::now() >= deadline) {
        ::kill(pid, SIGKILL);
        killed = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      if (!killed) end.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return end;
    }
    if (!WIFSTOPPED(status)) continue;
    const int event = status >> 16;
    int deliver = 0;
    if (event == PTRACE_EVENT_EXIT) {
      end.peak_kib = PeakResidentKib(pid);
    } else if (event == 0) {
      deliver = WSTOPSIG(status);  // a signal for the child: it gets it
    }
    ::ptrace(PTRACE_CONT, pid, nullptr, deliver);
  }
}

}  // namespace varnex::testing
