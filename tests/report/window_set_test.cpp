#include "report/window_set.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/blank_marks.h"
#include "files/io_error.h"
#include "report_fixture.h"
#include "screen/program_end.h"

namespace varnex {
namespace {

using namespace varnex::testing;

// The driver's backdrop: rows 2 to 24 shaded in light grey on black.
void Backdrop(Console& console) { console.FillRegion(1, 2, 80, 24, 176, 0x07); }

TEST(WindowSet, CreatesTheFiveWindowsOfTheReport) {
  TestConsole term;
  WindowSet windows = CreateWindows(*term.console);
  struct Case {
    const char* name;
    const ScreenWindow* window;
    Rect interior, frame;
  };
  const Case cases[] = {
      {"check", windows.check.get(), {5, 5, 75, 24}, {4, 4, 76, 25}},
      {"summary", windows.summary.get(), {8, 7, 72, 18}, {7, 6, 73, 19}},
      {"conference", windows.conference.get(), {4, 6, 76, 20}, {3, 5, 77, 21}},
      {"notice", windows.notice.get(), {8, 12, 72, 17}, {7, 11, 73, 18}},
      {"progress", windows.progress.get(), {10, 12, 70, 14}, {9, 11, 71, 15}},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.window, nullptr) << c.name;
    EXPECT_EQ(c.window->interior(), c.interior) << c.name;
    EXPECT_EQ(c.window->frame(), c.frame) << c.name;
    EXPECT_FALSE(c.window->displayed()) << c.name;
  }
  EXPECT_EQ(term.backend->text(), "");
}

// Every terminal gives the console a screen of 25 rows; a screen model of fewer (here a test
// console's) fails the check window, with the one line and nothing more.
TEST(WindowSet, AScreenTooSmallEndsTheProgramWithAMessage) {
  TestConsole term(24);  // the first window's frame needs row 25
  try {
    CreateWindows(*term.console);
    ADD_FAILURE() << "the windows were created on 24 rows";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 0);
  }
  const std::string text = term.backend->text();
  EXPECT_EQ(text, "Failed to initialize window!\r\n");
}

TEST(TitleScreen, TitleBoxAndStatusBar) {
  struct Case {
    const char* name;
    std::string bbs_name, bbs_phone;
    std::string row24;
    int name_end, phone_end;  // last columns of the red and of the black part
  };
  const std::string name45 = "THE VERY LONG NAMED BULLETIN BOARD SYSTEM #45";
  const std::string phone16 = "+1-555-010-01999";
  const Case cases[] = {
      {"45 and 16 characters", name45, phone16, G("······") + name45 + G("···") + phone16 + Rep("█", 10), 51, 70},
      {"empty", "", "", G("·········") + Rep("█", 71), 6, 9},
      {"defaults", "OAKDALE BBS", "1-555-010-0199", G("······OAKDALE·BBS···1-555-010-0199") + Rep("█", 46), 17, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.row24.size(), 80u);
    TestConsole term;
    Console& console = *term.console;
    Backdrop(console);
    ConfigBlock config = Config();
    config.BbsName.assign(c.bbs_name);
    config.BbsPhone.assign(c.bbs_phone);
    ShowTitleScreen(console, config);
    const Screen& screen = term.screen();

    EXPECT_EQ(screen.RowText(1), G("┌") + Rep("─", 78) + G("┐"));
    // The ownership notice in a field of 32 columns: 25 characters and 7 blanks.
    EXPECT_EQ(screen.RowText(2),
              G("│·VARNEX·(c)·The·VARNEX·developers·······  Sorrel Log Analyzer - v1.0 <BETA>···│"));
    EXPECT_EQ(screen.RowText(3), G("└") + Rep("─", 78) + G("┘"));
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(RowAttrs(screen, row, 1, 80), Attrs(0x31, 80)) << row;

    EXPECT_EQ(screen.RowText(24), c.row24);
    EXPECT_EQ(RowAttrs(screen, 24, 1, c.name_end), Attrs(0x74, static_cast<std::size_t>(c.name_end)));
    EXPECT_EQ(RowAttrs(screen, 24, c.name_end + 1, c.phone_end),
              Attrs(0x70, static_cast<std::size_t>(c.phone_end - c.name_end)));
    EXPECT_EQ(RowAttrs(screen, 24, c.phone_end + 1, 80), Attrs(0x77, static_cast<std::size_t>(80 - c.phone_end)));

    // The backdrop between stays, and so does the last row.
    EXPECT_EQ(screen.RowText(4), Rep("░", 80));
    EXPECT_EQ(RowAttrs(screen, 23, 1, 80), Attrs(0x07, 80));
    EXPECT_EQ(screen.RowText(25), std::string(80, ' '));
  }
}

