#include "files/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cerrno>

#include "common/memory_bytes.h"
#include "common/scratch_dir.h"
#include "files/io_error.h"
#include "read_lines.h"

namespace varnex {
namespace {

using testing::ReadFile;
using testing::ScratchDir;
using testing::LinesCase;
using testing::NameOf;
using testing::ReadAllLines;
using testing::WriteFile;

// The boundary tests place their bytes relative to this size, so they follow it when it changes.
// It must stay above 301, the largest amount taken off it below: the type is unsigned, and a
// smaller block would wrap round to an enormous filler.
constexpr std::size_t kBlock = TextFileReader::kBlockSize;

// Both rules are checked on the same bytes, since they differ only in what a lone LF means: text
// under kCr, a line end under kAny. A CR takes one directly following LF with it under either
// rule, and code 26 ends the text wherever it stands, even in the part of a long line that is
// skipped.
TEST(TextFileReader, LineEnds) {
  // 255 characters is the longest line handed out; the rows with 255, 256 and 300 characters lie
  // at and beyond that limit.
  const std::string x255(255, 'x');
  // Each row: the bytes, the lines with CR line ends, the lines with LF, CR LF and CR line ends.
  const LinesCase cases[] = {
      {"empty file", "", {""}, {""}},
      {"no final line end", "abc", {"abc"}, {"abc"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
      {"CR only", "a\rb\r", {"a", "b"}, {"a", "b"}},
      {"LF only", "a\nb\n", {"a\nb\n"}, {"a", "b"}},
      {"CR LF without final line end", "a\r\nb", {"a", "b"}, {"a", "b"}},
      {"LF without final line end", "a\nb", {"a\nb"}, {"a", "b"}},
      {"lone LF inside a line", "a\nb\r\nc", {"a\nb", "c"}, {"a", "b", "c"}},
      {"LF at the start of a line", "a\r\n\nb\r\n", {"a", "\nb"}, {"a", "", "b"}},  // only the LF right after CR goes
      {"empty lines", "a\r\r\n\r\nb", {"a", "", "", "b"}, {"a", "", "", "b"}},
      {"empty lines between LFs", "a\n\n\nb", {"a\n\n\nb"}, {"a", "", "", "b"}},
      {"final empty line", "a\r\n\r\n", {"a", ""}, {"a", ""}},
      {"final empty line after LFs", "a\n\n", {"a\n\n"}, {"a", ""}},
      {"LF alone at the end", "a\r\n\n", {"a", "\n"}, {"a", ""}},
      {"LF CR", "a\n\r\n", {"a\n"}, {"a", ""}},
      {"LF CR then a line", "a\n\rb", {"a\n", "b"}, {"a", "", "b"}},
      {"CR CR LF LF", "a\r\r\n\nb", {"a", "", "\nb"}, {"a", "", "", "b"}},
      {"LF first", "\nab", {"\nab"}, {"", "ab"}},
      {"code 26 after a line", "a\r\n\x1A" "b\r\n", {"a"}, {"a"}},
      {"code 26 after an LF", "a\n\x1A" "b\n", {"a\n"}, {"a"}},
      {"code 26 mid-line", "ab\x1A" "cd\r\nef\r\n", {"ab"}, {"ab"}},
      {"code 26 first", "\x1A" "abc\r\n", {""}, {""}},
      {"code 26 after CR", "ab\r\x1A\n", {"ab"}, {"ab"}},
      {"LF after code 26", "ab\x1A\ncd\n", {"ab"}, {"ab"}},
      {"255 characters stay", x255 + "\r\n", {x255}, {x255}},
      {"255 characters and LF", x255 + "\n", {x255}, {x255}},  // with CR line ends: 256 characters, cut
      {"256 characters are cut", std::string(256, 'x') + "\r\n", {x255}, {x255}},
      {"300 characters: the rest skipped", x255 + std::string(45, 'y') + "\r\nnext\r\n", {x255, "next"},
       {x255, "next"}},
      {"300 characters and LF: the rest skipped", x255 + std::string(45, 'y') + "\nnext\n", {x255}, {x255, "next"}},
      {"300 characters without line end", std::string(300, 'x'), {x255}, {x255}},
      {"code 26 in the skipped rest", std::string(300, 'x') + "\x1A" "more\r\n", {x255}, {x255}},
      {"other control codes are text", std::string("a\tb\0c\x1B\r\n", 8), {std::string("a\tb\0c\x1B", 6)},
       {std::string("a\tb\0c\x1B", 6)}},
  };
  ScratchDir dir;
  for (const LinesCase& c : cases) {
    const std::string file = dir.file("case.txt");
    WriteFile(file, c.bytes);
    for (const LineEnds ends : testing::kBothLineEnds) {
      const std::vector<std::string>& lines = c.LinesWith(ends);
      EXPECT_EQ(ReadAllLines(file, ends), lines) << c.name << ", " << NameOf(ends);
      // The same bytes again from memory, in small blocks: these texts are far too short to reach
      // the edge of a full block, so only this loop splits them between reads.
      for (const std::size_t block : testing::kSmallBlocks)
        EXPECT_EQ(ReadAllLines(c.bytes, block, ends), lines) << c.name << ", " << NameOf(ends) << ", blocks of " << block;
    }
  }
}

// A read that fails, the first or a later one, ends the reading with the failure: never as
// the end of the file, whatever was read before.
TEST(TextFileReader, ReadFailuresRaiseIoError) {
  // 37 bytes: the lines begin at 0, 12 and 25, and byte 36 is the final LF.
  const std::string bytes = "first line\r\nsecond line\r\nthird line\r\n";
  for (const std::size_t block : {std::size_t{1}, std::size_t{4}, std::size_t{16}, kBlock}) {
    // The failure begins at the first byte, inside the first line, inside the second, and at the
    // final LF. In the last case the third line is already complete with its CR, yet the failure
    // must still be reported. With blocks of 16, failing from 16 hits exactly the start of the
    // second block.
    for (const std::uint64_t fail_from : {std::uint64_t{0}, std::uint64_t{5}, std::uint64_t{16}, std::uint64_t{36}}) {
      testing::MemoryBytes source(bytes);
      source.FailFrom(fail_from, EIO);
      try {
        TextFileReader reader(source, "SR.LOG", block);
        testing::ReadAllLines(reader);
        // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining combinations still
        // run.
        ADD_FAILURE() << "no IoError, blocks of " << block << ", failing from " << fail_from;
      } catch (const IoError& error) {
        EXPECT_EQ(error.code(), EIO);
        // A memory source has no file name; the error must carry the one given to the constructor.
        EXPECT_EQ(error.file(), "SR.LOG");
      }
      testing::MemoryBytes again(bytes);
      again.FailFrom(fail_from, EACCES);
      // Built outside EXPECT_THROW, so the constructor must not read yet: with fail_from 0 its
      // error would escape and fail the test. A fresh source is used because the first one has
      // already been read from.
      TextFileReader reader(again, "SR.LOG", block);
      EXPECT_THROW(reader.ForEachLine([](std::string_view) {}), IoError) << block << ", " << fail_from;
    }
  }
}

// The tests reuse one file name; the inner scopes end each reader before the file is written
// again.
TEST(TextFileReader, AtEndAndReadingPastTheEnd) {
  ScratchDir dir;
  const std::string file = dir.file("log.txt");

  WriteFile(file, "");
  {
    TextFileReader reader(file);
    // An empty file is at its end before anything is read, and ReadLine then gives an empty line
    // instead of an error.
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_TRUE(reader.AtEnd());
  }

  WriteFile(file, "one\r\ntwo");
  {
    TextFileReader reader(file);
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "one");
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "two");
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "");  // at the end: empty lines
    EXPECT_TRUE(reader.AtEnd());
  }

