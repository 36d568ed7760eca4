#include "report/activity_summary.h"

#include <gtest/gtest.h>

#include "common/blank_marks.h"
#include "expected_lines.h"
#include "report/window_set.h"
#include "report_fixture.h"

namespace varnex {
namespace {

using namespace varnex::testing;

TEST(ActivitySummary, NumberTexts) {
  struct Count {
    std::int32_t value;
    const char* text;
  };
  const Count counts[] = {
      {0, "·····0"}, {1234, "··1234"}, {999999, "999999"}, {1000000, "******"}, {-5, "····-5"},
  };
  for (const Count& c : counts) EXPECT_EQ(FormatCount(c.value), Blanks(c.text)) << c.value;

  struct Percent {
    std::int32_t duplicates, tossed;
    const char* text;
  };
  const Percent percents[] = {
      {45, 1234, "··3.65"},   // 3.6466
      {0, 1234, "··0.00"},
      {0, 0, "··0.00"},       // nothing processed
      {7, 0, "··0.00"},       // duplicates but nothing processed: still no share to show
      {1500, 1000, "150.00"},  // more duplicates than messages processed
      {9999, 1000, "999.90"},
      {10, 1, "***.**"},       // 1000 %
      {20000, 100, "***.**"},
  };
  for (const Percent& p : percents)
    EXPECT_EQ(DuplicatePercentText(p.duplicates, p.tossed), Blanks(p.text)) << p.duplicates << "/" << p.tossed;
}

TEST(ActivitySummary, DateRangeDropsTheCentury) {
  struct Case {
    const char* first;
    const char* last;
    const char* range;
  };
  const Case cases[] = {
      {"03/01/1991", "03/15/1991", "03/01/91·-·03/15/91"},
      {"", "", "·-·"},
      {"3/1/91", "3/2/91", "3/1/91·-·3/2/91"},  // shorter than 7: nothing lost
      {"03/1/91", "3/12/91", "03/1/9·-·3/12/9"},  // exactly 7: the 7th goes
      {"12/31/1990", "01/01/1991", "12/31/90·-·01/01/91"},
  };
  for (const Case& c : cases) EXPECT_EQ(DateRangeText(c.first, c.last), Blanks(c.range)) << c.first;
}

RunTotals Totals(std::int32_t tossed, std::int32_t duplicates, std::string_view first, std::string_view last) {
  RunTotals totals;
  totals.sessions = 3;
  totals.tossed = tossed;
  totals.netmail = 5;
  totals.extracted = 17;
  totals.duplicates = duplicates;
  totals.first_date = first;
  totals.last_date = last;
  return totals;
}

// Runs the summary on a fresh console over the shaded backdrop and returns the lines it
// appended to the display file (the opening lines left out).
struct SummaryRun {
  explicit SummaryRun(const RunTotals& totals, bool batch = false, std::string_view keys_before = {}) {
    Console& console = *term.console;
    console.set_batch(batch);
    console.FillRegion(1, 2, 80, 24, 176, 0x07);
    windows = CreateWindows(console);
    term.backend->PushKeys(keys_before);
    RunFigures figures;
    figures.totals = totals;
    figures.areas.Clear();
    ConfigBlock config = Config();
    config.RunCount = 2;
    lines = SplitLines(AppendedToDisplayFile([&](DisplayFile& file) {
      WriteActivitySummary(console, *windows.summary, file, figures, config);
    }));
  }
  TestConsole term;
  WindowSet windows;
  std::vector<std::string> lines;
};

TEST(ActivitySummary, DaysLine) {
  const std::string start = G("···@1A@║···@1E@·");
  const std::string text = G("@1F@···-···days of activity in the log.@1E@·(");
  const std::string end = G("@1E@).····@1A@║@0F@");
  struct Case {
    const char* name;
    const char* first;
    const char* last;
    std::string line;
    std::size_t width;
  };
  const Case cases[] = {
      // Sessions on one day span no whole day; that shows as one day.
      {"one day", "03/12/1991", "03/12/1991", start + G("·····1") + text + "03/12/91 - 03/12/91" + end, 77},
      {"two days", "03/12/1991", "03/13/1991", start + G("·····1") + text + "03/12/91 - 03/13/91" + end, 77},
      {"64 days", "01/15/1991", "03/20/1991", start + G("····64") + text + "01/15/91 - 03/20/91" + end, 77},
      // Dates that are not mm/dd/yyyy count no days; the short texts make a narrower line.
      {"short dates", "3/1/91", "3/2/91", start + G("·····1") + text + "3/1/91 - 3/2/91" + end, 73},
      {"no session", "", "", start + G("·····1") + text + " - " + end, 61},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SummaryRun run(Totals(1234, 45, c.first, c.last), true);
    ASSERT_GE(run.lines.size(), 9u);
    EXPECT_EQ(run.lines[8], c.line);
    EXPECT_EQ(VisibleWidth(c.line), c.width);
  }
}

TEST(ActivitySummary, FiguresTooLargeShowStarsAndKeepTheWidth) {
  RunTotals totals = Totals(10, 100, "03/01/1991", "03/15/1991");  // 1000 % duplicates
  totals.netmail = 12345678;
  SummaryRun run(totals, true);
  ASSERT_EQ(run.lines.size(), 15u);  // nine figure lines, the five closing lines, the end
  const std::string start = G("···@1A@║···@1E@·");
  const std::string end = G("@1A@║@0F@");
  EXPECT_EQ(run.lines[1], start + G("******@1F@···-···Netmail messages tossed into Kestrel!") + Rep("·", 18) + end);
  EXPECT_EQ(run.lines[4],
            start + G("***.**@1F@···-···percent of incoming messages that were duplicated.") + Rep("·", 5) + end);
  EXPECT_EQ(VisibleWidth(run.lines[1]), 77u);
  EXPECT_EQ(VisibleWidth(run.lines[4]), 77u);
  // The page ends with the box's bottom, a pause for the caller and a cleared screen.
  const std::vector<std::string> tail(run.lines.begin() + 9, run.lines.end() - 1);
  EXPECT_EQ(tail, ExpectedSummaryClose());
  EXPECT_EQ(run.lines.back(), "");
}

TEST(ActivitySummary, ScreenAfterTheFigures) {
  SummaryRun run(Totals(1234, 45, "03/01/1991", "03/15/1991"));
  const Screen& screen = run.term.screen();

  // Interior columns 8 to 72: an empty row 7, the eight figure lines on rows 8 to 15, the days
  // line on row 16, each a blank and the number in yellow, then white text, all on blue.
  struct Row {
    int row;
    const char* text;
  };
  const Row rows[] = {
      {7, ""},
      {8, "···1234 - messages processed by Sorrel!"},
      {9, "······5 - Netmail messages tossed into Kestrel!."},
      {10, "·····17 - messages extracted from your Kestrel! DataBase."},
      {11, "·····45 - duplicate messages nuked by Sorrel!."},
      {12, "···3.65 - percent of incoming messages that were duplicates."},
      {13, "······3 - number of Sorrel! sessions recorded in this log."},
      {14, "······0 - number of Areas defined in the AREAS.BBS file."},
      {15, "······2 - number of times VARNEX! has been executed."},
      {16, "·····14 - day(s) of activity in the log. (03/01/91 - 03/15/91)."},
      {17, ""},
      {18, ""},
  };
  for (const Row& r : rows) {
    std::string expected = Blanks(r.text);
    expected.resize(65, ' ');
    EXPECT_EQ(screen.RowText(r.row, 8, 72), expected) << "row " << r.row;
    if (r.row >= 8 && r.row <= 15) {
      EXPECT_EQ(RowAttrs(screen, r.row, 8, 14), Attrs(0x1E, 7)) << "row " << r.row;
      EXPECT_EQ(RowAttrs(screen, r.row, 15, 72), Attrs(0x1F, 58)) << "row " << r.row;
    }
  }
  EXPECT_EQ(RowAttrs(screen, 7, 8, 72), Attrs(0x1F, 65));
  // The days line: the date range in yellow between white brackets.
  EXPECT_EQ(RowAttrs(screen, 16, 8, 14), Attrs(0x1E, 7));
  EXPECT_EQ(RowAttrs(screen, 16, 15, 49), Attrs(0x1F, 35));
  EXPECT_EQ(RowAttrs(screen, 16, 50, 68), Attrs(0x1E, 19));
  EXPECT_EQ(RowAttrs(screen, 16, 69, 72), Attrs(0x1F, 4));

  // The frame with its title and the bottom header.
  EXPECT_EQ(screen.at(7, 6), (Cell{'\xC9', 0x1A}));
  EXPECT_EQ(screen.at(73, 19), (Cell{'\xBC', 0x1A}));
  EXPECT_EQ(screen.RowText(6, 31, 48), " Activity Summary ");
  EXPECT_EQ(RowAttrs(screen, 6, 31, 48), Attrs(0x2F, 18));
  EXPECT_EQ(screen.RowText(19, 58, 72), " Press any key ");
  EXPECT_EQ(RowAttrs(screen, 19, 58, 72), Attrs(0x2F, 15));
  EXPECT_EQ(screen.at(57, 19), (Cell{'\xCD', 0x1A}));
  // The shadow darkens the backdrop two columns right of the frame and one row below it.
  EXPECT_EQ(screen.at(74, 7), (Cell{'\xB0', 0x08}));
  EXPECT_EQ(screen.at(75, 19), (Cell{'\xB0', 0x08}));
  EXPECT_EQ(screen.at(9, 20), (Cell{'\xB0', 0x08}));
  EXPECT_EQ(screen.at(74, 6), (Cell{'\xB0', 0x07}));
  EXPECT_EQ(screen.at(8, 20), (Cell{'\xB0', 0x07}));

  // The window opened with its animation, one millisecond a step.
  EXPECT_EQ(run.term.backend->sleeps(), std::vector<std::uint16_t>(17, 1));
  EXPECT_EQ(run.term.console->cursor_shape(), CursorShape::Hidden);
}

TEST(ActivitySummary, WaitsForAKeyUnlessInBatchMode) {
  // A key pressed before the summary is shown does not skip it.
  SummaryRun waiting(Totals(1234, 45, "03/01/1991", "03/15/1991"), false, "x");
  ASSERT_EQ(waiting.term.backend->waits().size(), 1u);
  // The wait comes once every figure is on the screen, and leaves the key for the driver.
  EXPECT_EQ(waiting.term.backend->waits()[0].RowText(16, 8, 19), "     14 - da");
  EXPECT_TRUE(waiting.term.console->KeyWaiting());

  SummaryRun batch(Totals(1234, 45, "03/01/1991", "03/15/1991"), true, "x");
  EXPECT_TRUE(batch.term.backend->waits().empty());
  EXPECT_EQ(batch.term.backend->keys_left(), 0u);  // the keyboard is still emptied
  // No " Press any key " in the bottom frame line.
  const Screen& screen = batch.term.screen();
  EXPECT_EQ(screen.RowText(19, 8, 72), std::string(65, '\xCD'));
  EXPECT_EQ(RowAttrs(screen, 19, 8, 72), Attrs(0x1A, 65));
}

}  // namespace
}  // namespace varnex
