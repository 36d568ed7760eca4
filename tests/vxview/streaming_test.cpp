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

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST(VxviewStreaming, LargeInputInConstantMemory) {
  // Under AddressSanitizer freed memory is held back for a while and every byte has its
  // shadow: the file is smaller there and nothing is held back, so that the bound still says
  // whether the input is kept.
  if (kAddressSanitizer) ::setenv("ASAN_OPTIONS", "abort_on_error=1:detect_leaks=1:quarantine_size_mb=0", 1);
  ScratchDir dir;
  const std::string fifo = dir.file("board.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // 64 MiB (16 under AddressSanitizer) of lines in every colour, with a clear and a wait now and then.
  const std::size_t kTotal = (kAddressSanitizer ? std::size_t{16} : std::size_t{64}) << 20;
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
    // The program and its libraries take a few MiB; the input never comes near.
    EXPECT_LT(run.max_resident_kib, (kAddressSanitizer ? 28 : 16) * 1024) << format;
    std::printf("vxview --to %s: %zu MiB in, peak resident %ld KiB\n", format, kTotal >> 20, run.max_resident_kib);
    writer.join();
  }
}

}  // namespace
}  // namespace varnex::testing
