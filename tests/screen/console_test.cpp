// The console on the screen model: colours, cursor, clearing, filling, recolouring, text output
// with scrolling inside the current window, the keyboard, delays and Ctrl-Break.

#include "screen/console.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "files/io_error.h"
#include "screen/console_fixture.h"
#include "screen/program_end.h"

namespace varnex {
namespace {

using testing::Code;
using testing::ScriptedConsole;

TEST(ConsoleScreen, ARowlessScreenTakesEveryOperationWithoutHarm) {
  // A back end may report no rows (a terminal too narrow to use); the model then has no cells
  // and every operation must still be safe.
  ScriptedConsole sc(0);
  Console& c = sc.console;
  EXPECT_EQ(c.rows(), 0);
  c.ClearScreen();
  c.FillRegion(1, 1, 80, 25, 'x', 7);
  c.RecolorCells(100, 1, 1, 0x1F);
  c.MoveCursor(80, 1);
  const std::string message = "The screen is too small; this line still reaches the back end";
  c.WriteLine(message);
  // Written from column 80, the first character wraps the line.
  EXPECT_EQ(sc.script.text(), message.substr(0, 1) + "\r\n" + message.substr(1) + "\r\n");
  EXPECT_EQ(c.screen().RowText(1), "");
  sc.script.PushKeys("ok\r");
  EXPECT_EQ(c.ReadLine(), "ok");
}

TEST(ConsoleColours, ForegroundAndBackgroundKeepTheOtherParts) {
  enum Op { kFore, kBack };
  struct Case {
    TextAttr before;
    Op op;
    std::uint8_t colour;
    TextAttr after;
  };
  const Case cases[] = {
      {31, kFore, 14, 30},      // white on blue -> yellow on blue
      {30, kBack, 0, 14},       // yellow on blue -> yellow on black
      {0x1F, kFore, 20, 0x94},  // 16 and more: blinking, colour 20 AND 15 = red
      {0x9F, kFore, 0, 0x10},   // a plain colour drops the blink bit, keeps blue background
      {0x8E, kBack, 15, 0xFE},  // only the low three bits of the background count; blink stays
      {0x0F, kBack, 4, 0x4F},
  };
  for (const Case& c : cases) {
    ScriptedConsole sc;
    sc.console.set_attribute(c.before);
    if (c.op == kFore) {
      sc.console.SetForeground(c.colour);
    } else {
      sc.console.SetBackground(c.colour);
    }
    EXPECT_EQ(sc.console.attribute(), c.after)
        << "before " << int(c.before) << (c.op == kFore ? " fore " : " back ") << int(c.colour);
  }
}

TEST(ConsoleCursor, MoveIsAbsoluteEvenInsideASmallerWindow) {
  ScriptedConsole sc;
  sc.console.set_window(Rect{4, 6, 76, 20});
  sc.console.MoveCursor(1, 24);
  EXPECT_EQ(sc.console.cursor_column(), 1);
  EXPECT_EQ(sc.console.cursor_row(), 24);
  sc.console.Write("X");
  EXPECT_EQ(sc.console.screen().at(1, 24).ch, 'X');
}

TEST(ConsoleCursor, ShapeAndPresentedPosition) {
  ScriptedConsole sc;
  sc.console.HideCursor();
  sc.console.MoveCursor(10, 3);
  sc.console.Flush();
  ASSERT_TRUE(sc.script.last_frame());
  EXPECT_EQ(sc.script.last_frame()->shape, CursorShape::Hidden);
  EXPECT_EQ(sc.script.last_frame()->cursor_column, 10);
  EXPECT_EQ(sc.script.last_frame()->cursor_row, 3);
  sc.console.NormalCursor();
  EXPECT_EQ(sc.console.cursor_shape(), CursorShape::Normal);
}

TEST(ConsoleClear, ClearsOnlyTheCurrentWindowInTheCurrentAttribute) {
  ScriptedConsole sc;
  Console& c = sc.console;
  c.FillRegion(1, 1, 80, 25, 'x', 0x07);
  c.set_window(Rect{10, 5, 20, 8});
  c.set_attribute(0x1F);
  c.MoveCursor(15, 7);
  c.ClearScreen();
  EXPECT_EQ(c.cursor_column(), 10);
  EXPECT_EQ(c.cursor_row(), 5);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool inside = column >= 10 && column <= 20 && row >= 5 && row <= 8;
      const Cell expected = inside ? Cell{' ', 0x1F} : Cell{'x', 0x07};
      ASSERT_EQ(c.screen().at(column, row), expected) << column << "," << row;
    }
  }
}

