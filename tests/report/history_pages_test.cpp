#include "report/history_pages.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "expected_lines.h"
#include "report/window_set.h"
#include "report_fixture.h"
#include "text/dates.h"

namespace varnex {
namespace {

using namespace varnex::testing;

DayNumber Day(int month, int day, int year) {
  return CalendarToDay(static_cast<std::int16_t>(day), static_cast<std::int16_t>(month),
                       static_cast<std::int16_t>(year));
}

// Runs the history pages on a fresh console (the backdrop and the window set as a run has
// them) and keeps what they appended to the display file.
struct PagesRun {
  PagesRun(const RunFigures& figures, const RunOptions& options) {
    Console& console = *term.console;
    console.set_batch(options.batch);
    console.FillRegion(1, 2, 80, 24, 176, 0x07);
    windows = CreateWindows(console);
    bytes = AppendedToDisplayFile(
        [&](DisplayFile& file) { WriteHistoryPages(console, windows, file, figures, options); });
  }
  TestConsole term;
  WindowSet windows;
  std::string bytes;
};

RunOptions Batch() {
  RunOptions options;
  options.batch = true;
  return options;
}

// A box row: the left edge, the inside, blanks to the box's 71 columns, the right edge.
std::string BoxRow(const std::string& inside) {
  const std::size_t width = VisibleWidth(inside);
  EXPECT_LE(width, 71u) << inside;
  return G("···@1A@║") + inside + std::string(width < 71 ? 71 - width : 0, ' ') + G("@1A@║@0F@");
}

// The top line of a box with its title centred in the 71 columns.
std::string BoxTop(const std::string& title) {
  const std::size_t runs = 71 - title.size();
  return G("···@1A@╔") + Rep("═", runs / 2) + "@2F@" + title + "@1A@" + Rep("═", runs - runs / 2) + G("╗@0F@");
}
std::string PlainBottom() { return G("···@1A@╚") + Rep("═", 71) + G("@1A@╝@0F@"); }

std::vector<std::string> SectionStart(const std::string& title, const std::string& caption, const std::string& heading) {
  std::vector<std::string> lines = ExpectedPageHeader();
  lines.push_back(BoxTop(title));
  lines.push_back(BoxRow(caption));
  lines.push_back(BoxRow(heading));
  return lines;
}

std::vector<std::string> SectionEnd(const std::string& bottom) {
  return {ExpConferenceBoxBlank(), bottom, "", "", "   @0F@@PAUSE@"};
}

std::vector<std::string> SectionBreak(const std::string& bottom) {
  return {ExpConferenceBoxBlank(), bottom, "", "@0F@", "   @PAUSE@"};
}

// The display file's pages: the text split before every "@CLS@" line.
std::vector<std::vector<std::string>> FilePages(const std::string& bytes) {
  std::vector<std::vector<std::string>> pages;
  for (const std::string& line : SplitLines(bytes)) {
    if (line == "@CLS@") pages.emplace_back();
    if (!pages.empty()) pages.back().push_back(line);
  }
  if (!pages.empty() && pages.back().back().empty()) pages.back().pop_back();  // after the last CR LF
  return pages;
}

// Three days in March 1993 (a Monday, a Tuesday, a Wednesday), an ordinary area with all the
// messages, a passthrough area the history never saw, an area last seen in February.
RunFigures SmallBoard() {
  RunFigures figures;
  figures.areas.Clear();
  figures.areas.DefineAreas({{"NETMAIL", false}, {"ECHO", true}, {"QUIET", false}});
  figures.areas.SetTossed(1, 30);
  figures.totals.tossed = 30;
  History history;
  history.days = {{Day(3, 1, 1993), 2, 10, 1}, {Day(3, 2, 1993), 0, 0, 0}, {Day(3, 3, 1993), 1, 20, 2}};
  history.first = Day(3, 1, 1993);
  history.last = Day(3, 3, 1993);
  history.history_first = Day(1, 1, 1993);
  history.areas.resize(3);
  history.areas[0].last_day = Day(3, 3, 1993);
  history.areas[2].last_day = Day(2, 20, 1993);
  figures.history = history;
  return figures;
}

TEST(HistoryPages, GrainAndRowsOfTheTraffic) {
  struct GrainCase {
    std::int64_t span;
    TrafficGrain grain;
  };
  for (const GrainCase& c : {GrainCase{1, TrafficGrain::kDay}, GrainCase{31, TrafficGrain::kDay},
                             GrainCase{32, TrafficGrain::kWeek}, GrainCase{217, TrafficGrain::kWeek},
                             GrainCase{218, TrafficGrain::kMonth}, GrainCase{3660, TrafficGrain::kMonth}}) {
    EXPECT_EQ(GrainOfSpan(c.span), c.grain) << c.span;
  }

  // Every day of March 3rd (a Wednesday) to 16th 1993 with one message and, every other day,
  // a duplicate.
  std::vector<DayFigures> two_weeks;
  for (int day = 3; day <= 16; ++day) two_weeks.push_back({Day(3, day, 1993), 1, 1, day % 2});
  // January 30th to March 2nd 1993, two messages a day.
  std::vector<DayFigures> three_months;
  for (DayNumber day = Day(1, 30, 1993); day <= Day(3, 2, 1993); ++day) three_months.push_back({day, 1, 2, 0});

  struct Case {
    const char* name;
    std::vector<DayFigures> days;
    TrafficGrain grain;
    std::vector<TrafficRow> rows;  // first, sessions, messages, duplicates
  };
  const Case cases[] = {
      {"no days", {}, TrafficGrain::kDay, {}},
      {"a day missing in between is a day of zeros",
       {{Day(3, 1, 1993), 1, 5, 1}, {Day(3, 3, 1993), 2, 7, 0}},
       TrafficGrain::kDay,
       {{Day(3, 1, 1993), 1, 5, 1}, {Day(3, 2, 1993), 0, 0, 0}, {Day(3, 3, 1993), 2, 7, 0}}},
      {"a day without a valid number is left out",
       {{-1, 9, 9, 9}, {Day(3, 1, 1993), 1, 5, 1}},
       TrafficGrain::kDay,
       {{Day(3, 1, 1993), 1, 5, 1}}},
      // Weeks begin on Monday: March 1st, 8th and 15th 1993. The first holds Wednesday to
      // Sunday, the last Monday and Tuesday.
      {"weeks, Monday to Sunday",
       two_weeks,
       TrafficGrain::kWeek,
       {{Day(3, 1, 1993), 5, 5, 3}, {Day(3, 8, 1993), 7, 7, 3}, {Day(3, 15, 1993), 2, 2, 1}}},
      {"months", three_months, TrafficGrain::kMonth,
       {{Day(1, 1, 1993), 2, 4, 0}, {Day(2, 1, 1993), 28, 56, 0}, {Day(3, 1, 1993), 2, 4, 0}}},
      {"months over the turn of a year",
       {{Day(12, 31, 1992), 1, 3, 1}, {Day(1, 1, 1993), 1, 4, 0}},
       TrafficGrain::kMonth,
       {{Day(12, 1, 1992), 1, 3, 1}, {Day(1, 1, 1993), 1, 4, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TrafficRow> rows = TrafficRows(c.days, c.grain);
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].first, c.rows[i].first) << i;
      EXPECT_EQ(rows[i].sessions, c.rows[i].sessions) << i;
      EXPECT_EQ(rows[i].messages, c.rows[i].messages) << i;
      EXPECT_EQ(rows[i].duplicates, c.rows[i].duplicates) << i;
    }
  }
}

TEST(HistoryPages, BarsScaleToTheBusiestRow) {
  struct Case {
    std::int32_t count, busiest;
    std::size_t full;
    bool half;
  };
  const Case cases[] = {
      {72, 72, 36, false},   // the busiest row: the whole width
      {36, 72, 18, false},   // half of it
      {1, 72, 0, true},      // a seventy-second: one half
      {1, 100000, 0, true},  // less than a half still shows one
      {3, 8, 13, true},      // 27 halves
      {5, 7, 25, true},      // 51.4 halves, rounded to 51
      {11, 16, 25, false},   // 49.5 halves, rounded up to 50: no half
      {2147483647, 2147483647, 36, false},
      {0, 10, 0, false},
      {-5, 10, 0, false},
      {5, 0, 0, false},
  };
  for (const Case& c : cases) {
    std::string want(c.full, '\xDB');
    if (c.half) want += '\xDD';
    EXPECT_EQ(TrafficBar(c.count, c.busiest), want) << c.count << " of " << c.busiest;
  }
}

TEST(HistoryPages, SmallHistoryInTheFileAndOnTheScreen) {
  const RunFigures figures = SmallBoard();
  PagesRun run(figures, RunOptions{});

  std::vector<std::string> expected = SectionStart(" Traffic per Day ",
                                                   G("@1F@··Messages·per·day,·@1E@03/01/93·-·03/03/93@1F@·(3·days)"),
                                                   G("@1A@··Day··········Messages····Dupes"));
  // 10 of the busiest 20: 18 of the 36 columns.
  expected.push_back(BoxRow(G("@1F@··03/01/93·Mon··@1E@·····10········1··@1A@") + Rep("█", 18)));
  expected.push_back(BoxRow(G("@1F@··03/02/93·Tue··@1E@······0········0··")));
  expected.push_back(BoxRow(G("@1F@··03/03/93·Wed··@1E@·····20········2··@1A@") + Rep("█", 36)));
  Append(expected, SectionEnd(PlainBottom()));

  Append(expected, SectionStart(" Busiest Areas ",
                                G("@1F@··The·areas·that·received·the·most·of·the·@1E@30@1F@·messages·processed"),
                                G("@1A@··No.·Messages···Share····Dupes··Area")));
  // Sorrel names no duplicates per area: "-".
  expected.push_back(BoxRow(G("@1F@···1.··@1E@·····30··100.0%········-··@1F@NETMAIL")));
  Append(expected, SectionEnd(ExpConferenceBoxBottom()));

  Append(expected, SectionStart(" Quiet Areas ",
                                G("@1E@··2@1F@·of·3·areas·of·the·list·received·no·messages"),
                                G("@1A@··Last·message···········Area")));
  // Never seen first, with the history's first day; then the one last seen in February.
  expected.push_back(BoxRow(G("@1F@··none·since·@1E@01/01/93····@1D@►@1F@·ECHO")));
  expected.push_back(BoxRow("@1E@  02/20/93" + std::string(15, ' ') + "@1F@QUIET"));
  Append(expected, SectionEnd(ExpConferenceBoxBottom()));
  ExpectFileLines(run.bytes, expected);

  // Every page of the file fits the caller's screen: at most 25 rows of at most 80 columns.
  for (const auto& page : FilePages(run.bytes)) {
    EXPECT_LE(page.size(), 25u);
    for (const std::string& line : page) EXPECT_LE(VisibleWidth(line), 80u) << line;
  }

  // On the screen: one wait per page, each over its section's window.
  const auto& waits = run.term.backend->waits();
  ASSERT_EQ(waits.size(), 3u);
  EXPECT_EQ(waits[0].RowText(5, 32, 48), " Traffic per Day ");
  EXPECT_EQ(RowAttrs(waits[0], 5, 32, 48), Attrs(0x2F, 17));
  EXPECT_EQ(waits[0].RowText(21, 62, 76), " Press any key ");
  EXPECT_EQ(waits[0].RowText(6, 4, 76), std::string(73, ' '));
  EXPECT_EQ(waits[0].RowText(7, 4, 51), "  Messages per day, 03/01/93 - 03/03/93 (3 days)");
  EXPECT_EQ(waits[0].RowText(8, 4, 35), "  Day          Messages    Dupes");
  EXPECT_EQ(RowAttrs(waits[0], 8, 4, 35), Attrs(0x1A, 32));
  EXPECT_EQ(waits[0].RowText(9, 4, 55), "  03/01/93 Mon       10        1  " + std::string(18, '\xDB'));
  EXPECT_EQ(RowAttrs(waits[0], 9, 4, 19), Attrs(0x1F, 16));
  EXPECT_EQ(RowAttrs(waits[0], 9, 20, 37), Attrs(0x1E, 18));
  EXPECT_EQ(RowAttrs(waits[0], 9, 38, 55), Attrs(0x1A, 18));
  EXPECT_EQ(waits[0].RowText(12, 4, 76), std::string(73, ' '));

  EXPECT_EQ(waits[1].RowText(5, 33, 47), " Busiest Areas ");
  // The passthrough legend in the bottom line, coloured as the listing's.
  EXPECT_EQ(waits[1].RowText(21, 26, 76), G("·►·denotes·passthrough·area·════════·Press·any·key·"));
  EXPECT_EQ(waits[1].at(27, 21).attr, 0x1D);
  EXPECT_EQ(RowAttrs(waits[1], 21, 28, 53), Attrs(0x1F, 26));
  EXPECT_EQ(waits[1].RowText(9, 4, 43), "   1.  " "     30" "  " "100.0%" "  " "      -" "  " "NETMAIL");

  EXPECT_EQ(waits[2].RowText(5, 34, 46), " Quiet Areas ");
  EXPECT_EQ(waits[2].RowText(9, 4, 34), "  none since 01/01/93    \x10 ECHO");
  EXPECT_EQ(waits[2].at(29, 9), (Cell{'\x10', 0x1D}));
  EXPECT_EQ(waits[2].RowText(10, 4, 33), "  02/20/93" + std::string(15, ' ') + "QUIET");
  // The last section's window stays; the closing notice takes it off with the others.
  ASSERT_TRUE(run.windows.history);
  EXPECT_TRUE(run.windows.history->displayed());
  ShowClosingNotice(*run.term.console, run.windows);
  EXPECT_FALSE(run.windows.history);
  EXPECT_EQ(run.term.screen().RowText(6, 1, 80), std::string(80, '\xB0'));  // the backdrop again
}

TEST(HistoryPages, WeeksAndMonthsForLongerPeriods) {
  struct Case {
    int span_days;
    std::string title;
    std::string heading;
    std::string first_row;  // the first row's label, on the screen
    std::size_t rows;
  };
  // From Monday, March 1st 1993.
  const Case cases[] = {
      {31, " Traffic per Day ", "  Day          Messages    Dupes", "  03/01/93 Mon", 31},
      {32, " Traffic per Week ", "  Week of      Messages    Dupes", "  03/01/93    ", 5},
      // March 1st to October 4th.
      {218, " Traffic per Month ", "  Month of     Messages    Dupes", "  03/01/93    ", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    RunFigures figures = SmallBoard();
    figures.history->days.clear();
    for (int i = 0; i < c.span_days; ++i) figures.history->days.push_back({Day(3, 1, 1993) + i, 1, 4, 0});
    PagesRun run(figures, Batch());
    const auto pages = FilePages(run.bytes);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages[0][6], BoxTop(c.title));
    // The rows, 11 to a page, on the traffic section's pages (those before the busiest areas).
    std::size_t rows = 0, traffic_pages = 0;
    for (const auto& page : pages) {
      if (page[6] != BoxTop(c.title)) break;
      ++traffic_pages;
      rows += page.size() - 9 - 5;  // the header and the box's top three, the close
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(traffic_pages, (c.rows + 10) / 11);
    // Batch text: the caption and the heading once, then every row.
    const std::string text = run.term.backend->text();
    EXPECT_NE(text.find(c.heading + "\r\n" + c.first_row), std::string::npos) << text;
  }
}

TEST(HistoryPages, BusiestAreas) {
  // Twelve areas with 10, 20, ... messages, AREA05 and AREA09 passthrough, and one the list
  // lacks with as many as the busiest of the list.
  auto board = [](bool duplicates_known) {
    RunFigures figures;
    figures.areas.Clear();
    std::vector<AreaDefinition> list;
    for (int n = 1; n <= 12; ++n) {
      char tag[16];
      std::snprintf(tag, sizeof tag, "AREA%02d", n);
      list.push_back({tag, n == 5 || n == 9});
    }
    list.push_back({"SILENT", false});
    figures.areas.DefineAreas(list);
    for (int n = 1; n <= 12; ++n) figures.areas.SetTossed(n, 10 * n);
    figures.areas.AppendArea("UNLISTED", 120);
    figures.totals.tossed = 900;
    History history;
    history.days = {{Day(3, 1, 1993), 1, 900, 0}};
    history.areas.resize(14);
    for (int n = 1; n <= 14; ++n) history.areas[static_cast<std::size_t>(n - 1)].duplicates = n;
    history.area_duplicates_known = duplicates_known;
    figures.history = history;
    return figures;
  };
  struct Case {
    const char* name;
    bool duplicates_known;
    bool hide_passthrough;
    std::vector<int> slots;
    std::string first_row;
  };
  const Case cases[] = {
      // 120 in slot 12 and in the unlisted slot 14: slot order among equals.
      {"ten of thirteen", true, false, {12, 14, 11, 10, 9, 8, 7, 6, 5, 4},
       G("@1F@···1.··@1E@····120···13.3%·······12··@1F@AREA12")},
      {"no duplicates per area", false, false, {12, 14, 11, 10, 9, 8, 7, 6, 5, 4},
       G("@1F@···1.··@1E@····120···13.3%········-··@1F@AREA12")},
      {"without passthrough areas", true, true, {12, 14, 11, 10, 8, 7, 6, 4, 3, 2},
       G("@1F@···1.··@1E@····120···13.3%·······12··@1F@AREA12")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunFigures figures = board(c.duplicates_known);
    EXPECT_EQ(BusiestSlots(figures.areas, c.hide_passthrough), c.slots);
    RunOptions options = Batch();
    options.hide_passthrough = c.hide_passthrough;
    PagesRun run(figures, options);
    const auto pages = FilePages(run.bytes);
    ASSERT_GE(pages.size(), 2u);
    const auto& busiest = pages[1];
    ASSERT_EQ(busiest[6], BoxTop(" Busiest Areas "));
    ASSERT_EQ(busiest.size(), 9u + 10u + 5u);
    EXPECT_EQ(busiest[9], BoxRow(c.first_row));
    // The ninth, AREA05 (50 messages, 5.6 %), a passthrough area, when it is shown.
    if (!c.hide_passthrough) {
      EXPECT_EQ(busiest[17], BoxRow(G("@1F@···9.··@1E@·····50····5.6%········") +
                                    (c.duplicates_known ? "5" : "-") + G("··@1D@►@1F@·AREA05")));
    }
    EXPECT_EQ(busiest.back(), "   @0F@@PAUSE@");
    EXPECT_EQ(busiest[busiest.size() - 4], c.hide_passthrough ? PlainBottom() : ExpConferenceBoxBottom());
  }

  // No area with messages: the note alone.
  RunFigures empty = board(true);
  for (int n = 1; n <= 14; ++n) empty.areas.SetTossed(n, 0);
  PagesRun run(empty, Batch());
  const auto pages = FilePages(run.bytes);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(pages[1][7], BoxRow(G("@1F@··No·area·received·messages·in·the·period.")));
  EXPECT_EQ(pages[1].size(), 9u + 5u);
}

TEST(HistoryPages, QuietAreasTheLongestSilentFirst) {
  RunFigures figures;
  figures.areas.Clear();
  figures.areas.DefineAreas({{"A", false}, {"B", true}, {"C", false}, {"D", false}, {"E", false}, {"F", true}});
  figures.areas.SetTossed(4, 3);          // D received messages: not quiet
  figures.areas.AppendArea("LOGONLY", 0);  // not an area of the list
  History history;
  history.areas.resize(7);
  history.areas[0].last_day = Day(2, 20, 1993);  // A
  history.areas[1].last_day = -1;                // B: never
  history.areas[2].last_day = Day(1, 5, 1993);   // C
  history.areas[4].last_day = Day(2, 20, 1993);  // E, the same day as A
  history.areas[5].last_day = -1;                // F: never
  EXPECT_EQ(QuietSlots(figures.areas, history, false), (std::vector<int>{2, 6, 3, 1, 5}));
  EXPECT_EQ(QuietSlots(figures.areas, history, true), (std::vector<int>{3, 1, 5}));

  // Without a dated session in the whole history there is no first day to name.
  figures.history = history;
  figures.history->history_first = -1;
  PagesRun run(figures, Batch());
  const auto pages = FilePages(run.bytes);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0][7], BoxRow(G("@1F@··No·dated·session·in·the·period.")));
  const auto& quiet = pages[2];
  EXPECT_EQ(quiet[7], BoxRow(G("@1E@··5@1F@·of·6·areas·of·the·list·received·no·messages")));
  EXPECT_EQ(quiet[9], BoxRow("@1F@  none" + std::string(19, ' ') + G("@1D@►@1F@·B")));
  EXPECT_EQ(quiet[11], BoxRow("@1E@  01/05/93" + std::string(15, ' ') + "@1F@C"));

  // Every area of the list received messages.
  for (int slot = 1; slot <= 6; ++slot) figures.areas.SetTossed(slot, 1);
  PagesRun busy(figures, Batch());
  const auto busy_pages = FilePages(busy.bytes);
  ASSERT_EQ(busy_pages.size(), 3u);
  EXPECT_EQ(busy_pages[2][7], BoxRow(G("@1F@··Every·area·of·the·list·received·messages·in·the·period.")));
}

TEST(HistoryPages, FiveHundredQuietAreasArePaged) {
  RunFigures figures;
  figures.areas.Clear();
  std::vector<AreaDefinition> list;
  for (int n = 1; n <= 500; ++n) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "ECHO%03d", n);
    list.push_back({tag, false});
  }
  figures.areas.DefineAreas(list);
  History history;
  history.days = {{Day(3, 1, 1993), 1, 0, 0}};
  history.history_first = Day(1, 1, 1993);
  history.areas.resize(500);
  // Last seen on days that run backwards with the slots: the last slot is the longest silent.
  for (int n = 1; n <= 500; ++n) history.areas[static_cast<std::size_t>(n - 1)].last_day = Day(1, 1, 1993) + 1000 - n;
  figures.history = history;