  WriteFile(file, "one\r\n");  // ending in CR LF: no further empty line to read
  {
    TextFileReader reader(file);
    EXPECT_EQ(reader.ReadLine(), "one");
    // The LF after the CR belongs to the line just read. If AtEnd took it for remaining text, a
    // file ending in CR LF would seem to have one more line.
    EXPECT_TRUE(reader.AtEnd());
  }

  WriteFile(file, "one\r\n\x1A\r\nhidden\r\n");
  {
    TextFileReader reader(file);
    EXPECT_EQ(reader.ReadLine(), "one");
    // Bytes do follow, but the next one is code 26, so AtEnd has to recognise the mark as well as
    // the end of the file.
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_TRUE(reader.AtEnd());
  }

  // Reading on without asking AtEnd also stops at the code 26.
  WriteFile(file, "one\x1Atwo\r\n");
  {
    TextFileReader reader(file);
    EXPECT_EQ(reader.ReadLine(), "one");
    // The mark that ended "one" must keep its effect: a reader that stepped over it would return
    // "two" here.
    EXPECT_EQ(reader.ReadLine(), "");
    EXPECT_TRUE(reader.AtEnd());
  }
}

// Filler of exactly `size` bytes made of short CR-ended lines; their texts go into `lines`.
std::string Filler(std::size_t size, std::vector<std::string>& lines) {
  std::string bytes;
  while (bytes.size() < size) {
    // At least 1, because the loop runs only while bytes are missing, so length - 1 cannot wrap. A
    // size of 250 gives pieces of 100, 100 and 50 bytes: texts of 99, 99 and 49 characters, each
    // with its CR. A remainder of 1 becomes an empty line.
    const std::size_t length = std::min<std::size_t>(100, size - bytes.size());
    // The letter moves on with every line, so a line lost or read twice shows in the comparison.
    std::string line(length - 1, static_cast<char>('a' + lines.size() % 26));
    bytes += line + "\r";
    lines.push_back(line);
  }
  return bytes;
}

// Byte kBlock - filler of the tail, counted from 0, is the first one of the second block. With a
// filler of kBlock - 5 and the tail "abcd\r\n", the CR at index 4 is the last byte of the first
// block and the LF at index 5 opens the second.
struct BoundaryCase {
  const char* name;
  std::size_t filler;  // bytes before the tail
  std::string tail;
  std::vector<std::string> tail_lines;      // LineEnds::kCr
  std::vector<std::string> any_tail_lines;  // LineEnds::kAny
};

TEST(TextFileReader, LinesAcrossTheBlockBoundary) {
  // The 45 characters beyond the limit are a different letter, so an R in a result shows that the
  // cut came too late or that the skipped rest was returned as a line.
  const std::string long_line = std::string(255, 'L') + std::string(45, 'R');
  const std::string l255(255, 'L');
  // For the long lines the filler decides what the edge splits: kBlock - 100 puts it among the
  // characters kept, kBlock - 255 exactly at the cut, and kBlock - 280 inside the skipped rest.
  const BoundaryCase cases[] = {
      {"line across the boundary", kBlock - 10, "crossing-the-boundary\r\nafter\r\n",
       {"crossing-the-boundary", "after"}, {"crossing-the-boundary", "after"}},
      {"300 characters, cut after the boundary", kBlock - 100, long_line + "\r\nafter\r\n", {l255, "after"},
       {l255, "after"}},
      {"300 characters, cut before the boundary", kBlock - 280, long_line + "\r\nafter\r\n", {l255, "after"},
       {l255, "after"}},
      {"300 characters, cut at the boundary", kBlock - 255, long_line + "\r\nafter\r\n", {l255, "after"},
       {l255, "after"}},
      {"300 characters and LF, cut at the boundary", kBlock - 255, long_line + "\nafter\r\n", {l255},
       {l255, "after"}},
      {"CR last in the block, LF first in the next", kBlock - 5, "abcd\r\nnext\r\n", {"abcd", "next"},
       {"abcd", "next"}},
      {"CR last in the block, then a line", kBlock - 5, "abcd\rnext\r\n", {"abcd", "next"}, {"abcd", "next"}},
      {"CR first in the next block", kBlock - 4, "abcd\r\nnext\r\n", {"abcd", "next"}, {"abcd", "next"}},
      {"LF last in the block", kBlock - 5, "abcd\nnext\r\n", {"abcd\nnext"}, {"abcd", "next"}},
      {"LF first in the next block", kBlock - 4, "abcd\nnext\r\n", {"abcd\nnext"}, {"abcd", "next"}},
      {"LF last in the block, LF first in the next", kBlock - 5, "abcd\n\nnext", {"abcd\n\nnext"},
       {"abcd", "", "next"}},
      {"LF last in the block, CR first in the next", kBlock - 5, "abcd\n\rnext", {"abcd\n", "next"},
       {"abcd", "", "next"}},
      {"LF first in the next block after a cut", kBlock - 301, std::string(300, 'x') + "\r\nz",
       {std::string(255, 'x'), "z"}, {std::string(255, 'x'), "z"}},
      {"code 26 first in the next block", kBlock - 5, "abcd\r\x1Ahidden\r\n", {"abcd"}, {"abcd"}},
      {"code 26 after an LF last in the block", kBlock - 5, "abcd\n\x1Ahidden\r\n", {"abcd\n"}, {"abcd"}},
      {"code 26 ends a line across the boundary", kBlock - 2, "abcd\x1A", {"abcd"}, {"abcd"}},
      {"file ends at the boundary", kBlock - 5, "abcd\r", {"abcd"}, {"abcd"}},
      {"file ends at the boundary with CR LF", kBlock - 6, "abcd\r\n", {"abcd"}, {"abcd"}},
      {"file ends at the boundary with LF", kBlock - 5, "abcd\n", {"abcd\n"}, {"abcd"}},
  };
  ScratchDir dir;
  for (const BoundaryCase& c : cases) {
    std::vector<std::string> filler;
    std::string bytes = Filler(c.filler, filler);
    // A filler one byte off would move the edge away from the spot a case is named for, and the
    // case could pass without testing it.
    ASSERT_EQ(bytes.size(), c.filler);
    // The filler ends in CR, so a tail must not begin with an LF: it would be taken as part of
    // that line end.
    bytes += c.tail;
    const std::string file = dir.file("big.log");
    WriteFile(file, bytes);
    for (const LineEnds ends : testing::kBothLineEnds) {
      // The filler contains no LF, so its lines are the same under both rules and only the tail
      // needs two expectations.
      std::vector<std::string> expected = filler;
      const std::vector<std::string>& tail = ends == LineEnds::kCr ? c.tail_lines : c.any_tail_lines;
      expected.insert(expected.end(), tail.begin(), tail.end());
      EXPECT_EQ(ReadAllLines(file, ends), expected) << c.name << ", " << NameOf(ends);
    }
  }
}

// A line handed out just before the reader moves on to the next block stays readable while
// AtEnd looks ahead (and so reads the next block over the previous one).
TEST(TextFileReader, LineSurvivesAtEndAtTheBlockBoundary) {
  const struct {
    std::size_t filler;
    const char* tail;
    LineEnds ends;
  } cases[] = {
      {kBlock - 5, "abcd\r\n", LineEnds::kCr},  // the CR last in the block
      {kBlock - 5, "abcd\r", LineEnds::kCr},
      {kBlock - 6, "abcd\r\n", LineEnds::kCr},  // the LF last in the block
      {kBlock - 5, "abcd\r\n", LineEnds::kAny},
      {kBlock - 5, "abcd\r", LineEnds::kAny},
      {kBlock - 6, "abcd\r\n", LineEnds::kAny},
      {kBlock - 5, "abcd\n", LineEnds::kAny},  // an LF alone last in the block
      {kBlock - 6, "abcd\n", LineEnds::kAny},  // the LF last but one
  };
  ScratchDir dir;
  const std::string file = dir.file("big.log");
  for (const auto& c : cases) {
    std::vector<std::string> filler_lines, more_lines;
    // A full block of filler follows the tail, so looking ahead has real bytes to load. Filler
    // lines repeat a single letter, so "abcd" cannot reappear by chance if its memory is
    // overwritten.
    WriteFile(file, Filler(c.filler, filler_lines) + c.tail + Filler(kBlock, more_lines));
    TextFileReader reader(file, c.ends);
    for (std::size_t i = 0; i < filler_lines.size(); ++i) reader.ReadLine();
    // Kept as a view on purpose: a std::string copy would survive any overwriting. The comparison
    // must also stay after the AtEnd call, which is what may load the next block.
    const std::string_view line = reader.ReadLine();
    EXPECT_FALSE(reader.AtEnd());
    EXPECT_EQ(line, "abcd") << c.filler << ", " << NameOf(c.ends);
    EXPECT_EQ(reader.ReadLine(), more_lines.front()) << c.filler << ", " << NameOf(c.ends);
  }
}

// Where the next line begins, the end mark, skipping to the end and reading again from the
// first byte: the same with both rules of line ends, at every block size.
TEST(TextFileReader, OffsetsEndMarkAndRestart) {
  struct Case {
    const char* name;
    std::string bytes;
    LineEnds ends;
    std::vector<std::uint64_t> offsets;  // LineOffset after each line but the last
    bool end_mark;
  };
  // In the "LF CR" row the LF at byte 2 ends "ab", so the next line begins at 3; the CR there ends
  // an empty line, and "cd" begins at 4. Code 26 then ends "cd", which leaves no further offset to
  // note.
  const Case cases[] = {
      {"CR LF", "ab\r\ncd\r\nef", LineEnds::kCr, {4, 8}, false},
      {"CR LF, read as any", "ab\r\ncd\r\nef", LineEnds::kAny, {4, 8}, false},
      {"LF", "ab\ncd\nef\n", LineEnds::kAny, {3, 6}, false},
      {"LF CR", "ab\n\rcd\x1A" "ef\n", LineEnds::kAny, {3, 4}, true},
      {"code 26", "ab\rcd\r\n\x1A" "ef\r", LineEnds::kCr, {3}, true},
  };
  for (const Case& c : cases) {
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, kBlock}) {
      SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
      testing::MemoryBytes source(c.bytes);
      TextFileReader reader(source, "bytes", block, c.ends);
      EXPECT_EQ(reader.line_ends(), c.ends);
      const std::vector<std::string> lines = ReadAllLines(reader);
      // Asked only after the lines have been read through, when the reader has come to the mark if
      // there is one.
      EXPECT_EQ(reader.MetEndMark(), c.end_mark);
      // Restart without an argument keeps the rule of line ends, so the second reading must give
      // the same lines.
      reader.Restart();
      EXPECT_EQ(ReadAllLines(reader), lines) << "read again after Restart";
      reader.Restart();
      std::vector<std::uint64_t> offsets;
      reader.ReadLine();
      while (!reader.AtEnd()) {
        // Noted after AtEnd has looked ahead. For "ab\r\ncd" the offset must be 4, past the LF,
        // even when a block ends between CR and LF.
        offsets.push_back(reader.LineOffset());
        reader.ReadLine();
      }
      EXPECT_EQ(offsets, c.offsets);
      reader.Restart();
      EXPECT_FALSE(reader.AtEnd());
      reader.SkipToEnd();
      EXPECT_TRUE(reader.AtEnd());
      // Holds for the rows with a code 26 too: SkipToEnd goes to the end without reporting the
      // mark, and the one met in the earlier readings must be forgotten.
      EXPECT_FALSE(reader.MetEndMark());
    }
  }
  // A restart may change the rule of line ends.
  testing::MemoryBytes source("a\nb\r\nc");
  // No rule is given, and the expected "a\nb" shows that the default is kCr.
  TextFileReader reader(source, "bytes", 2);
  EXPECT_EQ(ReadAllLines(reader), (std::vector<std::string>{"a\nb", "c"}));
  reader.Restart(LineEnds::kAny);
  EXPECT_EQ(reader.line_ends(), LineEnds::kAny);
  EXPECT_EQ(ReadAllLines(reader), (std::vector<std::string>{"a", "b", "c"}));
  reader.Restart(LineEnds::kCr);
  EXPECT_EQ(ReadAllLines(reader), (std::vector<std::string>{"a\nb", "c"}));
}

