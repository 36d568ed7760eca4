#include "arealists/area_lists.h"
#include "figures/area_table.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/board_files.h"
#include "files/io_error.h"
#include "files/text_file.h"

namespace varnex {
namespace {

// AddTossed with the tag in a buffer that has the room behind it a line of the log
// gives its words (filled with what no tag holds).
void AddTossed(AreaTable& table, std::string_view tag, std::int32_t count) {
  std::string padded(tag);
  padded.append(TagIndex::kPaddedBytes, '\xFF');
  table.AddTossed(std::string_view(padded.data(), tag.size()), count);
}

using testing::DosLines;
using testing::ScratchDir;

const std::string kMark(1, PASSTHROUGH_MARK);

std::vector<std::string> Tags(const AreaTable& table, int count) {
  std::vector<std::string> tags;
  for (int i = 1; i <= count; ++i) tags.emplace_back(table.slot(i).tag.view());
  return tags;
}

AreaTable ReadAreas(std::string_view bytes) {
  ScratchDir dir;
  AreaTable table;
  table.Clear();
  ReadSorrelAreasFile(dir.Write("AREAS.BBS", bytes), table);
  return table;
}

struct AreaLineCase {
  const char* what;
  std::string line;         // one line after the header line
  int area_count;           // 0 when the line is skipped
  std::string tag;          // what slot 1 holds then
};

TEST(ReadAreasFile, OneLineAfterTheHeader) {
  const std::string tag35 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123456789";
  const AreaLineCase cases[] = {
      {"comment", "; Local areas", 0, ""},
      {"comment behind blanks", "   ; Local areas", 0, ""},
      {"comment behind a tab", "\t; Local areas", 0, ""},
      {"empty line", "", 0, ""},
      {"blanks only", "     ", 0, ""},
      {"tabs and blanks only", "\t \t", 0, ""},
      {"ordinary area", "C:\\MSGS\\FIDO FIDO_NET Fido chatter", 1, "FIDO_NET"},
      {"runs of blanks between words", "C:\\MSGS\\FIDO     FIDO_NET", 1, "FIDO_NET"},
      {"leading blanks removed first", "   C:\\MSGS\\FIDO FIDO_NET", 1, "FIDO_NET"},
      {"passthrough", "P FIDO_NET 1:2/3", 1, kMark + "FIDO_NET"},
      {"small p is ordinary", "p FIDO_NET", 1, "FIDO_NET"},
      {"first character alone decides", "PUBLIC\\MSGS FIDO_NET", 1, kMark + "FIDO_NET"},
      {"passthrough behind blanks", "  P FIDO_NET", 1, kMark + "FIDO_NET"},
      {"one word: empty tag", "C:\\MSGS\\ONE", 1, ""},
      {"P alone: the mark alone", "P", 1, kMark},
      {"one word and trailing blanks", "C:\\MSGS\\ONE   ", 1, ""},
      {"letter case kept", "C:\\MSGS\\FIDO Fido_Net", 1, "Fido_Net"},
      {"a tab is part of a word", "C:\\MSGS\\FIDO\tFIDO_NET SECOND", 1, "SECOND"},
      {"35-character tag cut to 30", "C:\\X " + tag35, 1, tag35.substr(0, 30)},
      {"35-character passthrough tag: mark and 29", "P " + tag35, 1, kMark + tag35.substr(0, 29)},
      {"30-character tag kept whole", "C:\\X " + tag35.substr(0, 30), 1, tag35.substr(0, 30)},
      {"a semicolon later in the line is no comment", "C:\\X ;TAG", 1, ";TAG"},
  };
  for (const AreaLineCase& c : cases) {
    const AreaTable table = ReadAreas(DosLines({"Header line", c.line}));
    EXPECT_EQ(table.area_count(), c.area_count) << c.what;
    EXPECT_EQ(table.slot(1).tag.view(), c.tag) << c.what;
    EXPECT_EQ(table.slot(2).tag.view(), "") << c.what;
  }
}

TEST(ReadAreasFile, WholeFiles) {
  struct FileCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> tags;  // slots 1.. in order; their number is area_count
  };
  const FileCase cases[] = {
      {"empty file", "", {}},
      {"header alone", "C:\\MSGS\\FIDO FIDO_NET", {}},
      {"header alone with its line end", "C:\\MSGS\\FIDO FIDO_NET\r\n", {}},
      {"the first line is never an area", DosLines({"C:\\A FIRST", "C:\\B SECOND"}), {"SECOND"}},
      {"last line without line end", "Header\r\nC:\\A ONE\r\nC:\\B TWO", {"ONE", "TWO"}},
      {"CR alone ends a line", "Header\rC:\\A ONE\rC:\\B TWO\r", {"ONE", "TWO"}},
      // A line feed alone ends no line: all of this is the header.
      {"LF alone ends no line in a file with a CR", "Header\nC:\\A ONE\nC:\\B TWO\r\n", {}},
      // A copy made with LF line ends, no CR in it: its lines end at LF.
      {"LF line ends only", "Header\nC:\\A ONE\nC:\\B TWO\n", {"ONE", "TWO"}},
      {"code 26 ends the file", "Header\r\nC:\\A ONE\r\n\x1a" "C:\\B TWO\r\n", {"ONE"}},
      {"file order, comments between",
       DosLines({"Areas", "; echo", "C:\\A ONE", "", "  ; pass", "P TWO", "C:\\C THREE"}),
       {"ONE", kMark + "TWO", "THREE"}},
      {"duplicate tags take two slots", DosLines({"Areas", "C:\\A SAME", "C:\\B SAME"}), {"SAME", "SAME"}},
  };
  for (const FileCase& c : cases) {
    const AreaTable table = ReadAreas(c.bytes);
    EXPECT_EQ(table.area_count(), static_cast<int>(c.tags.size())) << c.what;
    EXPECT_EQ(Tags(table, static_cast<int>(c.tags.size()) + 1),
              [&] {
                auto expected = c.tags;
                expected.emplace_back("");  // the slot after the last area stays empty
                return expected;
              }())
        << c.what;
  }
}

TEST(ReadAreasFile, LongLineIsCutAndItsRestSkipped) {
  // The tag starts at column 252 of a 262-character line: only its first four characters lie
  // within the 255 kept. The cut-off rest does not become a line of its own.
  const std::string path(250, 'D');
  const std::string bytes = DosLines({"Areas", path + " ABCDEFGHIJ", "C:\\NEXT NEXT"});
  const AreaTable table = ReadAreas(bytes);
  EXPECT_EQ(table.area_count(), 2);
  EXPECT_EQ(table.slot(1).tag.view(), "ABCD");
  EXPECT_EQ(table.slot(2).tag.view(), "NEXT");
}

// A long areas file calls between_blocks after each block but the first, also inside a line
// that runs over blocks, where the run looks for a Ctrl-Break; what it throws ends the reading.
TEST(ReadAreasFile, BetweenBlocksLooksAtLongFilesAndMayEndThem) {
  ScratchDir dir;
  constexpr std::size_t kBlock = TextFileReader::kBlockSize;
  // Three blocks and a bit: a header, one area, then a comment and a line without end.
  std::string bytes = DosLines({"Areas", "C:\\MSGS FIDO", ";" + std::string(kBlock, 'c')});
  bytes += std::string(2 * kBlock, 'x');
  const std::string name = dir.Write("AREAS.BBS", bytes);
  AreaTable table;
  table.Clear();
  int calls = 0;
  ReadSorrelAreasFile(name, table, [&calls] { ++calls; });
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(table.area_count(), 2) << "the line without end is an area";
  EXPECT_EQ(table.slot(1).tag.view(), "FIDO");

  calls = 0;
  EXPECT_THROW(ReadSorrelAreasFile(name, table, [&calls] {
    ++calls;
    throw std::runtime_error("Ctrl-Break");
  }),
               std::runtime_error);
  EXPECT_EQ(calls, 1);
}

TEST(ReadAreasFile, AreasPastTheHundredthAreCountedWithoutSlot) {
  std::string bytes = "Areas\r\n";
  for (int i = 1; i <= 105; ++i) bytes += "C:\\MSGS AREA" + std::to_string(i) + "\r\n";
  AreaTable table = ReadAreas(bytes);
  EXPECT_EQ(table.area_count(), 105);
  EXPECT_EQ(table.slot(1).tag.view(), "AREA1");
  EXPECT_EQ(table.slot(100).tag.view(), "AREA100");
  // A dropped area's tag matches nothing, and no slot was overwritten by it.
  AddTossed(table, "AREA101", 5);
  AddTossed(table, "AREA100", 3);
  for (int i = 1; i <= 99; ++i) EXPECT_EQ(table.slot(i).tossed, 0) << i;
  EXPECT_EQ(table.slot(100).tossed, 3);
}

TEST(ReadAreasFile, MissingFileIsAnInputOutputFailure) {
  ScratchDir dir;
  AreaTable table;
  try {
    ReadSorrelAreasFile(dir.file("AREAS.BBS"), table);
    FAIL() << "no failure reported";
  } catch (const IoError& e) {
    EXPECT_EQ(e.code(), ENOENT);
  }
}

TEST(ReadAreasFile, NameFoundIgnoringLetterCase) {
  ScratchDir dir;
  dir.Write("AREAS.BBS", DosLines({"Areas", "C:\\A ONE"}));
  AreaTable table;
  ReadSorrelAreasFile(dir.file("areas.bbs"), table);
  EXPECT_EQ(table.area_count(), 1);
  EXPECT_EQ(table.slot(1).tag.view(), "ONE");
}

// The slots of the matching examples; 6 to 100 stay empty.
AreaTable MatchingTable() {
  AreaTable table;
  table.Clear();
  table.SetTag(1, "SYSOP");
  table.SetTag(2, kMark + "NET");
  table.SetTag(3, "XMODEM");
  table.SetTag(4, "MODEM");
  table.SetTag(5, "MODEM");
  return table;
}

TEST(AddTossed, MatchingRule) {
  struct Case {
    const char* what;
    std::string tag;
    std::int32_t count;
    std::vector<std::int32_t> slots_1_to_6;
  };
  const Case cases[] = {
      {"passthrough matches the plain tag", "NET", 4, {0, 4, 0, 0, 0, 0}},
      {"marked tag matches by the first test", kMark + "NET", 4, {0, 4, 0, 0, 0, 0}},
      {"letter case differs", "sysop", 4, {0, 0, 0, 0, 0, 0}},
      {"equal tag", "SYSOP", 4, {4, 0, 0, 0, 0, 0}},
      {"MODEM: both MODEM slots and XMODEM", "MODEM", 2, {0, 0, 2, 2, 2, 0}},
      {"ODEM matches MODEM without its M", "ODEM", 1, {0, 0, 0, 1, 1, 0}},
      {"no slot carries it", "FIDO", 9, {0, 0, 0, 0, 0, 0}},
      {"a tag longer than any slot's", std::string(40, 'X'), 9, {0, 0, 0, 0, 0, 0}},
      {"negative count", "SYSOP", -3, {-3, 0, 0, 0, 0, 0}},
      // Both tests hold on an empty slot, so an empty tag adds twice to each.
      {"empty tag", "", 5, {0, 0, 0, 0, 0, 10}},
  };
  for (const Case& c : cases) {
    AreaTable table = MatchingTable();
    AddTossed(table, c.tag, c.count);
    std::vector<std::int32_t> got;
    for (int i = 1; i <= 6; ++i) got.push_back(table.slot(i).tossed);
    EXPECT_EQ(got, c.slots_1_to_6) << c.what;
  }
}

// Tags of up to 16 characters are looked up by their first 16 bytes alone, longer ones by all
// 32: tags on both sides of that edge, and a marked tag of 17 whose rest has 16.
TEST(AddTossed, TagsAroundSixteenCharacters) {
  const std::string p16 = "ABCDEFGHIJKLMNOP", q17 = p16 + "Q", b16 = q17.substr(1);
  struct Case {
    std::string tag;
    std::vector<std::int32_t> slots_1_to_5;
  };
  const Case cases[] = {
      {p16, {1, 1, 0, 0, 0}},  // slot 1 itself, slot 2 without its mark
      {q17, {0, 0, 1, 0, 0}},
      {b16, {0, 0, 1, 1, 0}},  // slot 3 without its first character, slot 4 itself
      {p16.substr(0, 15), {0, 0, 0, 0, 0}},
      {"ABCDEFGHIJKLMNOX", {0, 0, 0, 0, 0}},
      {"XBCDEFGHIJKLMNOP", {0, 0, 0, 0, 0}},
      {q17 + "R", {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    AreaTable table;
    table.Clear();
    table.SetTag(1, p16);
    table.SetTag(2, kMark + p16);
    table.SetTag(3, q17);
    table.SetTag(4, b16);
    table.SetTag(5, "X");
    AddTossed(table, c.tag, 1);
    std::vector<std::int32_t> got;
    for (int i = 1; i <= 5; ++i) got.push_back(table.slot(i).tossed);
    EXPECT_EQ(got, c.slots_1_to_5) << c.tag;
  }
}

TEST(AddTossed, EmptyTagReachesEveryEmptySlotAndOneCharacterTags) {
  AreaTable table;
  table.Clear();
  table.SetTag(1, kMark);  // "P" alone in the areas file
  table.SetTag(2, "A");
  table.SetTag(3, "AB");
  AddTossed(table, "", 5);
  EXPECT_EQ(table.slot(1).tossed, 5);
  EXPECT_EQ(table.slot(2).tossed, 5);
  EXPECT_EQ(table.slot(3).tossed, 0);
  for (int i = 4; i <= AreaTable::kSlots; ++i) ASSERT_EQ(table.slot(i).tossed, 10) << i;
}

TEST(AddTossed, SumsWrapAroundIn32Bits) {
  AreaTable table = MatchingTable();
  table.SetTossed(1, INT32_MAX);
  AddTossed(table, "SYSOP", 1);
  EXPECT_EQ(table.slot(1).tossed, INT32_MIN);
  // Twice through an empty slot: 2^30 + 2 * 2^30 wraps to -2^30.
  table.SetTossed(6, 1 << 30);
  AddTossed(table, "", 1 << 30);
  EXPECT_EQ(table.slot(6).tossed, -(1 << 30));
  table.SetTossed(1, INT32_MIN);
  AddTossed(table, "SYSOP", -1);
  EXPECT_EQ(table.slot(1).tossed, INT32_MAX);
}

TEST(AddTossed, FollowsTagChangesAndClearing) {
  AreaTable table = MatchingTable();
  AddTossed(table, "SYSOP", 1);
  table.SetTag(1, "LOCAL");
  AddTossed(table, "SYSOP", 10);
  AddTossed(table, "LOCAL", 100);
  EXPECT_EQ(table.slot(1).tossed, 101);
  table.SetTag(4, "");  // slot 4 now empty: the empty tag adds twice, MODEM no more
  AddTossed(table, "MODEM", 1000);
  EXPECT_EQ(table.slot(3).tossed, 1000);
  EXPECT_EQ(table.slot(4).tossed, 0);
  EXPECT_EQ(table.slot(5).tossed, 1000);

  table.Clear();
  EXPECT_EQ(table.area_count(), 0);
  AddTossed(table, "LOCAL", 7);
  for (int i = 1; i <= AreaTable::kSlots; ++i) {
    ASSERT_EQ(table.slot(i).tag.view(), "") << i;
    ASSERT_EQ(table.slot(i).tossed, 0) << i;
  }
}

TEST(AddTossed, AgreesWithBothTestsOnEverySlot) {
  // Tags over a tiny alphabet, so that equal tags, tags one character longer than others and
  // marked tags occur often; every call is checked against the two tests made slot by slot.
  std::mt19937 random(20240611);
  const std::string alphabet = std::string("AB") + PASSTHROUGH_MARK;
  // Short tags over all three characters, or long ones (up to 30) of A with a B or a mark
  // here and there, so that long tags differing in one place only occur too.
  auto random_tag = [&](std::size_t longest) {
    if (random() % 3 == 0) {
      std::string tag(1 + random() % 30, 'A');
      for (int i = 0; i < 2; ++i) tag[random() % tag.size()] = alphabet[random() % alphabet.size()];
      return tag;
    }
    std::string tag(random() % (longest + 1), ' ');
    for (char& c : tag) c = alphabet[random() % alphabet.size()];
    return tag;
  };
  for (int round = 0; round < 200; ++round) {
    AreaTable table;
    table.Clear();
    std::vector<std::int64_t> expected(AreaTable::kSlots, 0);
    const int filled = static_cast<int>(random() % (AreaTable::kSlots + 1));
    for (int i = 1; i <= filled; ++i) table.SetTag(i, random_tag(4));
    for (int call = 0; call < 50; ++call) {
      if (call == 25) table.SetTag(static_cast<int>(random() % 100) + 1, random_tag(4));
      const std::string tag = random_tag(5);
      const auto count = static_cast<std::int32_t>(random() % 1000) - 300;
      AddTossed(table, tag, count);
      for (int i = 1; i <= AreaTable::kSlots; ++i) {
        const std::string_view slot_tag = table.slot(i).tag.view();
        const std::string_view rest = slot_tag.empty() ? slot_tag : slot_tag.substr(1);
        expected[static_cast<std::size_t>(i - 1)] += (slot_tag == tag ? count : 0) + (rest == tag ? count : 0);
      }
    }
    for (int i = 1; i <= AreaTable::kSlots; ++i)
      ASSERT_EQ(table.slot(i).tossed, expected[static_cast<std::size_t>(i - 1)]) << "round " << round << " slot " << i;
  }
}

}  // namespace
}  // namespace varnex