TEST(ReportWindow, FrameHeadersShadowAndBodyInColourAndMonochrome) {
  struct Case {
    bool monochrome;
    TextAttr frame, header, shadow, body;
  };
  const Case cases[] = {
      {false, 0x1A, 0x2F, 0x08, 0x1F},
      {true, 0x0F, 0x0F, 0x70, 0x0F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.monochrome ? "monochrome" : "colour");
    TestConsole term(25, c.monochrome);
    Console& console = *term.console;
    Backdrop(console);
    auto window = ScreenWindow::Create(console, 8, 12, 72, 17, StandardColours(), Framed | ClearOnDisplay | KeepContents);
    ASSERT_NE(window, nullptr);
    PrepareReportWindow(*window, " Title ", " Bottom ");
    DisplayWindow(*window);
    console.Write("x");
    const Screen& screen = term.screen();

    // Double lines all round.
    EXPECT_EQ(screen.at(7, 11), (Cell{'\xC9', c.frame}));
    EXPECT_EQ(screen.at(7, 18), (Cell{'\xC8', c.frame}));
    EXPECT_EQ(screen.at(73, 11), (Cell{'\xBB', c.frame}));
    EXPECT_EQ(screen.at(73, 18), (Cell{'\xBC', c.frame}));
    EXPECT_EQ(screen.at(20, 11), (Cell{'\xCD', c.frame}));
    EXPECT_EQ(screen.at(20, 18), (Cell{'\xCD', c.frame}));
    EXPECT_EQ(screen.at(7, 14), (Cell{'\xBA', c.frame}));
    EXPECT_EQ(screen.at(73, 14), (Cell{'\xBA', c.frame}));
    // The title centred in the top line (columns 8 to 72 between the corners), the bottom
    // header ending left of the bottom right corner.
    EXPECT_EQ(screen.RowText(11, 37, 43), " Title ");
    EXPECT_EQ(RowAttrs(screen, 11, 37, 43), Attrs(c.header, 7));
    EXPECT_EQ(screen.RowText(18, 65, 72), " Bottom ");
    EXPECT_EQ(RowAttrs(screen, 18, 65, 72), Attrs(c.header, 8));
    // The shadow: two columns right, one row below, characters kept.
    EXPECT_EQ(screen.at(74, 12), (Cell{'\xB0', c.shadow}));
    EXPECT_EQ(screen.at(75, 18), (Cell{'\xB0', c.shadow}));
    EXPECT_EQ(screen.at(9, 19), (Cell{'\xB0', c.shadow}));
    EXPECT_EQ(screen.at(75, 19), (Cell{'\xB0', c.shadow}));
    // Body and console output into it.
    EXPECT_EQ(screen.at(8, 12), (Cell{'x', c.body}));
    EXPECT_EQ(screen.at(72, 17), (Cell{' ', c.body}));
  }
}