TEST(ConsoleFill, ShadingBetweenFirstAndLastRow) {
  ScriptedConsole sc;
  Console& c = sc.console;
  c.FillRegion(1, 2, 80, c.rows() - 1, 176, 7);
  EXPECT_EQ(c.screen().RowText(1), std::string(80, ' '));
  EXPECT_EQ(c.screen().RowText(25), std::string(80, ' '));
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(c.screen().RowText(row), std::string(80, Code(176))) << row;
  }
  EXPECT_EQ(c.screen().at(1, 2).attr, 7);
}

TEST(ConsoleFill, EmptyAndOffScreenRegions) {
  ScriptedConsole sc;
  Console& c = sc.console;
  c.FillRegion(1, 10, 80, 9, 'a', 0x1F);   // y1 > y2: no row
  c.FillRegion(10, 1, 9, 25, 'b', 0x1F);   // x2 < x1: no cell
  c.FillRegion(-5, 24, 200, 40, 'c', 0x2F);  // reaches off the screen: only its cells on it
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(c.screen().RowText(row), std::string(80, ' '));
  EXPECT_EQ(c.screen().RowText(24), std::string(80, 'c'));
  EXPECT_EQ(c.screen().RowText(25), std::string(80, 'c'));
}

TEST(ConsoleRecolor, ChangesAttributesInScreenOrderAndKeepsCharacters) {
  struct Case {
    int count, row, column;
    int first_column, first_row, last_column, last_row;  // the recoloured run; none for count 0
  };
  const Case cases[] = {
      {26, 21, 28, 28, 21, 53, 21},  // the conference legend's run
      {5, 1, 78, 78, 1, 2, 2},       // over the row end on into the next row
      {0, 3, 3, 0, 0, 0, 0},         // nothing
      {10, 25, 75, 75, 25, 80, 25},  // stops at the end of the screen
  };
  for (const Case& k : cases) {
    ScriptedConsole sc;
    Console& c = sc.console;
    c.FillRegion(1, 1, 80, 25, 'z', 0x07);
    c.RecolorCells(k.count, k.row, k.column, 31);
    const int first = k.count == 0 ? 1 : (k.first_row - 1) * 80 + k.first_column;
    const int last = k.count == 0 ? 0 : (k.last_row - 1) * 80 + k.last_column;
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const int n = (row - 1) * 80 + column;
        const TextAttr expected = n >= first && n <= last ? 31 : 0x07;
        ASSERT_EQ(c.screen().at(column, row).attr, expected)
            << "count " << k.count << " at " << column << "," << row;
        ASSERT_EQ(c.screen().at(column, row).ch, 'z');
      }
    }
  }
}

TEST(ConsoleOutput, ControlCharactersAndWrapInsideTheWindow) {
  ScriptedConsole sc;
  Console& c = sc.console;
  c.set_window(Rect{11, 3, 15, 6});  // five columns, four rows
  c.set_attribute(0x1E);
  c.MoveCursor(11, 3);
  c.Write("ab\rX");        // CR back to the window's left edge
  c.Write("\b\b\bY");      // backspace stops at the left edge and erases nothing
  c.Write("\a");           // bell: a beep, the cursor stays
  c.Write("\r\n1234567");  // wraps after column 15 to column 11 of the next row
  EXPECT_EQ(c.screen().RowText(3, 11, 15), "Yb   ");
  EXPECT_EQ(c.screen().RowText(4, 11, 15), "12345");
  EXPECT_EQ(c.screen().RowText(5, 11, 15), "67   ");
  EXPECT_EQ(c.cursor_column(), 13);
  EXPECT_EQ(c.cursor_row(), 5);
  EXPECT_EQ(sc.script.beeps(), 1);
  EXPECT_EQ(c.screen().at(11, 4).attr, 0x1E);
  EXPECT_EQ(c.screen().RowText(3, 1, 10), std::string(10, ' '));  // nothing left of the window
  EXPECT_EQ(c.screen().RowText(3, 16, 80), std::string(65, ' '));
  // Every byte reaches the back end as written, control characters included; where the text
  // wraps at the window's edge, the transcript gets a line end too.
  EXPECT_EQ(sc.script.text(), "ab\rX\b\b\bY\a\r\n12345\r\n67");
}

