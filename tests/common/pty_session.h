#pragma once
// A pseudo-terminal for tests of the terminal back end: the test reads what was sent to the
// terminal from the master side, types keys into it, and can run a child process that has the
// terminal as its standard input, output and controlling terminal.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace varnex::testing {

class PtySession {
 public:
  PtySession(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) master_ = slave_ = -1;
  }
  ~PtySession() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool ok() const { return master_ >= 0; }
  int slave() const { return slave_; }

  // Runs body in a child whose standard input and output are the terminal; its result is
  // the child's exit code.
  void Start(const std::function<int()>& body) {
    child_ = ::fork();
    if (child_ == 0) {
      ::close(master_);
      ::setsid();
      ::ioctl(slave_, TIOCSCTTY, 0);
      ::dup2(slave_, STDIN_FILENO);
      ::dup2(slave_, STDOUT_FILENO);
      int code = 99;
      try {
        code = body();
      } catch (...) {
        code = 98;
      }
      ::_exit(code);
    }
  }

  // The child's end: its exit code, or 128 + the signal that ended it; -1 when it does not
  // end in time.
  int Wait() {
    for (int i = 0; i < 500; ++i) {
      int status = 0;
      const pid_t done = ::waitpid(child_, &status, WNOHANG);
      if (done == child_) {
        child_ = -1;
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        return -2;
      }
      ::usleep(10000);
    }
    return -1;
  }
  pid_t child() const { return child_; }

  void Type(std::string_view bytes) const {
    if (::write(master_, bytes.data(), bytes.size()) < 0) return;
  }

  // What the terminal received up to and without the marker (which the other side writes
  // after the step it marks); everything so far when the marker does not come in time.
  std::string ReadUntil(std::string_view marker, int timeout_ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (auto at = pending_.find(marker); at != std::string::npos) {
        std::string before = pending_.substr(0, at);
        pending_.erase(0, at + marker.size());
        return before;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) break;
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
      char block[4096];
      const ssize_t n = ::read(master_, block, sizeof block);
      if (n <= 0) break;
      pending_.append(block, static_cast<std::size_t>(n));
    }
    std::string all;
    all.swap(pending_);
    return all;
  }

  // What the terminal received until nothing more came for quiet_ms (what ReadUntil kept
  // included).
  std::string ReadQuiet(int quiet_ms) {
    std::string all;
    all.swap(pending_);
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, quiet_ms) <= 0) break;
      char block[4096];
      const ssize_t n = ::read(master_, block, sizeof block);
      if (n <= 0) break;
      all.append(block, static_cast<std::size_t>(n));
    }
    return all;
  }

  // Marks a step from this process, for a back end that runs in this process.
  void Mark(std::string_view marker) const {
    if (::write(slave_, marker.data(), marker.size()) < 0) return;
  }

 private:
  int master_ = -1, slave_ = -1;
  pid_t child_ = -1;
  std::string pending_;
};

// A marker written by the child to its standard output.
inline void MarkStep(std::string_view marker) {
  if (::write(STDOUT_FILENO, marker.data(), marker.size()) < 0) return;
}

inline bool SameModes(const termios& a, const termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag || a.c_cflag != b.c_cflag ||
      a.c_lflag != b.c_lflag) {
    return false;
  }
  for (int i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) return false;
  }
  return true;
}

}  // namespace varnex::testing
