// The text of gzip data as a byte source: members one after the other, damage and cuts as read
// failures after the bytes before them, reading again from the first byte, and the memory it
// takes whatever the size of the text.

#include "files/gzip_bytes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "common/memory_bytes.h"
#include "common/scratch_dir.h"
#include "files/text_file.h"
#include "gzip_data.h"

namespace varnex {
namespace {

using testing::Gzipped;
using testing::MemoryBytes;

struct Read {
  std::string text;
  int error = 0;
};

// Everything the source gives, in reads of `piece` bytes at the offsets that follow on, up to
// the end or the first failure; a failure must repeat on the next read.
Read ReadAll(ByteSource& source, std::size_t piece) {
  Read r;
  std::vector<char> buffer(piece);
  for (;;) {
    const ByteRead got = source.ReadAt(r.text.size(), buffer.data(), piece);
    if (got.error != 0) {
      EXPECT_EQ(got.bytes, 0u);
      r.error = got.error;
      EXPECT_EQ(source.ReadAt(r.text.size(), buffer.data(), piece).error, got.error) << "the failure stays";
      return r;
    }
    if (got.bytes == 0) return r;
    EXPECT_TRUE(got.bytes == piece || source.ReadAt(r.text.size() + got.bytes, buffer.data(), piece).bytes == 0)
        << "fewer bytes than asked only at the end";
    r.text.append(buffer.data(), got.bytes);
  }
}

// Text of many different lines, so that its compressed form is long.
std::string Text(std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) text += "line " + std::to_string(i * 7919 % 100003) + " of the log\n";
  return text;
}

struct GzipCase {
  const char* name;
  std::string compressed;
  std::string text;  // all of it, or, with an error, what must come before it (at least)
  int error;
};

TEST(GzipBytes, MembersDamageAndCuts) {
  const std::string text = Text(3000);
  const std::string one = Gzipped(text);
  std::string damaged = one;
  damaged[damaged.size() / 2] ^= 0x55;
  std::string bad_check = one;
  bad_check[bad_check.size() - 6] ^= 1;  // the CRC-32 of the member's text
  std::string bad_length = one;
  bad_length[bad_length.size() - 1] ^= 1;  // the length of its text
  const auto with_byte = [](std::string bytes, std::size_t at, char value) {
    bytes[at] = value;
    return bytes;
  };
  const std::string full_header = testing::GzippedWithFullHeader("named\n");
  std::string bad_header_check = full_header;
  bad_header_check[full_header.find("hpt.log.1")] ^= 0x20;  // the name changed under its check value
  const GzipCase cases[] = {
      {"one member", one, text, 0},
      {"several members", Gzipped("first\r\n") + Gzipped("") + Gzipped("second\nthird") + Gzipped("\n"),
       "first\r\nsecond\nthird\n", 0},
      {"a member of no text", Gzipped(""), "", 0},
      {"two members of no text", Gzipped("") + Gzipped(""), "", 0},
      {"an empty file", "", "", EBADMSG},
      {"plain text", "plain text\r\n", "", EBADMSG},
      {"a damaged byte in the middle", damaged, "", EBADMSG},
      {"a wrong check value", bad_check, "", EBADMSG},
      {"a wrong length", bad_length, "", EBADMSG},
      {"cut in the middle", one.substr(0, one.size() / 2), "", EBADMSG},
      {"cut before the length", one.substr(0, one.size() - 4), "", EBADMSG},
      {"cut in the header", one.substr(0, 5), "", EBADMSG},
      {"cut after one member", Gzipped("whole\n") + Gzipped("cut\n").substr(0, 12), "whole\n", EBADMSG},
      {"the second member damaged", Gzipped("whole\n") + damaged, "whole\n", EBADMSG},
      {"bytes after a member", Gzipped("whole\n") + "tail", "whole\n", EBADMSG},
      {"zeros after a member", Gzipped("whole\n") + std::string(8, '\0'), "whole\n", EBADMSG},
      {"a header with every optional field", full_header, "named\n", 0},
      {"such a member after another", Gzipped("first\n") + full_header, "first\nnamed\n", 0},
      {"a wrong header check value", bad_header_check, "", EBADMSG},
      {"an unknown header flag", with_byte(Gzipped("flagged\n"), 3, 0x20), "", EBADMSG},
      {"a method other than deflate", with_byte(Gzipped("stored\n"), 2, 7), "", EBADMSG},
      {"cut inside the header's extra field", full_header.substr(0, 16), "", EBADMSG},
      {"cut inside the header's name", full_header.substr(0, full_header.find("hpt.log.1") + 4), "", EBADMSG},
  };
  for (const GzipCase& c : cases) {
    for (const std::size_t buffer : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{4096},
                                     GzipBytes::kBufferSize}) {
      for (const std::size_t piece : {std::size_t{1}, std::size_t{5}, std::size_t{256 * 1024}}) {
        // Byte by byte through the long ones: slow, and nothing the short ones do not show.
        if (buffer < 4096 && c.compressed.size() > 1000 && (buffer < 7 || piece == 1)) continue;
        SCOPED_TRACE(std::string(c.name) + ", buffers of " + std::to_string(buffer) + ", reads of " +
                     std::to_string(piece));
        MemoryBytes compressed(c.compressed);
        GzipBytes source(compressed, buffer, buffer == 3 ? 2 : GzipBytes::kBuffers);
        EXPECT_EQ(source.Size(), std::nullopt);
        const Read r = ReadAll(source, piece);
        EXPECT_EQ(r.error, c.error);
        if (c.error == 0) {
          EXPECT_EQ(r.text, c.text);
        } else {
          EXPECT_EQ(r.text.substr(0, c.text.size()), c.text);
          EXPECT_LE(r.text.size(), c.text.size() + text.size());
        }
      }
    }
  }
}

