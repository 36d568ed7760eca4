// vxview reads a display file of any size in constant memory: a file much larger than any
// buffer, fed through a pipe, converts with a small peak resident size (the child's own, read
// as it exits).

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/child_peak.h"

namespace varnex::testing {
namespace {

// vxview reading a pipe (standard input, "-") that gets `total` bytes of the block over and
// over, its output going to /dev/null: its exit code and its own peak resident size.
TracedEnd ConvertFromPipe(const char* format, const std::string& block, std::size_t total) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> words = {VXVIEW_EXE, "--to", format, "-"};
  std::vector<std::string> env = TracedChildEnvironment();
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, VXVIEW_EXE, &actions, nullptr, Pointers(words).data(), Pointers(env).data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_fds[0]);
  if (spawned != 0) {
    ::close(pipe_fds[1]);
    throw std::runtime_error("cannot start vxview");
  }
  // Traced before the first byte is fed: it cannot have ended yet.
  const bool traced = TraceExit(pid);
  std::thread writer([&] {
    for (std::size_t sent = 0; sent < total; sent += block.size()) {
      if (::write(pipe_fds[1], block.data(), block.size()) != static_cast<ssize_t>(block.size())) break;
    }
    ::close(pipe_fds[1]);
  });
  TracedEnd end = WaitForTracedExit(pid);
  writer.join();
  if (!traced) end.peak_kib = -1;
  return end;
}

TEST(VxviewStreaming, LargeInputInConstantMemory) {
  // Under AddressSanitizer freed memory is held back for a while and every byte has its
  // shadow: the file is smaller there and nothing is held back, so that the bound still says
  // whether the input is kept.
  if (kAddressSanitizer) ::setenv("ASAN_OPTIONS", "abort_on_error=1:quarantine_size_mb=0", 1);
  // 64 MiB (16 under AddressSanitizer) of lines in every colour, with a clear and a wait now and then.
  const std::size_t kTotal = (kAddressSanitizer ? std::size_t{16} : std::size_t{64}) << 20;
  std::string block;
  for (int i = 0; block.size() < (std::size_t{1} << 20); ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "@%02X@\xBA row %d @1E@%s\r\n", i % 256, i, i % 1000 == 0 ? "@CLS@@PAUSE@" : "text");
    block += line;
  }
  for (const char* format : {"html", "ansi"}) {
    const TracedEnd run = ConvertFromPipe(format, block, kTotal);
    EXPECT_EQ(run.exit_code, 0) << format;
    // The program and its libraries take a few MiB; the input never comes near.
    ASSERT_GT(run.peak_kib, 0) << "the peak of " << format << " not read";
    EXPECT_LT(run.peak_kib, (kAddressSanitizer ? 28 : 16) * 1024) << format;
    std::printf("vxview --to %s: %zu MiB in, peak resident %ld KiB\n", format, kTotal >> 20, run.peak_kib);
  }
}

}  // namespace
}  // namespace varnex::testing