// Told so, the reader takes a code 26 for a character of its line (the logs of programs
// written for Unix, where one may stand in a subject): every line is read, by ReadLine and by
// ForEachLine, at every block size; told so after the first block was read, from where it
// stands; and the setting holds across Restart.
TEST(TextFileReader, CodeTwentySixAsACharacter) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::string x255(255, 'x');
  const Case cases[] = {
      {"mid-line", "ab\x1A" "cd\r\nef\r\n", {"ab\x1A" "cd", "ef"}},
      {"first", "\x1A" "abc\n", {"\x1A" "abc"}},
      {"a line of its own", "a\r\n\x1A\r\nb", {"a", "\x1A", "b"}},
      {"last", "a\n\x1A", {"a", "\x1A"}},
      {"several", "\x1A\x1A\n\x1A", {"\x1A\x1A", "\x1A"}},
      {"in the skipped rest", std::string(300, 'x') + "\x1A" "more\r\nnext\r\n", {x255, "next"}},
  };
  for (const Case& c : cases) {
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{64}, kBlock}) {
      SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
      testing::MemoryBytes source(c.bytes);
      TextFileReader reader(source, "bytes", block, LineEnds::kAny);
      reader.EndAtCode26(false);
      EXPECT_FALSE(reader.ends_at_code_26());
      EXPECT_EQ(ReadAllLines(reader), c.lines);
      EXPECT_FALSE(reader.MetEndMark());
      reader.Restart();
      std::vector<std::string> each;
      reader.ForEachLine([&each](std::string_view line) { each.emplace_back(line); });
      EXPECT_EQ(each, c.lines) << "by ForEachLine, after Restart";
    }
  }
  // From where the reader stands: the code 26 of the block read already is a character once
  // told so, and ends the lines again once told that.
  testing::MemoryBytes source("one\r\ntwo\x1Athree\r\nfour\x1A" "five\r\n");
  TextFileReader reader(source, "bytes", kBlock, LineEnds::kAny);
  EXPECT_TRUE(reader.ends_at_code_26());
  EXPECT_EQ(reader.ReadLine(), "one");
  EXPECT_FALSE(reader.AtEnd());
  reader.EndAtCode26(false);
  EXPECT_EQ(reader.ReadLine(), "two\x1Athree");
  EXPECT_FALSE(reader.AtEnd());
  reader.EndAtCode26(true);
  EXPECT_EQ(reader.ReadLine(), "four");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_TRUE(reader.MetEndMark());
  // Stopped at the code 26, then told it is a character: the reading goes on from it.
  reader.EndAtCode26(false);
  EXPECT_FALSE(reader.MetEndMark());
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "\x1A" "five");
  EXPECT_TRUE(reader.AtEnd());
  // The same at the first byte, at every block size: the look that found the end came first.
  for (const std::size_t block : {std::size_t{1}, std::size_t{4}, kBlock}) {
    testing::MemoryBytes first("\x1A" "one\r\ntwo");
    TextFileReader at_start(first, "bytes", block, LineEnds::kAny);
    EXPECT_TRUE(at_start.AtEnd());
    at_start.EndAtCode26(false);
    EXPECT_EQ(ReadAllLines(at_start), (std::vector<std::string>{"\x1A" "one", "two"})) << block;
  }
}