  for (const bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "batch" : "with waits");
    RunOptions options;
    options.batch = batch;
    PagesRun run(figures, options);
    const auto pages = FilePages(run.bytes);
    // Traffic and busiest one page each; 500 quiet areas at 11 a page: 46 pages, the last of 5.
    ASSERT_EQ(pages.size(), 2u + 46u);
    for (std::size_t p = 2; p < pages.size(); ++p) {
      const auto& page = pages[p];
      // A full page fills the caller's 25 rows; the last holds 5 areas.
      EXPECT_EQ(page.size(), p + 1 == pages.size() ? 9u + 5u + 5u : 25u) << p;
      EXPECT_EQ(page[6], BoxTop(" Quiet Areas ")) << p;
      const std::vector<std::string> close(page.end() - 5, page.end());
      EXPECT_EQ(close, p + 1 == pages.size() ? SectionEnd(ExpConferenceBoxBottom()) : SectionBreak(ExpConferenceBoxBottom()))
          << p;
    }
    EXPECT_EQ(pages[2][9], BoxRow("@1E@  05/16/94" + std::string(15, ' ') + "@1F@ECHO500"));
    EXPECT_EQ(pages.back()[9 + 4], BoxRow("@1E@  09/27/95" + std::string(15, ' ') + "@1F@ECHO001"));
    EXPECT_EQ(pages.back()[9 + 5], ExpConferenceBoxBlank());