TEST(ConsoleOutput, LineFeedOnTheBottomRowScrollsTheWindowOnly) {
  ScriptedConsole sc;
  Console& c = sc.console;
  c.FillRegion(1, 1, 80, 25, '.', 0x07);
  c.set_window(Rect{4, 6, 76, 20});
  c.set_attribute(0x1F);
  c.ClearScreen();
  for (int line = 1; line <= 16; ++line) c.WriteLine("line " + std::to_string(line));
  // 16 lines and a line end after each in 15 rows: the first two lines are gone and the
  // bottom row is a fresh blank row in the current attribute.
  EXPECT_EQ(c.screen().RowText(6, 4, 10), "line 3 ");
  EXPECT_EQ(c.screen().RowText(19, 4, 11), "line 16 ");
  EXPECT_EQ(c.screen().RowText(20, 4, 76), std::string(73, ' '));
  EXPECT_EQ(c.screen().at(4, 20).attr, 0x1F);
  EXPECT_EQ(c.cursor_column(), 4);
  EXPECT_EQ(c.cursor_row(), 20);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (column >= 4 && column <= 76 && row >= 6 && row <= 20) continue;
      ASSERT_EQ(c.screen().at(column, row), (Cell{'.', 0x07})) << column << "," << row;
    }
  }
}

TEST(ConsoleOutput, WritingTheLastCellOfTheScreenScrolls) {
  ScriptedConsole sc;
  Console& c = sc.console;
  c.MoveCursor(1, 1);
  c.Write("top");
  c.MoveCursor(80, 25);
  c.Write("E");
  EXPECT_EQ(c.screen().at(80, 24).ch, 'E');
  EXPECT_EQ(c.screen().RowText(25), std::string(80, ' '));
  EXPECT_EQ(c.screen().RowText(1), std::string(80, ' '));
  EXPECT_EQ(c.cursor_column(), 1);
  EXPECT_EQ(c.cursor_row(), 25);
}

TEST(ConsoleLineInput, EditingKeys) {
  struct Case {
    const char* name;
    std::string previous;  // the line read before, for the recall keys
    std::string keys;
    std::string line;
  };
  const Case cases[] = {
      {"plain", "", "abc\r", "abc"},
      {"backspace", "", "abc\bd\r", "abd"},
      {"ctrl-s", "", "abc\x13\x13\r", "a"},
      {"backspace on nothing", "", "\b\x13x\r", "x"},
      {"esc", "", "abc\x1b" "de\r", "de"},
      {"ctrl-a", "", "abc\x01z\r", "z"},
      {"delete", "", "abc\x7f\r", ""},
      {"other control keys", "", "a\x02\t\x1a\x0e" "b\r", "ab"},
      {"key without a code", "", std::string("a\0b\r", 4), "ab"},
      {"cp437 letters", "", "\x81\x94\r", "\x81\x94"},
      {"ctrl-d", "hello", "\x04\x04\r", "he"},
      {"ctrl-d from the position", "hello", "xyz\x04\r", "xyzl"},
      {"ctrl-d past the end", "hi", "abc\x04\r", "abc"},
      {"ctrl-f", "hello", "\x06\r", "hello"},
      {"ctrl-f from the position", "hello", "HE\x06\r", "HEllo"},
      {"ctrl-f on a longer line", "hi", "abc\x06\r", "abc"},
      {"edit after recall", "hello", "\x06\b\bp!\r", "help!"},
      {"end of input", "", "ab", "ab"},
  };
  for (const Case& k : cases) {
    ScriptedConsole sc;
    if (!k.previous.empty()) {
      sc.script.PushKeys(k.previous + "\r");
      ASSERT_EQ(sc.console.ReadLine(), k.previous);
    }
    sc.script.PushKeys(k.keys);
    EXPECT_EQ(sc.console.ReadLine(), k.line) << k.name;
    EXPECT_EQ(sc.script.keys_left(), 0u) << k.name;
  }
}