TEST(TextFileReader, MissingFileRaisesIoError) {
  ScratchDir dir;
  const std::string name = dir.file("NOSUCH.LOG");
  try {
    // Opening by name happens in the constructor, so a missing file is reported before the first
    // read.
    TextFileReader reader(name);
    FAIL() << "no error for a missing file";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), 2);
    EXPECT_EQ(error.file(), name);
    EXPECT_NE(std::string(error.what()).find(name), std::string::npos);
  }
}

TEST(TextFileReader, OpensRegardlessOfLetterCase) {
  ScratchDir dir;
  WriteFile(dir.file("SR.LOG"), "x\r\n");
  // On a file system that distinguishes letter case the plain name would not be found, so the
  // reader has to look for the matching entry itself.
  EXPECT_EQ(ReadAllLines(dir.file("sr.log")), std::vector<std::string>{"x"});
}

TEST(TextFileWriter, EveryLineEndsWithCrLf) {
  ScratchDir dir;
  const std::string file = dir.file("out.bbs");
  TextFileWriter writer(file);
  writer.WriteLine("@1F@first");
  writer.WriteLine();
  // Write adds no line end, so both parts and the empty WriteLine form one line.
  writer.Write("part ");
  writer.Write("and rest");
  writer.WriteLine("");
  writer.Write("no end");
  // Close adds nothing after "no end", and it must come before ReadFile, since the content is not
  // in place earlier.
  writer.Close();
  EXPECT_EQ(ReadFile(file), "@1F@first\r\n\r\npart and rest\r\nno end");
}