    const auto& waits = run.term.backend->waits();
    if (batch) {
      EXPECT_TRUE(waits.empty());
      // The text runs on: the caption once, every area once.
      const std::string text = run.term.backend->text();
      std::size_t captions = 0;
      for (std::size_t at = text.find("areas of the list"); at != std::string::npos;
           at = text.find("areas of the list", at + 1))
        ++captions;
      EXPECT_EQ(captions, 1u);
      EXPECT_NE(text.find("ECHO500"), std::string::npos);
      EXPECT_NE(text.find("ECHO001"), std::string::npos);
    } else {
      ASSERT_EQ(waits.size(), 48u);
      // Each page of quiet areas starts below the caption and the heading.
      EXPECT_EQ(waits[3].RowText(7, 4, 54), "  500 of 500 areas of the list received no messages");
      EXPECT_EQ(waits[3].RowText(9, 4, 35), "  05/27/94" + std::string(15, ' ') + "ECHO489");
      EXPECT_EQ(waits.back().RowText(13, 4, 35), "  09/27/95" + std::string(15, ' ') + "ECHO001");
      EXPECT_EQ(waits.back().RowText(14, 4, 76), std::string(73, ' '));
    }
  }
}

TEST(HistoryPages, SwitchesAndMissingHistory) {
  const RunFigures figures = SmallBoard();
  {
    // "/S" leaves the history out with the listing; a run without history has none.
    RunOptions summary_only;
    summary_only.summary_only = true;
    RunFigures without = figures;
    without.history.reset();
    for (const auto& [name, f, options] : {std::tuple{"/S", figures, summary_only}, std::tuple{"no history", without, RunOptions{}}}) {
      PagesRun run(f, options);
      EXPECT_EQ(run.bytes, "") << name;
      EXPECT_TRUE(run.term.backend->waits().empty()) << name;
      EXPECT_EQ(run.term.screen().RowText(5, 1, 80), std::string(80, '\xB0')) << name;
    }
  }
  {
    // "/A" keeps them, as they are without it.
    RunOptions conference_only;
    conference_only.conference_only = true;
    PagesRun with_a(figures, conference_only);
    PagesRun plain(figures, RunOptions{});
    EXPECT_EQ(with_a.bytes, plain.bytes);
    EXPECT_EQ(with_a.term.backend->waits().size(), 3u);
  }
  {
    // "/P": the passthrough area is neither quiet nor listed, the windows' prompt is " Press
    // any key " and the boxes end without the legend.
    RunOptions hide;
    hide.hide_passthrough = true;
    PagesRun run(figures, hide);
    const auto pages = FilePages(run.bytes);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[2][7], BoxRow(G("@1E@··1@1F@·of·2·areas·of·the·list·received·no·messages")));
    EXPECT_EQ(pages[2][9], BoxRow("@1E@  02/20/93" + std::string(15, ' ') + "@1F@QUIET"));
    EXPECT_EQ(pages[2][10], ExpConferenceBoxBlank());
    EXPECT_EQ(pages[2][11], PlainBottom());
    const auto& waits = run.term.backend->waits();
    ASSERT_EQ(waits.size(), 3u);
    EXPECT_EQ(waits[2].RowText(21, 62, 76), " Press any key ");
    EXPECT_EQ(waits[2].RowText(21, 4, 61), std::string(58, '\xCD'));
    EXPECT_EQ(RowAttrs(waits[2], 21, 4, 61), Attrs(0x1A, 58));
  }
}

}  // namespace
}  // namespace varnex
