// The viewer's process starts clean: every signal with its default handling and none blocked,
// whatever this program ignores, handles or blocks, and standard descriptors that block.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sstream>
#include <string>

#include "common/scratch_dir.h"
#include "common/scripted_backend.h"
#include "driver/viewer_launch.h"
#include "screen/console.h"

namespace varnex {
namespace {

void Handler(int) {}

// A value of the child's status lines ("SigIgn:\t0000000000001000").
std::string StatusField(const std::string& status, const std::string& name) {
  std::istringstream lines(status);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(name + ":")) return line.substr(line.find_first_not_of(" \t", name.size() + 1));
  }
  return "missing";
}

TEST(ViewerChild, StartsWithDefaultSignalsAndBlockingStandardDescriptors) {
  testing::ScratchDir dir;
  // The viewer: what its process was given, written beside the board's files.
  const std::string probe = dir.Write("probe.sh",
                                      "#!/bin/sh\n"
                                      "cat /proc/self/status > \"$(dirname \"$0\")/status\"\n"
                                      "grep flags /proc/self/fdinfo/0 > \"$(dirname \"$0\")/stdin-flags\"\n");
  ::chmod(probe.c_str(), 0755);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // As a run leaves them: SIGPIPE ignored, handlers for the terminal's signals, a signal
    // blocked, and a standard input that does not block.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGHUP, Handler);
    std::signal(SIGTERM, Handler);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGWINCH);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    int fds[2];
    if (::pipe(fds) != 0 || ::dup2(fds[0], 0) < 0) ::_exit(2);
    ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
    ::setenv("COMSPEC", "/bin/sh", 1);
    Console console(std::make_unique<ScriptedBackend>());
    const std::int16_t started = RunThroughInterpreter(console, probe);
    // Our own modes are back afterwards.
    const bool nonblocking_again = (::fcntl(0, F_GETFL) & O_NONBLOCK) != 0;
    ::_exit(started == 0 && nonblocking_again ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const std::string lines = testing::ReadFile(dir / "status");
  // Signals 32 and 33 are the C library's own (it starts every child with them ignored, and
  // its programs catch them): every other signal has its default handling.
  const unsigned long long kLibrarysOwn = 3ull << 31;
  const auto mask = [&](const char* field) { return std::stoull(StatusField(lines, field), nullptr, 16) & ~kLibrarysOwn; };
  EXPECT_EQ(mask("SigIgn"), 0u) << "no signal ignored";
  EXPECT_EQ(mask("SigCgt"), 0u) << "no handler of ours";
  EXPECT_EQ(StatusField(lines, "SigBlk"), "0000000000000000") << "no signal blocked";
  // fdinfo shows the flags in octal; O_NONBLOCK is 04000.
  const std::string flags = testing::ReadFile(dir / "stdin-flags");
  const unsigned long value = std::stoul(flags.substr(flags.find_first_of("0123456789")), nullptr, 8);
  EXPECT_EQ(value & O_NONBLOCK, 0u) << flags;
}

}  // namespace
}  // namespace varnex