TEST(TextFileWriter, ReplacesAnExistingFile) {
  ScratchDir dir;
  const std::string file = dir.file("out.bbs");
  // Much longer than the new content, so old bytes left behind it would show.
  WriteFile(file, std::string(1000, 'o'));
  {
    TextFileWriter writer(file);
    writer.WriteLine("new");
    writer.Close();
  }
  EXPECT_EQ(ReadFile(file), "new\r\n");
}

TEST(TextFileWriter, LargeOutputReplacesTheFileOnlyWhenClosed) {
  ScratchDir dir;
  const std::string file = dir.file("big.bbs");
  WriteFile(file, "old");
  std::string expected;
  // The second round also checks the first: its "old" comparison fails if the writer dropped
  // without Close had touched the file.
  for (bool close : {false, true}) {
    TextFileWriter writer(file);
    for (int i = 0; i < 20000; ++i) {
      const std::string line = "line " + std::to_string(i);
      writer.WriteLine(line);
      // Collected only in the round that closes; otherwise the expected text would hold all lines
      // twice.
      if (close) expected += line + "\r\n";
    }
    EXPECT_EQ(ReadFile(file), "old") << "not before Close";
    if (close) writer.Close();
  }  // the first writer goes without Close: the file stays as it was
  // The lines come to 228,890 bytes. The check keeps the test meaningful if the loop is shortened:
  // a small output might merely be waiting in a buffer.
  EXPECT_GT(expected.size(), 64u * 1024u);
  EXPECT_EQ(ReadFile(file), expected);
}

TEST(TextFileWriter, MissingDirectoryRaisesIoError) {
  ScratchDir dir;
  const std::string name = dir.file("nodir/out.bbs");
  try {
    // The constructor itself must fail, so that the caller learns of it before writing anything.
    TextFileWriter writer(name);
    FAIL() << "no error for a missing directory";
  } catch (const IoError& error) {
    // The same code as for the reader's missing file, although here it is the directory that is
    // absent.
    EXPECT_EQ(error.code(), 2);
    EXPECT_EQ(error.file(), name);
  }
}

}  // namespace
}  // namespace varnex