TEST(ConsoleLineInput, EchoesAtTheCursorAndRubsOut) {
  ScriptedConsole sc;
  Console& c = sc.console;
  c.Write("Name? ");
  sc.script.PushKeys("abc\b\x02\x1b" "de\r");
  EXPECT_EQ(c.ReadLine(), "de");
  EXPECT_EQ(sc.script.text(), "Name? abc\b \b\b \b\b \bde\r\n");
  EXPECT_EQ(c.screen().RowText(1, 1, 10), "Name? de  ");
  EXPECT_EQ(c.cursor_column(), 1);
  EXPECT_EQ(c.cursor_row(), 2);
  EXPECT_GE(sc.script.presents(), 1);  // the prompt was shown before the keys were read
}

TEST(ConsoleLineInput, At126CharactersFurtherKeysAreNeitherEchoedNorKept) {
  ScriptedConsole sc;
  sc.script.PushKeys(std::string(126, 'a') + "bcd\r");
  EXPECT_EQ(sc.console.ReadLine(), std::string(126, 'a'));
  // The echo wraps at the screen's right edge, and so does the transcript.
  EXPECT_EQ(sc.script.text(), std::string(80, 'a') + "\r\n" + std::string(46, 'a') + "\r\n");

  // The recall keys stop at the limit too.
  sc.script.PushKeys("zz\x06\r");
  EXPECT_EQ(sc.console.ReadLine(), "zz" + std::string(124, 'a'));
  sc.script.PushKeys(std::string(126, 'q') + "\x04\r");
  EXPECT_EQ(sc.console.ReadLine(), std::string(126, 'q'));
}

TEST(ConsoleLineInput, LinesFromInputThatIsNotATerminal) {
  ScriptedConsole sc;
  sc.script.PushLines({"C:\\BBS\\SORREL.LOG", std::string(130, 'x')});
  sc.console.Write("Log? ");
  EXPECT_EQ(sc.console.ReadLine(), "C:\\BBS\\SORREL.LOG");
  EXPECT_EQ(sc.console.ReadLine(), std::string(126, 'x'));
  EXPECT_EQ(sc.script.text(),
            "Log? C:\\BBS\\SORREL.LOG\r\n" + std::string(80, 'x') + "\r\n" + std::string(46, 'x') + "\r\n");
  // The line given that way is the previous line for the recall keys.
  sc.script.PushKeys("\x04\x04\r");
  EXPECT_EQ(sc.console.ReadLine(), "xx");
  // At the end of input a read gives an empty line.
  EXPECT_EQ(sc.console.ReadLine(), "");
}

TEST(ConsoleKeyboard, WaitPresentsFirstAndLeavesTheKeyWaiting) {
  ScriptedConsole sc;
  sc.script.PushKeys("q");
  sc.console.Write("Press any key");
  sc.console.WaitForKey();
  ASSERT_TRUE(sc.script.last_frame());
  EXPECT_EQ(sc.script.last_frame()->screen.RowText(1, 1, 13), "Press any key");
  EXPECT_TRUE(sc.console.KeyWaiting());
  sc.console.WaitForKey();  // a key is waiting already: no further read
  EXPECT_TRUE(sc.console.KeyWaiting());
  // The waiting key is the first one line input gets.
  sc.script.PushKeys("w\r");
  EXPECT_EQ(sc.console.ReadLine(), "qw");
}

TEST(ConsoleKeyboard, WaitEndsAtOnceAtTheEndOfInput) {
  ScriptedConsole sc;
  sc.console.WaitForKey();
  EXPECT_FALSE(sc.console.KeyWaiting());
  EXPECT_EQ(sc.script.presents(), 1);
}