// The closing notice after a run: the conference window displayed, or never shown (/S).
struct NoticeRun {
  NoticeRun(bool batch, bool listing_shown, std::string_view keys_before) {
    Console& console = *term.console;
    console.set_batch(batch);
    Backdrop(console);
    windows = CreateWindows(console);
    if (listing_shown) {
      PrepareReportWindow(*windows.conference, " Conference Activity Summary ", std::nullopt);
      DisplayWindow(*windows.conference);
    }
    term.backend->PushKeys(keys_before);
    ShowClosingNotice(console, windows);
  }
  TestConsole term;
  WindowSet windows;
};

// The three notice lines, each centred in 64 columns, in interior columns 8 to 72.
const char* const kNoticeRows[] = {
    "·· This is a PREVIEW beta version of VARNEX. As the Sorrel log···",
    "··· evolves in the next couple of months VARNEX will provide·····",
    "····· much more useful details of Sorrel's log statistics.·······",
};

TEST(ClosingNotice, ThreeCentredYellowLinesInTheNoticeWindow) {
  NoticeRun run(false, true, "k");  // a key pressed during the run does not end the notice
  const Screen& screen = run.term.screen();

  EXPECT_EQ(run.windows.conference, nullptr);
  // Where the conference window stood outside the notice, the backdrop is back.
  EXPECT_EQ(screen.at(3, 5), (Cell{'\xB0', 0x07}));
  EXPECT_EQ(screen.at(78, 6), (Cell{'\xB0', 0x07}));

  EXPECT_EQ(screen.RowText(11, 30, 49), " VARNEX v1.0 <beta> ");
  EXPECT_EQ(RowAttrs(screen, 11, 30, 49), Attrs(0x2F, 20));
  EXPECT_EQ(screen.RowText(18, 58, 72), " Press any key ");
  EXPECT_EQ(RowAttrs(screen, 18, 58, 72), Attrs(0x2F, 15));

  EXPECT_EQ(screen.RowText(12, 8, 72), std::string(65, ' '));
  for (int i = 0; i < 3; ++i) {
    const int row = 13 + i;
    EXPECT_EQ(screen.RowText(row, 8, 72), Blanks(kNoticeRows[i])) << row;
    EXPECT_EQ(RowAttrs(screen, row, 8, 71), Attrs(0x1E, 64)) << row;
    EXPECT_EQ(screen.at(72, row).attr, 0x1F) << row;
  }
  EXPECT_EQ(screen.RowText(16, 8, 72), std::string(65, ' '));
  EXPECT_EQ(screen.RowText(17, 8, 72), std::string(65, ' '));

  // One wait, with the notice on the screen; its key is left for the driver.
  const auto& waits = run.term.backend->waits();
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(waits[0].RowText(13, 8, 72), Blanks(kNoticeRows[0]));
  EXPECT_TRUE(run.term.console->KeyWaiting());
  EXPECT_EQ(run.term.console->cursor_shape(), CursorShape::Normal);
  EXPECT_EQ(run.term.console->cursor_column(), 1);
  EXPECT_EQ(run.term.console->cursor_row(), 24);
}

TEST(ClosingNotice, BatchModeNeitherWaitsNorShowsPressAnyKey) {
  NoticeRun run(true, false, "k");
  const Screen& screen = run.term.screen();
  EXPECT_TRUE(run.term.backend->waits().empty());
  EXPECT_EQ(run.term.backend->keys_left(), 0u);
  EXPECT_EQ(screen.RowText(18, 8, 72), std::string(65, '\xCD'));
  EXPECT_EQ(RowAttrs(screen, 18, 8, 72), Attrs(0x1A, 65));
  EXPECT_EQ(screen.RowText(13, 8, 72), Blanks(kNoticeRows[0]));
  // The listing was skipped: its window goes without changing the screen.
  EXPECT_EQ(run.windows.conference, nullptr);
  EXPECT_EQ(screen.at(3, 5), (Cell{'\xB0', 0x07}));
  EXPECT_TRUE(run.windows.notice->displayed());
}

}  // namespace
}  // namespace varnex
