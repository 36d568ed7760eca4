// VARNEX on terminals of every size and kind: a smaller one shows the top left part of the
// 80 by 25 screen that fits, a larger one the screen at its top left and nothing outside it;
// a terminal that cannot place the cursor (TERM=dumb, empty or not set) gets the plain text
// that output without a terminal gets, and the waits for keys stay.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board_terminal.h"
#include "common/ansi_terminal.h"
#include "common/pty_session.h"

namespace varnex::testing {
namespace {

bool Contains(const std::string& haystack, std::string_view needle) {
  return haystack.find(needle) != std::string::npos;
}

// One run of the sample board on a terminal of this size, every wait answered.
struct TerminalRun {
  int exit_code = -1;
  int keys = 0;
  std::string sent;                 // every byte the terminal received
  std::vector<std::size_t> waits;   // how much of sent had come at each wait
  std::string display_file;
  int run_count = 0;
};

TerminalRun RunOnTerminal(int columns, int rows, const std::vector<std::string>& arguments = {},
                          const std::vector<std::string>& env = {}) {
  TerminalRun run;
  Board board;
  WriteSampleBoard(board);
  PtySession pty(columns, rows);
  if (!pty.ok()) return run;
  pty.Start([&] { return ExecVarnex(board, arguments, env); });
  run.keys = AnswerEveryWait(pty, run.sent, " ", std::chrono::seconds(60), &run.waits);
  run.exit_code = pty.Wait();
  run.display_file = board.Exists("VARNEX.BBS") ? board.Read("VARNEX.BBS") : "";
  run.run_count = board.RunCount();
  return run;
}

// The terminal as it was at a wait of the run.
AnsiTerminal AtWait(const TerminalRun& run, std::size_t wait, int columns, int rows) {
  AnsiTerminal terminal(columns, rows);
  terminal.Feed(std::string_view(run.sent).substr(0, run.waits.at(wait)));
  return terminal;
}

std::string Faults(const AnsiTerminal& terminal) {
  std::string all;
  for (const std::string& fault : terminal.faults()) all += fault + "\n";
  return all;
}

// The whole run on terminals smaller and larger than the screen: it runs as on 80 by 25 (the
// same waits, the same display file, counted once), and at every wait the terminal shows
// exactly the cells of the 80 by 25 run that fit. Nothing is ever written beyond the smaller
// of the two sizes, nothing wraps, and no erase or scroll leaves colours anywhere: outside the
// 80 by 25 screen a larger terminal stays blank in its own colours.
TEST(TerminalSize, EverySizeShowsThePartOfTheScreenThatFits) {
  const TerminalRun standard = RunOnTerminal(80, 25);
  ASSERT_EQ(standard.exit_code, 0) << standard.sent;
  ASSERT_EQ(standard.keys, 4);  // summary, two pages of listing, closing notice
  ASSERT_FALSE(standard.display_file.empty());

  // The smallest still shows a change at every wait, by which the test sees that wait.
  const struct {
    int columns, rows;
  } sizes[] = {
      {80, 25}, {79, 25}, {80, 24}, {60, 20}, {40, 12}, {30, 10}, {132, 50}, {81, 26}, {100, 25}, {80, 43},
  };
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    const TerminalRun run = RunOnTerminal(size.columns, size.rows);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_FALSE(Contains(run.sent, "Failed to initialize window!"));
    ASSERT_EQ(run.keys, standard.keys);
    EXPECT_EQ(run.display_file, standard.display_file);
    EXPECT_EQ(run.run_count, standard.run_count);

    const int shown_columns = std::min(size.columns, 80);
    const int shown_rows = std::min(size.rows, 25);
    AnsiTerminal whole(size.columns, size.rows);
    whole.Feed(run.sent);
    EXPECT_EQ(Faults(whole), "");
    EXPECT_LE(whole.highest_column_written(), shown_columns);
    EXPECT_LE(whole.highest_row_written(), shown_rows);
    EXPECT_TRUE(whole.cursor_shown()) << "the cursor given back";

    for (std::size_t wait = 0; wait < run.waits.size(); ++wait) {
      SCOPED_TRACE("wait " + std::to_string(wait + 1));
      const AnsiTerminal reference = AtWait(standard, wait, 80, 25);
      const AnsiTerminal terminal = AtWait(run, wait, size.columns, size.rows);
      int differing = 0, stray = 0;
      for (int row = 1; row <= size.rows; ++row) {
        for (int column = 1; column <= size.columns; ++column) {
          if (column <= 80 && row <= 25) {
            differing += terminal.at(column, row) != reference.at(column, row);
          } else {
            stray += terminal.at(column, row) != AnsiTerminal::Cell{};
          }
        }
      }
      EXPECT_EQ(differing, 0) << "row 1: " << terminal.RowText(1) << "\nrow " << shown_rows << ": "
                              << terminal.RowText(shown_rows);
      EXPECT_EQ(stray, 0) << "cells outside the 80 by 25 screen";
      EXPECT_EQ(terminal.at(1, 1).glyph, "┌");
      EXPECT_EQ(terminal.at(1, 1).attributes, reference.at(1, 1).attributes);
    }
  }
}

// With /D and no viewer installed, the display file is shown on the screen by the built-in
// viewer. On a terminal lower than the screen it pages by the terminal's rows, so that every
// wait's prompt stands on the terminal's bottom row, where it is seen.
TEST(TerminalSize, BuiltInViewerPagesByTheRowsThatAreSeen) {
  for (const int rows : {25, 20, 12}) {
    SCOPED_TRACE(std::to_string(rows) + " rows");
    const TerminalRun run = RunOnTerminal(80, rows, {"/D"});
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_GT(run.keys, 4) << "the viewer waits after the run's own four";
    for (std::size_t wait = 4; wait < run.waits.size(); ++wait) {
      const AnsiTerminal terminal = AtWait(run, wait, 80, rows);
      EXPECT_TRUE(Contains(terminal.RowText(rows), "q to quit")) << "wait " << wait + 1 << ": " << terminal.RowText(rows);
    }
    AnsiTerminal whole(80, rows);
    whole.Feed(run.sent);
    EXPECT_EQ(Faults(whole), "");
  }
}

// Plain text with no escape sequence at all where the terminal cannot place the cursor: the
// lines a run without a terminal writes, byte for byte (the terminal turns each line feed into
// CR LF), and the same waits, ended by keys typed on the terminal. NO_COLOR alone keeps the
// screen, drawn without colours.
TEST(TerminalSize, TerminalWithoutCursorAddressingGetsPlainText) {
  const std::string locale = "LC_ALL=C.UTF-8";
  struct Case {
    const char* what;
    std::vector<std::string> env;
    bool screen;
    bool colours;
  };
  const Case cases[] = {
      {"TERM=dumb", {"TERM=dumb", locale}, false, false},
      {"TERM empty", {"TERM=", locale}, false, false},
      {"TERM not set", {"TERM", locale}, false, false},
      {"NO_COLOR with TERM=xterm", {"NO_COLOR=1", locale}, true, false},
      {"TERM=xterm", {locale}, true, true},
      {"TERM=dumb-ish, a name of its own", {"TERM=dumb-ish", locale}, true, true},
  };
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, std::vector<std::string>{"/D"}}) {
    // Without a terminal, every wait ends at the end of input.
    Board plain_board;
    WriteSampleBoard(plain_board);
    const RunResult without_terminal = plain_board.Run(arguments, "", {locale});
    ASSERT_EQ(without_terminal.exit_code, 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (arguments.empty() ? "" : " /D"));
      const TerminalRun run = RunOnTerminal(80, 25, arguments, c.env);
      EXPECT_EQ(run.exit_code, 0);
      // The built-in viewer of /D waits after each screenful on a screen; as text it does not.
      if (c.screen && !arguments.empty()) {
        EXPECT_GT(run.keys, 4);
      } else {
        EXPECT_EQ(run.keys, 4);
      }
      EXPECT_EQ(run.display_file, plain_board.Read("VARNEX.BBS"));
      EXPECT_EQ(Contains(run.sent, "\x1b"), c.screen);
      EXPECT_EQ(Contains(run.sent, "\x1b[0;93;44m"), c.colours) << "yellow on blue";
      if (!c.screen) {
        std::string lines = run.sent;
        for (std::size_t at; (at = lines.find("\r\n")) != std::string::npos;) lines.replace(at, 2, "\n");
        EXPECT_EQ(lines, without_terminal.out);
      }
    }
  }
}

}  // namespace
}  // namespace varnex::testing
