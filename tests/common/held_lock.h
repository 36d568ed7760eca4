#pragma once
// Another process holding the store's lock on a directory (flock on the directory itself, as
// `flock DIR command` takes it): taken before the constructor returns, held until the
// destructor or, when a hold time is given, until that time has passed.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

namespace varnex::testing {

class HeldDirectoryLock {
 public:
  explicit HeldDirectoryLock(const std::string& dir, std::optional<std::chrono::milliseconds> hold = std::nullopt) {
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
    holder_ = ::fork();
    if (holder_ < 0) throw std::runtime_error("fork failed");
    if (holder_ == 0) {
      const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(ready[1], "x", 1) != 1) ::_exit(1);
      if (hold) {
        ::usleep(static_cast<useconds_t>(hold->count() * 1000));
        ::_exit(0);
      }
      ::pause();
      ::_exit(0);
    }
    char byte = 0;
    const bool taken = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ::close(ready[1]);
    if (!taken) {
      Release();
      throw std::runtime_error("the lock holder could not take the lock on " + dir);
    }
  }
  HeldDirectoryLock(const HeldDirectoryLock&) = delete;
  HeldDirectoryLock& operator=(const HeldDirectoryLock&) = delete;
  ~HeldDirectoryLock() { Release(); }

  // Ends the holder (and with it the lock) at once.
  void Release() {
    if (holder_ <= 0) return;
    ::kill(holder_, SIGKILL);
    ::waitpid(holder_, nullptr, 0);
    holder_ = -1;
  }

 private:
  pid_t holder_ = -1;
};

}  // namespace varnex::testing
