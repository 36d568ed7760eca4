// ForEachLine hands out the lines of a text file block by block; it must give exactly the lines
// that the loop `do { ReadLine(); } while (!AtEnd());` gives, wherever the line ends fall
// against the 64-byte steps of its search and the blocks of the file.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/memory_bytes.h"
#include "common/scratch_dir.h"
#include "files/text_file.h"
#include "read_lines.h"

namespace varnex {
namespace {

using testing::ScratchDir;
using testing::LinesCase;
using testing::NameOf;
using testing::ReadAllLines;
using testing::WriteFile;

constexpr std::size_t kBlock = TextFileReader::kBlockSize;

std::vector<std::string> ForEachLineOf(TextFileReader& reader) {
  std::vector<std::string> lines;
  reader.ForEachLine([&](std::string_view line) {
    // The room behind every line must be readable (the sanitizers catch a short buffer).
    const volatile char last = line.data()[line.size() + TextFileReader::kLinePadding - 1];
    static_cast<void>(last);
    lines.emplace_back(line);
  });
  return lines;
}

std::vector<std::string> ForEachLineOf(const std::string& file, LineEnds ends = LineEnds::kCr) {
  TextFileReader reader(file, ends);
  std::vector<std::string> lines = ForEachLineOf(reader);
  EXPECT_TRUE(reader.AtEnd()) << "reader left at the end";
  return lines;
}

std::vector<std::string> ForEachLineOf(std::string_view bytes, std::size_t block_size, LineEnds ends) {
  testing::MemoryBytes source(bytes);
  TextFileReader reader(source, "bytes", block_size, ends);
  std::vector<std::string> lines = ForEachLineOf(reader);
  EXPECT_TRUE(reader.AtEnd()) << "reader left at the end";
  return lines;
}

TEST(TextFileReaderForEachLine, LineEndsAgainstThe64ByteSteps) {
  const std::string a63(63, 'a'), a64(64, 'a'), b70(70, 'b'), x255(255, 'x');
  std::string lf_cr;
  for (int i = 0; i < 35; ++i) lf_cr += "\n\r";
  // Each row: the bytes, the lines with CR line ends, the lines with LF, CR LF and CR line ends.
  const LinesCase cases[] = {
      {"empty file: one empty line", "", {""}, {""}},
      {"no line end", "abc", {"abc"}, {"abc"}},
      {"CR last of the first 64", a63 + "\rb\r", {a63, "b"}, {a63, "b"}},
      {"CR first of the next 64", a64 + "\rb\r", {a64, "b"}, {a64, "b"}},
      {"CR last of the first 64, LF first of the next", a63 + "\r\nb", {a63, "b"}, {a63, "b"}},
      {"CR LF across the step", a64 + "\r\nb\r\n", {a64, "b"}, {a64, "b"}},
      {"LF last of the first 64", a63 + "\nb\n", {a63 + "\nb\n"}, {a63, "b"}},
      {"LF first of the next 64", a64 + "\nb", {a64 + "\nb"}, {a64, "b"}},
      {"LF last of the first 64, CR first of the next", a63 + "\n\rb", {a63 + "\n", "b"}, {a63, "", "b"}},
      {"empty lines", "\r\r\r", {"", "", ""}, {"", "", ""}},
      {"seventy empty lines", std::string(70, '\r'), std::vector<std::string>(70, ""),
       std::vector<std::string>(70, "")},
      {"seventy LFs", std::string(70, '\n'), {std::string(70, '\n')}, std::vector<std::string>(70, "")},
      {"seventy CR LFs", [] {
         std::string s;
         for (int i = 0; i < 70; ++i) s += "\r\n";
         return s;
       }(), std::vector<std::string>(70, ""), std::vector<std::string>(70, "")},
      // LF first: with CR line ends one line "\n" and 34 empty ones; else the LF, 34 CR LFs, a CR.
      {"LF CR seventy times", lf_cr, [] {
         std::vector<std::string> v(35, "");
         v[0] = "\n";
         return v;
       }(), std::vector<std::string>(36, "")},
      {"lone LF is text", "a\nb\r\n\nc", {"a\nb", "\nc"}, {"a", "b", "", "c"}},
      {"255 characters", x255 + "\ry\r", {x255, "y"}, {x255, "y"}},
      {"256 characters cut", std::string(256, 'x') + "\ry\r", {x255, "y"}, {x255, "y"}},
      {"300 characters cut, the rest skipped", std::string(300, 'x') + "\r\ny", {x255, "y"}, {x255, "y"}},
      {"300 characters and LF", std::string(300, 'x') + "\ny\n", {x255}, {x255, "y"}},
      {"code 26 ends a line past the first 64", "a\r" + b70 + "\x1A" + "c\r", {"a", b70}, {"a", b70}},
      {"code 26 right after CR", "a\r\x1A" "b\r", {"a"}, {"a"}},
      {"code 26 right after CR LF", "a\r\n\x1A" "b\r", {"a"}, {"a"}},
      {"code 26 right after LF", "a\n\x1A" "b\n", {"a\n"}, {"a"}},
      {"CR after code 26", "a\x1A\rb\r", {"a"}, {"a"}},
      {"LF after code 26", "a\x1A\nb\n", {"a"}, {"a"}},
      {"code 26 first", "\x1A\r", {""}, {""}},
      {"tabs and controls are text", std::string("a\tb\0\x1B\r", 6), {std::string("a\tb\0\x1B", 5)},
       {std::string("a\tb\0\x1B", 5)}},
  };
  ScratchDir dir;
  for (const LinesCase& c : cases) {
    const std::string file = dir.file("case.log");
    WriteFile(file, c.bytes);
    for (const LineEnds ends : testing::kBothLineEnds) {
      const std::vector<std::string>& lines = c.LinesWith(ends);
      EXPECT_EQ(ForEachLineOf(file, ends), lines) << c.name << ", " << NameOf(ends);
      for (const std::size_t block : testing::kSmallBlocks)
        EXPECT_EQ(ForEachLineOf(c.bytes, block, ends), lines) << c.name << ", " << NameOf(ends) << ", blocks of " << block;
    }
  }
}

// Lines of `length` characters and a CR (an LF after it when crlf) up to exactly `size` bytes;
// the last line takes what is left over. Their texts go into `lines`.
std::string Lines(std::size_t size, std::size_t length, bool crlf, std::vector<std::string>& lines) {
  std::string bytes;
  const std::size_t end = crlf ? 2 : 1;
  while (bytes.size() < size) {
    const std::size_t text = std::min(length, size - bytes.size() - end);
    std::string line(text, static_cast<char>('a' + lines.size() % 26));
    bytes += line + (crlf ? "\r\n" : "\r");
    lines.push_back(line);
  }
  return bytes;
}

struct BlockCase {
  const char* name;
  std::size_t before;  // bytes of short lines in front
  std::string tail;
  std::vector<std::string> tail_lines;      // LineEnds::kCr
  std::vector<std::string> any_tail_lines;  // LineEnds::kAny
};

TEST(TextFileReaderForEachLine, LinesAtTheBlockBoundary) {
  const std::string l255(255, 'L');
  const BlockCase cases[] = {
      {"CR last in the block, LF first in the next", kBlock - 5, "abcd\r\nnext\r\n", {"abcd", "next"},
       {"abcd", "next"}},
      {"CR last in the block, then a line", kBlock - 5, "abcd\rnext\r", {"abcd", "next"}, {"abcd", "next"}},
      {"CR last in the block, LF last in the file", kBlock - 5, "abcd\r\n", {"abcd"}, {"abcd"}},
      {"CR first in the next block", kBlock - 4, "abcd\r\nnext", {"abcd", "next"}, {"abcd", "next"}},
      {"LF last in the block", kBlock - 5, "abcd\nnext\r", {"abcd\nnext"}, {"abcd", "next"}},
      {"LF last in the block, LF first in the next", kBlock - 5, "abcd\n\nnext\r", {"abcd\n\nnext"},
       {"abcd", "", "next"}},
      {"LF last in the block, CR LF first in the next", kBlock - 5, "abcd\n\r\nnext\r", {"abcd\n", "next"},
       {"abcd", "", "next"}},
      {"LF first in the next block", kBlock - 4, "abcd\nnext", {"abcd\nnext"}, {"abcd", "next"}},
      {"LF last in the file", kBlock - 5, "abcd\n", {"abcd\n"}, {"abcd"}},
      {"line across the boundary", kBlock - 10, "across-the-boundary\r\nafter", {"across-the-boundary", "after"},
       {"across-the-boundary", "after"}},
      {"long line cut across the boundary", kBlock - 100, std::string(300, 'L') + "\r\nafter", {l255, "after"},
       {l255, "after"}},
      {"long line and LF cut across the boundary", kBlock - 100, std::string(300, 'L') + "\nafter", {l255},
       {l255, "after"}},
      {"code 26 first in the next block", kBlock - 5, "abcd\r\x1Ahidden\r", {"abcd"}, {"abcd"}},
      {"code 26 after an LF last in the block", kBlock - 5, "abcd\n\x1Ahidden\r", {"abcd\n"}, {"abcd"}},
      {"code 26 ends a line across the boundary", kBlock - 2, "abcd\x1A", {"abcd"}, {"abcd"}},
      {"file ends at the boundary", kBlock - 5, "abcd\r", {"abcd"}, {"abcd"}},
      {"a short last block without line end", kBlock, "xyz", {"xyz"}, {"xyz"}},
      {"a short last block: one CR", kBlock, "\r", {""}, {""}},
      {"a short last block: the LF of the CR before it", kBlock, "\n", {}, {}},
      {"a short last block: two LFs", kBlock, "\n\n", {"\n"}, {""}},
  };
  ScratchDir dir;
  for (const BlockCase& c : cases) {
    std::vector<std::string> before;
    std::string bytes = Lines(c.before, 40, false, before);
    ASSERT_EQ(bytes.size(), c.before) << c.name;
    bytes += c.tail;
    const std::string file = dir.file("big.log");
    WriteFile(file, bytes);
    for (const LineEnds ends : testing::kBothLineEnds) {
      std::vector<std::string> expected = before;
      const std::vector<std::string>& tail = ends == LineEnds::kCr ? c.tail_lines : c.any_tail_lines;
      expected.insert(expected.end(), tail.begin(), tail.end());
      EXPECT_EQ(ForEachLineOf(file, ends), expected) << c.name << ", " << NameOf(ends);
    }
  }
}

// The buffer still holds the previous block behind a short last one: its CRs and LFs are no
// part of the file. Here the byte after the file's final CR was an LF of the first block.
TEST(TextFileReaderForEachLine, NothingOfTheEarlierBlockCounts) {
  for (const LineEnds ends : testing::kBothLineEnds) {
    SCOPED_TRACE(NameOf(ends));
    std::vector<std::string> expected;
    std::string bytes = Lines(kBlock, 98, true, expected);  // an LF at every position 100k + 99
    ASSERT_EQ(bytes[99], '\n');
    bytes += std::string(98, 'z') + "\r";  // 99 bytes: the CR at 98, behind it the old LF
    expected.emplace_back(98, 'z');
    ScratchDir dir;
    const std::string file = dir.file("stale.log");
    WriteFile(file, bytes);
    EXPECT_EQ(ForEachLineOf(file, ends), expected);

    // The same with the last block cut short inside a line of the first.
    bytes.resize(kBlock + 50);
    expected.back() = std::string(50, 'z');
    WriteFile(file, bytes);
    EXPECT_EQ(ForEachLineOf(file, ends), expected);
  }
}

// between_blocks is called after every block but the reader's first, also inside a line that
// runs over many blocks (the scan looks for a Ctrl-Break there).
TEST(TextFileReaderForEachLine, BetweenBlocksInsideALongLine) {
  const std::string bytes = "ab\r" + std::string(40, 'x') + "\rcd";  // 45 bytes, blocks of 4: 12 blocks
  testing::MemoryBytes source(bytes);
  TextFileReader reader(source, "bytes", 4);
  std::vector<std::string> seen;
  int blocks = 0;
  reader.ForEachLine([&](std::string_view line) { seen.push_back(std::to_string(blocks) + ":" + std::string(line.substr(0, 2))); },
                     [&] { ++blocks; });
  EXPECT_EQ(blocks, 11);
  // The long line comes after the blocks it covers were read.
  EXPECT_EQ(seen, (std::vector<std::string>{"0:ab", "10:xx", "11:cd"}));
}

TEST(TextFileReaderForEachLine, GoesOnFromWhereTheReaderStands) {
  ScratchDir dir;
  const std::string file = dir.file("log.txt");
  WriteFile(file, "one\r\ntwo\r\nthree");
  {
    TextFileReader reader(file);
    EXPECT_EQ(reader.ReadLine(), "one");
    EXPECT_EQ(ForEachLineOf(reader), (std::vector<std::string>{"two", "three"}));
    // At the end, like ReadLine there, it gives the empty line.
    EXPECT_EQ(ForEachLineOf(reader), std::vector<std::string>{""});
  }
  {
    TextFileReader reader(file);
    EXPECT_FALSE(reader.AtEnd());  // the first block read before any line
    EXPECT_EQ(ForEachLineOf(reader), (std::vector<std::string>{"one", "two", "three"}));
  }
}

// The rule of the lines, written as plainly as it can be: what the random files must give.
std::vector<std::string> PlainLines(std::string bytes, LineEnds ends) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || (c == '\n' && ends == LineEnds::kAny)) {
      lines.push_back(line.substr(0, 255));
      line.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(line.substr(0, 255));
  return lines;
}

// Random files over the characters that matter, of one to three blocks: line ends, LFs, code
// 26 and long lines fall everywhere against the steps and blocks.
TEST(TextFileReaderForEachLine, RandomFilesGiveThePlainRulesLines) {
  std::mt19937 random(1991);
  ScratchDir dir;
  const std::string file = dir.file("random.log");
  for (int round = 0; round < 40; ++round) {
    const std::size_t size = round < 10 ? random() % 700 : kBlock - 400 + random() % (2 * kBlock);
    const bool with_eof = round % 4 == 3;
    std::string bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
      const unsigned pick = random() % 100;
      if (pick < 2) {
        bytes.append(200 + random() % 200, 'L');  // a line past the cut
      } else if (pick < 30) {
        bytes += '\r';
      } else if (pick < 45) {
        bytes += '\n';
      } else if (pick < 60) {
        bytes += ' ';
      } else {
        bytes += static_cast<char>('a' + random() % 26);
      }
    }
    if (with_eof) bytes[random() % bytes.size()] = '\x1A';
    WriteFile(file, bytes);
    for (const LineEnds ends : testing::kBothLineEnds) {
      SCOPED_TRACE(NameOf(ends));
      const std::vector<std::string> lines = PlainLines(bytes, ends);
      ASSERT_EQ(ReadAllLines(file, ends), lines) << "round " << round << ", " << bytes.size() << " bytes";
      ASSERT_EQ(ForEachLineOf(file, ends), lines) << "round " << round << ", " << bytes.size() << " bytes";
      if (bytes.size() < 1000) {
        for (const std::size_t block : testing::kSmallBlocks) {
          ASSERT_EQ(ForEachLineOf(bytes, block, ends), lines) << "round " << round << ", blocks of " << block;
          ASSERT_EQ(ReadAllLines(bytes, block, ends), lines) << "round " << round << ", blocks of " << block;
        }
      }
    }
  }
}

}  // namespace
}  // namespace varnex