TEST(ConsoleKeyboard, BatchModeNeverWaits) {
  ScriptedConsole sc;
  sc.script.PushKeys("q");
  sc.console.set_batch(true);
  EXPECT_FALSE(sc.console.WaitForKey());
  EXPECT_EQ(sc.script.keys_left(), 1u);  // not even read
  EXPECT_EQ(sc.script.presents(), 0);
  sc.console.set_batch(false);
  EXPECT_TRUE(sc.console.WaitForKey());
  EXPECT_EQ(sc.script.keys_left(), 0u);
  EXPECT_TRUE(sc.console.KeyWaiting());
}

TEST(ConsoleKeyboard, FlushDropsWaitingAndPendingKeys) {
  ScriptedConsole sc;
  sc.script.PushKeys("abc");
  EXPECT_TRUE(sc.console.KeyWaiting());
  sc.console.WaitForKey();  // 'a' now pending in the console
  sc.console.FlushKeyboard();
  EXPECT_FALSE(sc.console.KeyWaiting());
  EXPECT_EQ(sc.script.keys_left(), 0u);
  sc.script.PushKeys("x\r");
  EXPECT_EQ(sc.console.ReadLine(), "x");
}

TEST(ConsoleDelay, PresentsThenSleeps) {
  ScriptedConsole sc;
  sc.console.DelayMs(5);
  sc.console.DelayMs(0);
  EXPECT_EQ(sc.script.presents(), 2);
  EXPECT_EQ(sc.script.sleeps(), (std::vector<std::uint16_t>{5, 0}));
}

TEST(ConsoleBreak, AtOutputEmptiesKeyboardWritesCaretCAndEnds) {
  ScriptedConsole sc;
  sc.console.Write("before");
  sc.script.PushKeys("xyz");
  sc.script.RaiseBreak();
  try {
    sc.console.Write("after");
    FAIL() << "no end of program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 130);
  }
  EXPECT_EQ(sc.script.text(), "before^C\r\n");
  EXPECT_EQ(sc.console.screen().RowText(1, 1, 9), "before^C ");
  EXPECT_EQ(sc.script.keys_left(), 0u);
  EXPECT_TRUE(sc.script.released());
}

TEST(ConsoleBreak, AtKeyReads) {
  enum Read { kWait, kLine, kWaiting, kFlush };
  for (Read read : {kWait, kLine, kWaiting, kFlush}) {
    ScriptedConsole sc;
    sc.script.PushBreak();
    sc.script.PushKeys("cd\r");
    bool ended = false;
    try {
      switch (read) {
        case kWait: sc.console.WaitForKey(); break;
        case kLine: sc.console.ReadLine(); break;
        case kWaiting: sc.console.KeyWaiting(); break;
        case kFlush: sc.console.FlushKeyboard(); break;
      }
    } catch (const ProgramEnd& end) {
      ended = end.exit_code == 130;
    }
    EXPECT_TRUE(ended) << read;
    EXPECT_EQ(sc.script.keys_left(), 0u) << read;
    EXPECT_TRUE(sc.script.released()) << read;
    EXPECT_EQ(sc.script.text(), "^C\r\n") << read;
  }
}

TEST(ConsoleBreak, WhileTypingALine) {
  ScriptedConsole sc;
  sc.script.PushKeys("ab");
  sc.script.PushBreak();
  sc.script.PushKeys("cd\r");
  EXPECT_THROW(sc.console.ReadLine(), ProgramEnd);
  EXPECT_EQ(sc.script.text(), "ab^C\r\n");
  EXPECT_EQ(sc.script.keys_left(), 0u);
}

