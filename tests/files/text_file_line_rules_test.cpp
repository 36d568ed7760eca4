// The rules of line ends of the logs of programs written for Unix and of DOS files copied from
// Unix: LF line ends (a CR alone a character, the CR of a CR LF no character), and the rules a
// file's own bytes decide once: as its first line end, or CR unless the file holds none. Each
// held, at every block size and by ReadLine and ForEachLine alike, to the lines a plain
// splitting of the bytes gives.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/memory_bytes.h"
#include "common/scratch_dir.h"
#include "files/text_file.h"
#include "gzip_data.h"
#include "read_lines.h"

namespace varnex {
namespace {

using testing::ReadAllLines;

constexpr std::size_t kBlock = TextFileReader::kBlockSize;
constexpr std::size_t kBlocks[] = {1, 2, 3, 5, 64, 65, 300, kBlock};

std::vector<std::string> EachLine(std::string_view bytes, std::size_t block, LineEnds ends) {
  testing::MemoryBytes source(bytes);
  TextFileReader reader(source, "bytes", block, ends);
  std::vector<std::string> lines;
  reader.ForEachLine([&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::vector<std::string> LoopLines(std::string_view bytes, std::size_t block, LineEnds ends, LineEnds* decided = nullptr) {
  testing::MemoryBytes source(bytes);
  TextFileReader reader(source, "bytes", block, ends);
  std::vector<std::string> lines = ReadAllLines(reader);
  if (decided != nullptr) *decided = reader.line_ends();
  return lines;
}

// The lines as the plain splitting of the text before the first code 26 gives them, by LF
// (lf) or by CR: each line cut to 255 characters; with LF line ends the CR of a CR LF left
// out, with CR line ends an LF right after the CR skipped; no empty line after a last line end;
// an empty text one empty line.
std::vector<std::string> Split(std::string_view bytes, bool lf) {
  const std::string_view text = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find(lf ? '\n' : '\r', pos);
    if (end == std::string_view::npos) end = text.size();
    std::size_t length = end - pos;
    if (lf && end < text.size() && length > 0 && text[end - 1] == '\r') --length;
    lines.emplace_back(text.substr(pos, std::min<std::size_t>(length, 255)));
    pos = end + 1;
    if (!lf && pos < text.size() && text[pos] == '\n') ++pos;
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

TEST(TextFileLineRules, LfLineEnds) {
  const std::string x254(254, 'x'), x255(255, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } const cases[] = {
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"a CR alone is a character", "a\rb\nc\r", {"a\rb", "c\r"}},
      {"two CRs before the LF: the first a character", "a\r\r\nb", {"a\r", "b"}},
      {"empty lines", "\n\r\n\n", {"", "", ""}},
      {"a CR line", "\r\n\r\r\n", {"", "\r"}},
      {"254 characters and CR LF", x254 + "\r\nb", {x254, "b"}},
      {"255 characters and CR LF", x255 + "\r\nb", {x255, "b"}},
      {"254 characters, a CR and CR LF", x254 + "\r\r\nb", {x254 + "\r", "b"}},
      {"300 characters and CR LF", std::string(300, 'x') + "\r\nb", {x255, "b"}},
      {"a forged line after a CR", "2026-12-22 Subject: hi\rImported: 99999 msgs total\nnext\n",
       {"2026-12-22 Subject: hi\rImported: 99999 msgs total", "next"}},
      {"code 26 ends the text", "a\r\n\x1A" "b\n", {"a"}},
      {"a CR before the code 26", "a\r\x1A\nb\n", {"a\r"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Split(c.bytes, true), c.lines) << c.name << ": the plain splitting";
    for (const std::size_t block : kBlocks) {
      EXPECT_EQ(LoopLines(c.bytes, block, LineEnds::kLf), c.lines) << c.name << ", blocks of " << block;
      EXPECT_EQ(EachLine(c.bytes, block, LineEnds::kLf), c.lines) << c.name << ", blocks of " << block;
    }
  }
}

// A file's first line end decides its rule (kAsFirstEnd); whether it holds a CR before its code
// 26 decides between CR and LF line ends (kCrUnlessNone). Where the first block does not tell,
// the bytes after it do; the decision is made again after Restart.
TEST(TextFileLineRules, RulesTheFileDecides) {
  const std::string long_line(1000, 'x');
  struct Case {
    const char* name;
    LineEnds asked;
    std::string bytes;
    LineEnds decided;
  } const cases[] = {
      {"first end LF", LineEnds::kAsFirstEnd, "a\nb\rc\n", LineEnds::kLf},
      {"first end CR LF", LineEnds::kAsFirstEnd, "a\r\nb\rc\r\n", LineEnds::kLf},
      {"first end CR", LineEnds::kAsFirstEnd, "a\rb\nc\r\n", LineEnds::kCr},
      {"a CR last in the file", LineEnds::kAsFirstEnd, "abc\r", LineEnds::kCr},
      {"no line end", LineEnds::kAsFirstEnd, "abc", LineEnds::kLf},
      {"empty", LineEnds::kAsFirstEnd, "", LineEnds::kLf},
      {"a long first line, then LF", LineEnds::kAsFirstEnd, long_line + "\nb\rc\n", LineEnds::kLf},
      {"a long first line, then CR LF", LineEnds::kAsFirstEnd, long_line + "\r\nb\rc\n", LineEnds::kLf},
      {"a long first line, then CR", LineEnds::kAsFirstEnd, long_line + "\rb\nc\r", LineEnds::kCr},
      {"a code 26 is text before the first end", LineEnds::kAsFirstEnd, "a\x1A" "b\nc\n", LineEnds::kLf},
      {"a CR anywhere", LineEnds::kCrUnlessNone, "a\nb\nc\r\n", LineEnds::kCr},
      {"a CR far in", LineEnds::kCrUnlessNone, "a\n" + long_line + "\nb\r", LineEnds::kCr},
      {"no CR at all", LineEnds::kCrUnlessNone, "a\nb\n" + long_line + "\nc", LineEnds::kLf},
      {"no CR before the code 26", LineEnds::kCrUnlessNone, "a\nb\n\x1A\r\n", LineEnds::kLf},
      {"empty, no CR", LineEnds::kCrUnlessNone, "", LineEnds::kLf},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Split(c.bytes, c.decided == LineEnds::kLf);
    for (const std::size_t block : kBlocks) {
      SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
      LineEnds decided = c.asked;
      EXPECT_EQ(LoopLines(c.bytes, block, c.asked, &decided), lines);
      if (!c.bytes.empty()) {
        EXPECT_EQ(decided, c.decided);
      }
      EXPECT_EQ(EachLine(c.bytes, block, c.asked), lines);
    }
    // Read again after Restart, and from a file (and the text a gzip file holds) by name.
    testing::MemoryBytes source(c.bytes);
    TextFileReader reader(source, "bytes", 3, c.asked);
    const std::vector<std::string> first = ReadAllLines(reader);
    reader.Restart();
    EXPECT_EQ(ReadAllLines(reader), first) << c.name << ", after Restart";
    testing::ScratchDir dir;
    testing::WriteFile(dir.file("plain.log"), c.bytes);
    testing::WriteFile(dir.file("packed.log"), testing::Gzipped(c.bytes));
    TextFileReader plain(dir.file("plain.log"), c.asked);
    EXPECT_EQ(ReadAllLines(plain), lines) << c.name << ", a file";
    TextFileReader packed(dir.file("packed.log"), c.asked, Gzip::kDecompress);
    EXPECT_EQ(ReadAllLines(packed), lines) << c.name << ", a gzip file";
  }
}

// Random bytes of line ends, code 26 and text: ReadLine, ForEachLine and the plain splitting
// give the same lines by LF line ends and by the rules the bytes decide, at every block size.
TEST(TextFileLineRules, RandomBytesAsThePlainSplitting) {
  std::mt19937 random(2027);
  const char kBytes[] = {'\r', '\n', '\r', '\n', 'a', 'b', ' ', '\x1A'};
  for (int round = 0; round < 400; ++round) {
    std::string bytes;
    const std::size_t size = random() % (round < 300 ? 40 : 700);
    for (std::size_t i = 0; i < size; ++i) {
      // Long runs of text now and then, so that lines pass 64 bytes and 255 characters.
      if (random() % 50 == 0) bytes.append(random() % 300, 'x');
      bytes += kBytes[random() % (round % 4 == 0 ? std::size(kBytes) : std::size(kBytes) - 1)];
    }
    const std::size_t first_end = bytes.find_first_of("\r\n");
    const bool first_lf = first_end == std::string::npos || bytes[first_end] == '\n' ||
                          (first_end + 1 < bytes.size() && bytes[first_end + 1] == '\n');
    const std::size_t cr = bytes.substr(0, bytes.find('\x1A')).find('\r');
    const struct {
      const char* name;
      LineEnds asked;
      bool lf;
    } rules[] = {{"kLf", LineEnds::kLf, true},
                 {"kAsFirstEnd", LineEnds::kAsFirstEnd, first_lf},
                 {"kCrUnlessNone", LineEnds::kCrUnlessNone, cr == std::string::npos}};
    for (const auto& rule : rules) {
      const std::vector<std::string> lines = Split(bytes, rule.lf);
      for (const std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{64}, kBlock}) {
        ASSERT_EQ(LoopLines(bytes, block, rule.asked), lines)
            << "round " << round << ", rule " << rule.name << ", blocks of " << block;
        ASSERT_EQ(EachLine(bytes, block, rule.asked), lines)
            << "round " << round << ", rule " << rule.name << ", blocks of " << block;
      }
    }
  }
}

}  // namespace
}  // namespace varnex