// The inflater is the one the build chose: ISA-L's where it was found, unless zlib's was asked
// for.
TEST(GzipBytes, InflaterChosenByTheBuild) { EXPECT_STREQ(GzipBytes::Inflater(), VARNEX_EXPECTED_INFLATER); }

// A failure to read the compressed bytes is that read's failure, after the text before it.
TEST(GzipBytes, ReadFailureOfTheCompressedBytes) {
  const std::string first = Gzipped("first member\n");
  for (const std::uint64_t fail_from : {std::uint64_t{0}, std::uint64_t{first.size() + 3}}) {
    MemoryBytes compressed(first + Gzipped(Text(100)));
    compressed.FailFrom(fail_from, EIO);
    GzipBytes source(compressed, 4, 2);
    const Read r = ReadAll(source, 64);
    EXPECT_EQ(r.error, EIO) << fail_from;
    EXPECT_EQ(r.text, fail_from == 0 ? "" : "first member\n");
  }
}

// Reads at an earlier offset begin the decompression again; at a later one, the bytes between
// are passed over; past the end there are none.
TEST(GzipBytes, OffsetsAndRestart) {
  const std::string text = Text(20000);  // several buffers of 64 KiB
  MemoryBytes compressed(Gzipped(text));
  GzipBytes source(compressed, 64 * 1024, 3);
  char bytes[100];
  const auto at = [&](std::uint64_t offset, std::size_t size) {
    const ByteRead got = source.ReadAt(offset, bytes, size);
    EXPECT_EQ(got.error, 0);
    return std::string(bytes, got.bytes);
  };
  EXPECT_EQ(at(0, 10), text.substr(0, 10));
  EXPECT_EQ(at(10, 10), text.substr(10, 10));
  EXPECT_EQ(at(300000, 100), text.substr(300000, 100));  // past several buffers
  EXPECT_EQ(at(5, 20), text.substr(5, 20));              // back: again from the start
  EXPECT_EQ(at(text.size() - 7, 100), text.substr(text.size() - 7));
  EXPECT_EQ(at(text.size(), 100), "");
  EXPECT_EQ(at(text.size() + 1000, 100), "");
  source.Restart();
  EXPECT_EQ(ReadAll(source, 4096).text, text);
  source.Restart();
  EXPECT_EQ(at(0, 100), text.substr(0, 100));
}

// Restarting at any point of a damaged file gives the same bytes and the same failure again.
TEST(GzipBytes, RestartAfterAFailure) {
  std::string damaged = Gzipped(Text(3000));
  damaged.resize(damaged.size() * 2 / 3);
  MemoryBytes compressed(damaged);
  GzipBytes source(compressed, 1000, 2);
  const Read first = ReadAll(source, 333);
  EXPECT_EQ(first.error, EBADMSG);
  source.Restart();
  const Read again = ReadAll(source, 4096);
  EXPECT_EQ(again.error, EBADMSG);
  EXPECT_EQ(again.text, first.text);
}

// The peak resident memory of the process, and resetting it to what is resident now.
long PeakKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}
long ResidentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// Reading the lines of a gzip file of 64 MiB of text takes a few MiB, not the text's size:
// the ring of buffers, the reader's block and zlib's state.
TEST(GzipBytes, MemoryStaysBoundedWhateverTheSize) {
  testing::ScratchDir dir;
  const std::string name = dir.file("hpt.log.1.gz");
  constexpr std::size_t kTextBytes = 64u << 20;
  std::size_t lines = 0, written = 0;
  {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    testing::GzipMember(
        [&] {
          std::string piece;
          while (written < kTextBytes && piece.size() < (1u << 20)) {
            const std::string line = "toss " + std::to_string(lines * 2654435761u % 1000003) + " msgs\n";
            piece += line;
            written += line.size();
            ++lines;
          }
          return piece;
        },
        [&](const char* bytes, std::size_t size) { std::fwrite(bytes, 1, size, f); }, 1);
    ASSERT_EQ(std::fclose(f), 0);
  }
#if defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "ThreadSanitizer's shadow memory grows with what is touched";
#endif
  if (!ResetPeak()) GTEST_SKIP() << "/proc/self/clear_refs cannot reset the peak";
  const long before = ResidentKib();
  TextFileReader reader(name, LineEnds::kAny, Gzip::kDecompress);
  ASSERT_TRUE(reader.decompressing());
  std::size_t read = 0;
  reader.ForEachLine([&](std::string_view) { ++read; });
  const long peak = PeakKib();
  EXPECT_EQ(read, lines);
  EXPECT_GT(peak, 0);
  EXPECT_LT(peak - before, 12 * 1024) << "KiB more than before the reading, at the peak";
}

}  // namespace
}  // namespace varnex