// Output in bursts is presented at a steady pace: at once when the last presentation is a
// refresh interval old, otherwise not until it is.
TEST(ConsoleFlush, WhenDueAtMostOncePerRefreshInterval) {
  ScriptedConsole sc;
  const auto interval = Console::kRefreshInterval;
  EXPECT_TRUE(sc.console.FlushIfDue());  // nothing presented yet
  EXPECT_EQ(sc.script.presents(), 1);
  sc.console.Write("a");
  EXPECT_FALSE(sc.console.FlushIfDue());
  sc.script.Advance(interval - std::chrono::milliseconds(1));
  EXPECT_FALSE(sc.console.FlushIfDue());
  EXPECT_EQ(sc.script.presents(), 1);
  sc.script.Advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(sc.console.FlushIfDue());
  EXPECT_EQ(sc.script.last_frame()->screen.RowText(1, 1, 1), "a");
  // Any presentation restarts the interval: a delay presents first.
  sc.script.Advance(interval);
  sc.console.DelayMs(0);
  EXPECT_FALSE(sc.console.FlushIfDue());
  EXPECT_EQ(sc.script.presents(), 3);
}

// A point in long work looks after the back end, and a Ctrl-Break that came meanwhile ends
// the program there as at console output: keyboard emptied, "^C", terminal given back.
TEST(ConsoleBreak, AtAPointInLongWork) {
  ScriptedConsole sc;
  sc.console.Poll();
  EXPECT_EQ(sc.script.polls(), 1);
  sc.console.Write("Scanning");
  sc.script.PushKeys("xy");
  sc.script.RaiseBreak();
  try {
    sc.console.Poll();
    FAIL() << "no end of program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.exit_code, 130);
  }
  EXPECT_EQ(sc.script.text(), "Scanning^C\r\n");
  EXPECT_EQ(sc.script.keys_left(), 0u);
  ASSERT_TRUE(sc.script.last_frame());
  EXPECT_EQ(sc.script.last_frame()->screen.RowText(1, 1, 10), "Scanning^C");
  EXPECT_TRUE(sc.script.released());
}

// The end of the program presents what the model holds before the terminal goes back, also
// when it ends by a failure that only unwinds; a child program gets the screen as the model
// has it.
TEST(ConsoleRelease, PresentsFirstAtTheEndAndBeforeAChild) {
  // What the back end was left with, told by its destructor (it goes with the console).
  struct Witness : ScriptedBackend {
    explicit Witness(std::string& seen) : seen_(seen) {}
    ~Witness() override {
      if (last_frame()) seen_ = last_frame()->screen.RowText(1, 1, 10);
      seen_ += "|" + std::to_string(releases());
    }
    std::string& seen_;
  };
  std::string seen;
  try {
    Console console(std::make_unique<Witness>(seen));
    console.Write("last words");
    throw std::runtime_error("an input/output failure");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(seen, "last words|1");
  seen.clear();
  {
    Console console(std::make_unique<Witness>(seen));
    console.Release();
    console.Release();
  }
  EXPECT_EQ(seen, std::string(10, ' ') + "|1") << "given back once";

  ScriptedConsole sc;
  sc.console.Write("before");
  sc.console.ClearScreen();
  sc.console.ReleaseForChild();
  ASSERT_TRUE(sc.script.last_frame());
  EXPECT_EQ(sc.script.last_frame()->screen.RowText(1, 1, 6), "      ");
  EXPECT_EQ(sc.script.last_frame()->cursor_column, 1);
  EXPECT_EQ(sc.script.last_frame()->cursor_row, 1);
  EXPECT_TRUE(sc.script.released());
  sc.console.Write("after");
  sc.console.Flush();
  EXPECT_EQ(sc.script.presents(), 1) << "nothing is presented once the terminal is given away";
}

}  // namespace
}  // namespace varnex

namespace varnex::testing {
namespace {

TEST(ConsoleTranscript, BreaksWhereTheScreenDoes) {
  // A plain-text transcript of the title rows: each fills the screen's width and wraps, and
  // text after a jump of the cursor starts a new line.
  ScriptedConsole sc;
  Console& c = sc.console;
  c.Write(std::string(80, '-') + std::string(80, '='));
  c.MoveCursor(1, 24);
  c.Write("name");
  c.MoveCursor(1, 24);  // nothing was written on the new line yet: no empty line
  c.MoveCursor(10, 10);
  c.WriteLine("x");
  c.MoveCursor(1, 1);
  EXPECT_EQ(sc.script.text(),
            std::string(80, '-') + "\r\n" + std::string(80, '=') + "\r\n" + "name\r\nx\r\n");
}

}  // namespace
}  // namespace varnex::testing
