// vxview reads a display file of any size in constant memory: a file much larger than any
// buffer, fed through a pipe, converts with a small peak resident size.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "run_vxview.h"

namespace varnex::testing {
namespace {

TEST(VxviewStreaming, LargeInputInConstantMemory) {
  ScratchDir dir;
  const std::string fifo = dir.file("board.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // 64 MiB of lines in every colour, with a clear and a wait now and then.
  constexpr std::size_t kTotal = std::size_t{64} << 20;
  std::string block;
  for (int i = 0; block.size() < (std::size_t{1} << 20); ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "@%02X@\xBA row %d @1E@%s\r\n", i % 256, i, i % 1000 == 0 ? "@CLS@@PAUSE@" : "text");
    block += line;
  }
  const auto feed = [&] {
    const int fd = ::open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    for (std::size_t sent = 0; sent < kTotal; sent += block.size()) {
      if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) break;
    }
    ::close(fd);
  };
  for (const char* format : {"html", "ansi"}) {
    std::thread writer(feed);
    const VxviewResult run = RunVxviewProgram({"--to", format, "-"}, fifo, "/dev/null");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The program and its libraries take a few MiB; the 64 MiB never come near.
    EXPECT_LT(run.max_resident_kib, 16 * 1024) << format;
    std::printf("vxview --to %s: 64 MiB in, peak resident %ld KiB\n", format, run.max_resident_kib);
    writer.join();
  }
}

}  // namespace
}  // namespace varnex::testing
