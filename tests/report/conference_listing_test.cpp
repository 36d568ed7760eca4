#include "report/conference_listing.h"

#include "arealists/area_lists.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common/blank_marks.h"
#include "expected_lines.h"
#include "report/window_set.h"
#include "report_fixture.h"

namespace varnex {
namespace {

using namespace varnex::testing;

// Runs the listing on a fresh console and returns what it appended to the display file (the
// opening lines left out).
struct ListingRun {
  ListingRun(AreaTable& areas, const RunOptions& options, std::string_view keys_before = {}) {
    Console& console = *term.console;
    console.set_batch(options.batch);
    console.FillRegion(1, 2, 80, 24, 176, 0x07);
    windows = CreateWindows(console);
    term.backend->PushKeys(keys_before);
    bytes = AppendedToDisplayFile(
        [&](DisplayFile& file) { WriteConferenceActivity(console, *windows.conference, file, areas, options); });
  }
  TestConsole term;
  WindowSet windows;
  std::string bytes;
};

RunOptions Options(bool batch = false, bool hide_passthrough = false) {
  RunOptions options;
  options.batch = batch;
  options.hide_passthrough = hide_passthrough;
  return options;
}

std::string Tag(int n) {
  char tag[16];
  std::snprintf(tag, sizeof tag, "AREA%03d", n);  // seven characters
  return tag;
}

// Ordinary areas AREAnnn with 100 + nn messages in the slots first..last.
AreaTable OrdinaryAreas(int first, int last) {
  AreaTable areas;
  areas.Clear();
  for (int slot = first; slot <= last; ++slot) {
    areas.SetTag(slot, Tag(slot));
    areas.SetTossed(slot, 100 + slot);
  }
  return areas;
}

// The file row of two ordinary entries AREAnnn (or one, completed to the box's width).
std::string FileRow(int left, std::optional<int> right) {
  auto entry = [](int n) { return "    " + std::to_string(100 + n) + " - @1F@" + Tag(n) + Rep("·", 13); };
  std::string row = G("···@1A@║···@1E@·") + entry(left) + "  ";
  if (right)
    row += G("·@1E@·") + entry(*right) + G("···@1A@║@0F@");
  else
    row += ExpectedRowCompletion();
  EXPECT_EQ(VisibleWidth(row), 76u);
  return row;
}

// A page of the listing with the entries of the given slots.
std::vector<std::string> Page(const std::vector<int>& slots) {
  std::vector<std::string> lines = ExpectedListingPageStart();
  for (std::size_t i = 0; i < slots.size(); i += 2)
    lines.push_back(FileRow(slots[i], i + 1 < slots.size() ? std::optional<int>(slots[i + 1]) : std::nullopt));
  return lines;
}

std::vector<int> Range(int first, int last) {
  std::vector<int> slots;
  for (int n = first; n <= last; ++n) slots.push_back(n);
  return slots;
}

TEST(ConferenceListing, PagesOf24Entries) {
  struct Case {
    const char* name;
    AreaTable areas;
    RunOptions options;
    std::vector<std::vector<int>> pages;
  };
  AreaTable passthrough_after = OrdinaryAreas(1, 24);
  for (int slot = 25; slot <= 100; ++slot) passthrough_after.SetTag(slot, "\x7fPT");
  std::vector<Case> cases = {
      {"no entries", OrdinaryAreas(1, 0), Options(), {{}}},
      // The 24th entry comes before the last slot: the next slot visited, though empty, makes
      // the page break, and the file ends with a page without entries.
      {"24 entries, slots 1-24", OrdinaryAreas(1, 24), Options(), {Range(1, 24), {}}},
      {"24 entries, the last in slot 100", OrdinaryAreas(77, 100), Options(), {Range(77, 100)}},
      {"25 entries", OrdinaryAreas(1, 25), Options(), {Range(1, 24), {25}}},
      {"24 entries, passthrough slots after them", passthrough_after, Options(), {Range(1, 24), {}}},
      // Left out, the passthrough slots are not visited at all: no page break.
      {"24 entries, passthrough slots after them, /P", passthrough_after, Options(false, true), {Range(1, 24)}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListingRun run(c.areas, c.options);
    std::vector<std::string> expected;
    for (std::size_t p = 0; p < c.pages.size(); ++p) {
      if (p > 0) Append(expected, ExpectedPageBreak());
      Append(expected, Page(c.pages[p]));
    }
    Append(expected, ExpectedListingClose());
    ExpectFileLines(run.bytes, expected);
    // One wait for every page; for a last page without entries, over an empty window.
    const auto& waits = run.term.backend->waits();
    ASSERT_EQ(waits.size(), c.pages.size());
    if (c.pages.size() > 1 && c.pages.back().empty()) {
      for (int row = 6; row <= 20; ++row) EXPECT_EQ(waits.back().RowText(row, 4, 76), std::string(73, ' ')) << row;
    }
  }
}

TEST(ConferenceListing, EntryTexts) {
  const std::string left = G("···@1A@║···@1E@·");
  struct Case {
    const char* name;
    std::string tag;
    std::int32_t count;
    std::string row;          // the file row, as the left entry completed by the blank half
  };
  const std::string tag29 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012";
  const Case cases[] = {
      {"40000", "FIDO", 40000, left + G("··40000·-·@1F@FIDO") + Rep("·", 16) + "  "},
      {"seven digits", "FIDO", 9999999, left + G("9999999·-·@1F@FIDO") + Rep("·", 16) + "  "},
      {"over 9,999,999", "FIDO", 10000000, left + G("*******·-·@1F@FIDO") + Rep("·", 16) + "  "},
      // A tag longer than 20 characters is not cut; the row grows wider than the box.
      {"long tag", "A_VERY_LONG_AREA_TAG_25", 3, left + G("······3·-·@1F@A_VERY_LONG_AREA_TAG_25··")},
      {"passthrough", "\x7f" "ECHO", 5, left + G("······5·@1D@►@1F@·ECHO") + Rep("·", 14) + "    "},
      // A passthrough tag of 30 characters loses its last one to the mark and the blank.
      {"30-character passthrough tag", "\x7f" + tag29, 5,
       left + G("······5·@1D@►@1F@·") + tag29.substr(0, 28) + "    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AreaTable areas;
    areas.Clear();
    areas.SetTag(1, c.tag);
    areas.SetTossed(1, c.count);
    ListingRun run(areas, Options(true));
    std::vector<std::string> expected = ExpectedListingPageStart();
    expected.push_back(c.row + ExpectedRowCompletion());
    Append(expected, ExpectedListingClose());
    ExpectFileLines(run.bytes, expected);
    EXPECT_EQ(areas.slot(1).tag, c.tag);  // the table keeps its tags: the listing only shows them
  }
}

TEST(ConferenceListing, AreasWithoutMessagesAreLeftOut) {
  AreaTable areas;
  areas.Clear();
  areas.SetTag(1, "EMPTY");
  areas.SetTag(2, "NEGATIVE");
  areas.SetTossed(2, -5);
  areas.SetTag(3, "AREA003");
  areas.SetTossed(3, 103);
  ListingRun run(areas, Options(true));
  std::vector<std::string> expected = Page({3});
  Append(expected, ExpectedListingClose());
  ExpectFileLines(run.bytes, expected);
}

TEST(ConferenceListing, HiddenPassthroughAreasAreNeitherShownNorCountedAndKeepTheirMark) {
  AreaTable areas;
  areas.Clear();
  areas.SetTag(1, "AREA001");
  areas.SetTossed(1, 101);
  areas.SetTag(2, "\x7f" "ECHO");
  areas.SetTossed(2, 50);
  areas.SetTag(3, "AREA003");
  areas.SetTossed(3, 103);
  ListingRun run(areas, Options(false, true));
  std::vector<std::string> expected = Page({1, 3});
  Append(expected, ExpectedListingClose());  // the box's bottom still explains the mark
  ExpectFileLines(run.bytes, expected);
  EXPECT_EQ(areas.slot(2).tag, "\x7f" "ECHO");

  // The bottom header is " Press any key ", in the header colour, without the legend.
  const Screen& screen = run.term.screen();
  EXPECT_EQ(screen.RowText(21, 62, 76), " Press any key ");
  EXPECT_EQ(RowAttrs(screen, 21, 62, 76), Attrs(0x2F, 15));
  EXPECT_EQ(screen.RowText(21, 4, 61), std::string(58, '\xCD'));
  EXPECT_EQ(RowAttrs(screen, 21, 4, 61), Attrs(0x1A, 58));
}

TEST(ConferenceListing, LegendColoursAndALeftColumnPassthroughEntry) {
  AreaTable areas;
  areas.Clear();
  areas.SetTag(1, "\x7f" "ECHO");
  areas.SetTossed(1, 40000);
  areas.SetTag(2, "FIDO");
  areas.SetTossed(2, 12);
  ListingRun run(areas, Options());
  const Screen& screen = run.term.screen();

  // The title, and the legend in the bottom frame line, columns 26 to 76.
  EXPECT_EQ(screen.RowText(5, 26, 54), " Conference Activity Summary ");
  EXPECT_EQ(RowAttrs(screen, 5, 26, 54), Attrs(0x2F, 29));
  EXPECT_EQ(screen.RowText(21, 26, 76), G("·►·denotes·passthrough·area·════════·Press·any·key·"));
  EXPECT_EQ(screen.at(26, 21).attr, 0x11);                   // the leading blank plain blue
  EXPECT_EQ(screen.at(27, 21).attr, 0x1D);                   // the mark light magenta
  EXPECT_EQ(RowAttrs(screen, 21, 28, 53), Attrs(0x1F, 26));  // its words white on blue
  EXPECT_EQ(RowAttrs(screen, 21, 54, 61), Attrs(0x1A, 8));   // the double line as the frame
  EXPECT_EQ(RowAttrs(screen, 21, 62, 76), Attrs(0x2F, 15));  // " Press any key "
  EXPECT_EQ(screen.at(25, 21), (Cell{'\xCD', 0x1A}));

  // Row 6 stays empty; row 7 holds the two entries: 8 blanks and the number in yellow, a
  // white blank, the mark in magenta, " ECHO" to 19 characters and 3 blanks in white; then
  // a blank and the number in yellow, " - ", the tag and a blank in white.
  EXPECT_EQ(screen.RowText(6, 4, 76), std::string(73, ' '));
  EXPECT_EQ(screen.RowText(7, 4, 76),
            G("··········40000·►·ECHO") + Rep("·", 14) + G("···") + G("······12·-·FIDO") + Rep("·", 16) +
                G("·") + Rep("·", 2));
  EXPECT_EQ(RowAttrs(screen, 7, 4, 18), Attrs(0x1E, 15));
  EXPECT_EQ(screen.at(19, 7).attr, 0x1F);
  EXPECT_EQ(screen.at(20, 7), (Cell{'\x10', 0x1D}));
  EXPECT_EQ(RowAttrs(screen, 7, 21, 42), Attrs(0x1F, 22));
  EXPECT_EQ(RowAttrs(screen, 7, 43, 50), Attrs(0x1E, 8));
  EXPECT_EQ(RowAttrs(screen, 7, 51, 74), Attrs(0x1F, 24));
  // The row ended with the right entry: the listing's last line end put the cursor two rows on.
  EXPECT_EQ(screen.RowText(8, 4, 76), std::string(73, ' '));
}

TEST(ConferenceListing, ScreenPageByPage) {
  // Entry 25 on page 2: with waits, the window is cleared and the page starts on row 7 below
  // an empty line; in batch mode nothing is cleared and it follows the 12 rows of page 1.
  const std::string entry25 = G("············125·-·AREA025") + Rep("·", 13) + G("·");
  {
    AreaTable areas = OrdinaryAreas(1, 25);
    ListingRun run(areas, Options(), "k");  // a key pressed before does not skip page 1
    const auto& waits = run.term.backend->waits();
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_EQ(waits[0].RowText(7, 4, 42), G("············101·-·AREA001") + Rep("·", 13) + G("·"));
    EXPECT_EQ(waits[0].RowText(18, 43, 74), G("·····124·-·AREA024") + Rep("·", 13) + G("·"));
    EXPECT_EQ(waits[1].RowText(6, 4, 76), std::string(73, ' '));
    EXPECT_EQ(waits[1].RowText(7, 4, 42), entry25);
    for (int row = 8; row <= 20; ++row) EXPECT_EQ(waits[1].RowText(row, 4, 76), std::string(73, ' ')) << row;
    EXPECT_TRUE(run.term.console->KeyWaiting());  // the last wait leaves its key
  }
  {
    AreaTable areas = OrdinaryAreas(1, 25);
    ListingRun run(areas, Options(true), "k");
    EXPECT_TRUE(run.term.backend->waits().empty());
    const Screen& screen = run.term.screen();
    EXPECT_EQ(screen.RowText(7, 4, 42), G("············101·-·AREA001") + Rep("·", 13) + G("·"));
    EXPECT_EQ(screen.RowText(19, 4, 42), entry25);
    // No bottom header in batch mode.
    EXPECT_EQ(screen.RowText(21, 4, 76), std::string(73, '\xCD'));
    EXPECT_EQ(RowAttrs(screen, 21, 4, 76), Attrs(0x1A, 73));
  }
}

// The line that ends a listing whose table could not hold every area the log counted for:
// the areas past the table's bound and their messages, in a row of the box of its own.
std::string MoreLine(const std::string& lead, const std::string& areas, const std::string& messages) {
  const std::string text = lead + areas + " more areas with " + messages + " messages.";
  std::string line = G("···@1A@║····@1F@") + lead + "@1E@" + areas + "@1F@ more areas with @1E@" + messages +
                     "@1F@ messages." + std::string(71 - 4 - text.size(), ' ') + G("@1A@║@0F@");
  EXPECT_EQ(VisibleWidth(line), 76u);
  return line;
}

TEST(ConferenceListing, AreasPastTheTablesBoundEndTheListingInALineOfTheirOwn) {
  struct Case {
    const char* name;
    int entries;  // AREA001 on, in slots 1 on
    MoreAreas more;
    RunOptions options;
    std::vector<std::vector<int>> pages;  // of entries, the last one followed by the line
    std::string line;
    const char* screen;  // the line on the screen
  };
  const std::string line = MoreLine("and ", "900002", "2700006");
  const char* const screen = "    and 900002 more areas with 2700006 messages.";
  const Case cases[] = {
      {"no entries", 0, {900002, false, 2700006}, Options(true), {{}}, line, screen},
      // A last row of one entry is completed first.
      {"one entry", 1, {900002, false, 2700006}, Options(true), {{1}}, line, screen},
      {"eleven rows: the line is the twelfth", 22, {900002, false, 2700006}, Options(true), {Range(1, 22)}, line,
       screen},
      // A page of twelve rows is full: the line starts the next.
      {"twelve rows, the last of one entry", 23, {900002, false, 2700006}, Options(true), {Range(1, 23), {}}, line,
       screen},
      {"more areas than can be told apart", 2, {1048576, true, 99}, Options(true), {{1, 2}},
       MoreLine("and at least ", "1048576", "99"), "    and at least 1048576 more areas with 99 messages."},
      {"with /P", 2, {3, false, 4}, Options(true, true), {{1, 2}}, MoreLine("and ", "3", "4"),
       "    and 3 more areas with 4 messages."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AreaTable areas = OrdinaryAreas(1, c.entries);
    areas.SetMore(c.more);
    ListingRun run(areas, c.options);
    std::vector<std::string> expected;
    for (std::size_t p = 0; p < c.pages.size(); ++p) {
      if (p > 0) Append(expected, ExpectedPageBreak());
      Append(expected, Page(c.pages[p]));
    }
    expected.push_back(c.line);
    Append(expected, ExpectedListingClose());
    ExpectFileLines(run.bytes, expected);
    const std::string text = run.term.backend->text();
    EXPECT_NE(text.find(std::string("\r\n") + c.screen + "\r\n"), std::string::npos) << text;
  }
  // None of it without areas past the bound.
  AreaTable areas = OrdinaryAreas(1, 2);
  ListingRun run(areas, Options(true));
  EXPECT_EQ(run.bytes.find("more areas"), std::string::npos);
}

TEST(ConferenceListing, TheLineOfAreasPastTheBoundOnTheScreen) {
  AreaTable areas = OrdinaryAreas(1, 2);
  areas.SetMore({900002, false, 2700006});
  ListingRun run(areas, Options());
  const auto& waits = run.term.backend->waits();
  ASSERT_EQ(waits.size(), 1u);
  const Screen& screen = waits[0];
  // Below the row of the two entries: white words, the figures in yellow, on the window's blue.
  EXPECT_EQ(screen.RowText(8, 4, 76), Blanks("····and·900002·more·areas·with·2700006·messages.") + std::string(25, ' '));
  EXPECT_EQ(RowAttrs(screen, 8, 4, 11), Attrs(0x1F, 8));
  EXPECT_EQ(RowAttrs(screen, 8, 12, 17), Attrs(0x1E, 6));
  EXPECT_EQ(RowAttrs(screen, 8, 18, 34), Attrs(0x1F, 17));
  EXPECT_EQ(RowAttrs(screen, 8, 35, 41), Attrs(0x1E, 7));
  EXPECT_EQ(RowAttrs(screen, 8, 42, 51), Attrs(0x1F, 10));
}

}  // namespace
}  // namespace varnex

namespace varnex {
namespace {

// A processor's list of 1,500 areas (a hub's) is listed whole, paged like any other, with
// the areas the log counts for that the list does not define after them.
TEST(ConferenceListing, AListOfAnySizeIsListedWholeInPages) {
  std::vector<AreaDefinition> list;
  for (int n = 1; n <= 1500; ++n) list.push_back({"HUB.AREA." + std::to_string(n), n % 10 == 0});
  AreaTable areas;
  areas.DefineAreas(list);
  for (int slot = 1; slot <= 1500; ++slot) areas.AddTossedAt(slot, slot % 3 == 0 ? 0 : 1);
  areas.AppendArea("NEW.ONE", 7);
  ListingRun run(areas, Options(true));
  // Two thirds of the list's areas received messages, and the new one.
  std::size_t entries = 0;
  for (std::size_t at = run.bytes.find("HUB.AREA."); at != std::string::npos; at = run.bytes.find("HUB.AREA.", at + 1))
    ++entries;
  EXPECT_EQ(entries, 1000u);
  EXPECT_NE(run.bytes.find("HUB.AREA.1499"), std::string::npos);
  EXPECT_EQ(run.bytes.find("HUB.AREA.1500"), std::string::npos);  // 0 messages
  EXPECT_NE(run.bytes.rfind("      7 - @1F@NEW.ONE"), std::string::npos);
  // 1,001 entries at 24 to a page: 42 pages, each but the first after a page break.
  std::size_t pauses = 0;
  for (std::size_t at = run.bytes.find("@PAUSE@"); at != std::string::npos; at = run.bytes.find("@PAUSE@", at + 1))
    ++pauses;
  EXPECT_EQ(pauses, 42u);
}

}  // namespace
}  // namespace varnex
