// The lines of a gzip file: found by its first two bytes whatever its name, the same lines as
// the text it holds gives, at every block size and wherever its members meet, damage and cuts
// as read failures naming the file, and a restart from the first line.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "common/memory_bytes.h"
#include "common/scratch_dir.h"
#include "files/gzip_bytes.h"
#include "files/io_error.h"
#include "files/text_file.h"
#include "gzip_data.h"
#include "read_lines.h"

namespace varnex {
namespace {

using testing::Gzipped;
using testing::NameOf;
using testing::ReadAllLines;
using testing::ScratchDir;
using testing::WriteFile;

std::vector<std::string> ForEachLineOf(TextFileReader& reader) {
  std::vector<std::string> lines;
  reader.ForEachLine([&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

// Texts, each compressed as one member and as two members split at every byte, give through
// the gzip source the lines that the text itself gives, with both rules of line ends: the one
// member at every block size of the reader and several sizes of the ring's buffers, the split
// ones at one of them each in turn.
TEST(TextFileGzip, SameLinesAsTheTextItHolds) {
  const std::string texts[] = {
      "first\r\nsecond\r\n",
      "first\nsecond\nthird",
      "cr\rlf\ncrlf\r\n\n\r\r\n",
      "before\x1A" "after\n",
      std::string(300, 'x') + "\nshort\r\n",
  };
  const std::size_t buffers[] = {1, 3, GzipBytes::kBufferSize};
  const auto read = [](const std::string& compressed, LineEnds ends, std::size_t block, std::size_t buffer) {
    testing::MemoryBytes bytes(compressed);
    GzipBytes source(bytes, buffer, 2);
    TextFileReader reader(source, "log.gz", block, ends);
    return block % 2 ? ForEachLineOf(reader) : ReadAllLines(reader);
  };
  for (const std::string& text : texts) {
    for (const LineEnds ends : testing::kBothLineEnds) {
      const std::vector<std::string> lines = ReadAllLines(text, TextFileReader::kBlockSize, ends);
      const std::string whole = Gzipped(text);
      for (const std::size_t block : testing::kSmallBlocks) {
        for (const std::size_t buffer : buffers) {
          EXPECT_EQ(read(whole, ends, block, buffer), lines)
              << NameOf(ends) << ", blocks of " << block << ", buffers of " << buffer;
        }
      }
      for (std::size_t split = 0; split <= text.size(); ++split) {
        const std::size_t block = testing::kSmallBlocks[split % std::size(testing::kSmallBlocks)];
        const std::size_t buffer = buffers[split / std::size(testing::kSmallBlocks) % std::size(buffers)];
        const std::string compressed = Gzipped(text.substr(0, split)) + Gzipped(text.substr(split));
        EXPECT_EQ(read(compressed, ends, block, buffer), lines)
            << NameOf(ends) << ", split at " << split << ", blocks of " << block << ", buffers of " << buffer;
      }
    }
  }
}

struct OpenCase {
  const char* name;  // of the file
  std::string bytes;
  Gzip gzip;
  bool decompressing;
  std::vector<std::string> lines;  // with LineEnds::kAny
  int error;                       // of the reading, after the lines
};

TEST(TextFileGzip, OpenedByNameFoundByItsFirstBytes) {
  const std::string log = "first line\nsecond line\r\nthird line\n";
  const std::vector<std::string> log_lines = {"first line", "second line", "third line"};
  std::string damaged = Gzipped(log + log + log);
  damaged[damaged.size() / 2] ^= 0x20;
  const std::string whole = Gzipped(log);
  const OpenCase cases[] = {
      {"hpt.log", log, Gzip::kDecompress, false, log_lines, 0},
      {"hpt.log.1.gz", whole, Gzip::kDecompress, true, log_lines, 0},
      {"hpt.log.1", whole, Gzip::kDecompress, true, log_lines, 0},  // whatever the name
      {"HPT.LOG.2.GZ", whole, Gzip::kDecompress, true, log_lines, 0},
      {"plain.gz", log, Gzip::kDecompress, false, log_lines, 0},
      {"members.gz", Gzipped("first li") + Gzipped("ne\nsecond line\r") + Gzipped("\nthird line\n"), Gzip::kDecompress, true,
       log_lines, 0},
      {"no text.gz", Gzipped(""), Gzip::kDecompress, true, {""}, 0},
      {"empty.log", "", Gzip::kDecompress, false, {""}, 0},
      {"1f first.log", "\x1f" "abc\n\x8b\n", Gzip::kDecompress, false, {"\x1f" "abc", "\x8b"}, 0},
      {"1f alone.log", "\x1f", Gzip::kDecompress, false, {"\x1f"}, 0},
      {"8b 1f.log", "\x8b\x1f\n", Gzip::kDecompress, false, {"\x8b\x1f"}, 0},
      {"damaged.gz", damaged, Gzip::kDecompress, true, {}, EBADMSG},
      {"truncated.gz", whole.substr(0, whole.size() - 3), Gzip::kDecompress, true, {}, EBADMSG},
      {"cut header.gz", whole.substr(0, 2), Gzip::kDecompress, true, {}, EBADMSG},
  };
  ScratchDir dir;
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = dir.file(c.name);
    WriteFile(name, c.bytes);
    for (const bool for_each : {false, true}) {
      TextFileReader reader(name, LineEnds::kAny, c.gzip);
      EXPECT_EQ(reader.decompressing(), c.decompressing);
      EXPECT_EQ(reader.source().Size().has_value(), !c.decompressing);
      std::vector<std::string> lines;
      try {
        lines = for_each ? ForEachLineOf(reader) : ReadAllLines(reader);
        EXPECT_EQ(c.error, 0) << "no failure";
      } catch (const IoError& failure) {
        EXPECT_EQ(failure.code(), c.error);
        EXPECT_EQ(failure.file(), name);
      }
      if (c.error == 0) {
        EXPECT_EQ(lines, c.lines);
      }
    }
  }
  // Without Gzip::kDecompress, the bytes are read as they are.
  const std::string name = dir.file("hpt.log.1.gz");
  WriteFile(name, whole);
  TextFileReader plain(name), as_bytes(name, LineEnds::kAny, Gzip::kAsBytes);
  EXPECT_FALSE(plain.decompressing());
  EXPECT_FALSE(as_bytes.decompressing());
  EXPECT_EQ(plain.ReadLine().substr(0, 2), "\x1f\x8b");
  EXPECT_EQ(as_bytes.ReadLine().substr(0, 2), "\x1f\x8b");
}

// The log's first lines are looked at, then it is read again from its first line: for a gzip
// file the decompression begins again, wherever the first reading stopped.
TEST(TextFileGzip, RestartReadsFromTheFirstLineAgain) {
  std::string text;
  std::vector<std::string> lines;
  for (int i = 0; text.size() < 6u * GzipBytes::kBufferSize; ++i) {
    lines.push_back("line " + std::to_string(i));
    text += lines.back() + (i % 2 ? "\r\n" : "\n");
  }
  ScratchDir dir;
  const std::string name = dir.file("hpt.log.1.gz");
  WriteFile(name, Gzipped(text.substr(0, 1000)) + Gzipped(text.substr(1000)));
  TextFileReader reader(name, LineEnds::kAny, Gzip::kDecompress);
  ASSERT_TRUE(reader.decompressing());
  for (const std::size_t first_lines : {std::size_t{1}, std::size_t{5000}, lines.size() - 1, lines.size()}) {
    SCOPED_TRACE(first_lines);
    reader.Restart();
    for (std::size_t i = 0; i < first_lines; ++i) ASSERT_EQ(reader.ReadLine(), lines[i]);
    EXPECT_EQ(reader.AtEnd(), first_lines == lines.size());
    reader.Restart();
    EXPECT_EQ(reader.LineOffset(), 0u);
    EXPECT_EQ(ForEachLineOf(reader), lines);
    EXPECT_TRUE(reader.AtEnd());
  }
  // With the other rule of line ends, the LFs alone are characters of the lines.
  reader.Restart(LineEnds::kCr);
  const std::vector<std::string> cr_lines = ForEachLineOf(reader);
  ASSERT_EQ(cr_lines.size(), (lines.size() + 1) / 2);
  EXPECT_EQ(cr_lines[0], "line 0\nline 1");
}

}  // namespace
}  // namespace varnex
