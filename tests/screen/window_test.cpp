// Framed windows: creation checks, frame, headers and shadow cell by cell, the screen given
// back on erase, console output inside the interior, and the opening and closing animation.

#include "screen/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/console_fixture.h"

namespace varnex {
namespace {

using testing::Code;
using testing::ScriptedConsole;

// The places go by position: top left, bottom left, top right and bottom right corner, then the
// two horizontal lines, then the left and the right line. The four corner codes differ, so a
// mix-up among them shows in the cell by cell test.
constexpr FrameChars kDoubleFrame = {Code(201), Code(200), Code(187), Code(188),
                                     Code(205), Code(205), Code(186), Code(186)};

// A screen where every cell differs from its neighbours, so that a cell put back in the wrong
// place or not at all shows.
void Patterned(Console& c) {
  for (int row = 1; row <= c.rows(); ++row) {
    for (int column = 1; column <= 80; ++column) {
      // A step to the right moves the letter by 1 and the attribute by 7, a step down by 1 and 3:
      // (1,1) gets 'C' with 10, (2,1) 'D' with 17, (1,2) 'D' with 13. Diagonal neighbours such as
      // the last two share a letter, and the attribute tells them apart.
      c.screen().at(column, row) =
          Cell{static_cast<char>('A' + (column + row) % 26),
               static_cast<TextAttr>((column * 7 + row * 3) % 256)};
    }
  }
}

// Copies the screen row by row, so a snapshot keeps its values while the console goes on drawing.
// The cell at (column, row) sits at index (row - 1) * 80 + column - 1, which the scroll test
// relies on when it compares two snapshots.
std::vector<Cell> Cells(const Screen& s) {
  std::vector<Cell> cells;
  for (int row = 1; row <= s.rows(); ++row) {
    for (int column = 1; column <= 80; ++column) cells.push_back(s.at(column, row));
  }
  return cells;
}

// The smallest rectangle holding every cell that differs from the background; an empty
// rectangle (x1 > x2) when none does.
Rect ChangedArea(const Screen& s, const Cell& background) {
  // The start values lie outside the screen on the far side, so the first differing cell replaces
  // all four. With no such cell x1 stays 81, and the tests compare x1 with 81 to say that
  // everything was given back.
  Rect r{81, 1000, 0, 0};
  for (int row = 1; row <= s.rows(); ++row) {
    for (int column = 1; column <= 80; ++column) {
      // A drawn cell that happens to equal the background does not count, so callers fill the
      // whole screen with one cell that the window does not draw at its edges.
      if (s.at(column, row) == background) continue;
      r.x1 = std::min(r.x1, column);
      r.y1 = std::min(r.y1, row);
      r.x2 = std::max(r.x2, column);
      r.y2 = std::max(r.y2, row);
    }
  }
  return r;
}

std::string Describe(const Cell& cell) {
  // The cast makes codes above 127 print as 176 rather than as a negative number where char is
  // signed.
  return std::to_string(static_cast<unsigned char>(cell.ch)) + "/" + std::to_string(cell.attr);
}

// Gives a text whose characters tell their place, for example "012345678901" for 12, so a header
// that is shifted or cut at the wrong end is noticed.
std::string Digits(int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char>('0' + i % 10));
  return text;
}

// The summary-style window of the interior 4-76 x 6-20: double frame 0x1A, text 0x1F, two
// headers 0x2F, the standard shadow.
std::unique_ptr<ScreenWindow> Prepared(Console& c) {
  // The frame takes 3-77 x 5-21, so the console needs at least 21 rows. A failed EXPECT_TRUE does
  // not leave the function, and the calls after it need a window.
  auto w = ScreenWindow::Create(c, 4, 6, 76, 20, StandardColours(), 7);
  EXPECT_TRUE(w);
  w->SetFrameChars(kDoubleFrame);
  w->SetFrameColours(0x1A, 15);
  w->SetTextColours(0x1F, 15);
  // Code 3 centres in the top line and code 7 ends at the right of the bottom line. In each pair
  // of attributes the first is for a colour display and the second for a monochrome one.
  w->AddHeader(std::string(29, 'T'), 3, 0x2F, 112);
  w->AddHeader(std::string(51, 'B'), 7, 0x2F, 112);
  w->AddShadow(0, 0, 8, 112);
  // The window is returned without being displayed, so each test can set up the screen and the
  // console state first and choose when to show it.
  return w;
}

// A framed window needs one free cell on each side of its interior, and the check is made against
// the rows the back end reports. Options 7 and 6 differ in the Framed bit, which decides whether
// that extra cell is needed.
TEST(WindowCreate, RectangleChecks) {
  struct Case {
    int rows, x1, y1, x2, y2;
    std::uint32_t options;
    bool ok;
    Rect frame;
  };
  // The last column is compared for accepted rectangles; rejected ones leave it empty. On 25 rows
  // an interior down to row 24 puts the frame on row 25 and passes, while the same rectangle on 24
  // rows fails.
  const Case cases[] = {
      {25, 5, 5, 75, 24, 7, true, {4, 4, 76, 25}},
      {24, 5, 5, 75, 24, 7, false, {}},  // the frame's bottom row would be row 25
      {25, 2, 2, 79, 24, 7, true, {1, 1, 80, 25}},
      {25, 1, 5, 10, 10, 7, false, {}},   // no room for the left frame line
      {25, 2, 1, 10, 10, 7, false, {}},   // nor for the top line
      {25, 2, 2, 80, 24, 7, false, {}},   // nor for the right line
      {25, 1, 5, 10, 10, 6, true, {1, 5, 10, 10}},  // unframed: the frame is the interior
      {25, 1, 1, 80, 25, 0, true, {1, 1, 80, 25}},
      {25, 1, 1, 80, 26, 0, false, {}},
      {25, 0, 1, 10, 10, 0, false, {}},
      {25, 10, 5, 9, 6, 7, false, {}},  // x1 > x2
      {25, 5, 10, 10, 9, 7, false, {}},  // y1 > y2
      {25, 5, 5, 5, 5, 7, true, {4, 4, 6, 6}},
  };
  for (const Case& k : cases) {
    ScriptedConsole sc(k.rows);
    // Starts at -1, which is neither 0 nor the rectangle error, so the test also proves that
    // Create stores a result on success.
    int error = -1;
    auto w = ScreenWindow::Create(sc.console, k.x1, k.y1, k.x2, k.y2, StandardColours(),
                                  k.options, &error);
    const std::string where = std::to_string(k.x1) + "," + std::to_string(k.y1) + "-" +
                              std::to_string(k.x2) + "," + std::to_string(k.y2) + " on " +
                              std::to_string(k.rows);
    // ASSERT rather than EXPECT, because the branch for success goes on to use the window.
    ASSERT_EQ(w != nullptr, k.ok) << where;
    if (k.ok) {
      EXPECT_EQ(error, 0) << where;
      EXPECT_EQ(w->frame(), k.frame) << where;
      EXPECT_EQ(w->interior(), (Rect{k.x1, k.y1, k.x2, k.y2})) << where;
      EXPECT_FALSE(w->displayed());
      EXPECT_EQ(w->last_error(), 0);
    } else {
      EXPECT_EQ(error, kErrorBadRectangle) << where;
    }
  }
}

TEST(WindowDisplay, PreparedWindowCellByCell) {
  ScriptedConsole sc;
  Console& c = sc.console;
  // Rows 1 and 25 are left as the new console has them, which is how the fresh expected screen has
  // them as well.
  c.FillRegion(1, 2, 80, 24, 176, 7);
  auto w = Prepared(c);
  DisplayWindow(*w);

  // What the screen must hold, written out from the window's description.
  Screen expected(25);
  for (int row = 2; row <= 24; ++row) {
    for (int column = 1; column <= 80; ++column) expected.at(column, row) = Cell{Code(176), 7};
  }
  // The expected screen is built from the inside out: interior and side lines, horizontal lines,
  // corners, headers, shadow. Later parts overwrite earlier ones, so the headers must come after
  // the horizontal lines.
  for (int row = 6; row <= 20; ++row) {
    for (int column = 4; column <= 76; ++column) expected.at(column, row) = Cell{' ', 0x1F};
    expected.at(3, row) = Cell{Code(186), 0x1A};
    expected.at(77, row) = Cell{Code(186), 0x1A};
  }
  for (int column = 4; column <= 76; ++column) {
    expected.at(column, 5) = Cell{Code(205), 0x1A};
    expected.at(column, 21) = Cell{Code(205), 0x1A};
  }
  expected.at(3, 5) = Cell{Code(201), 0x1A};
  expected.at(77, 5) = Cell{Code(187), 0x1A};
  expected.at(3, 21) = Cell{Code(200), 0x1A};
  expected.at(77, 21) = Cell{Code(188), 0x1A};
  // 73 cells lie between the corners; 29 of them for the text leave 44, so 22 stay free on the
  // left and the header starts at 4 + 22 = 26.
  for (int column = 26; column <= 54; ++column) expected.at(column, 5) = Cell{'T', 0x2F};
  // The text of 51 characters ends beside the right corner at column 76 and so starts at 76 - 50 =
  // 26.
  for (int column = 26; column <= 76; ++column) expected.at(column, 21) = Cell{'B', 0x2F};
  // The shadow darkens without changing characters: columns 78-79 of rows 6-21, and row 22
  // from column 5 to 79.
  for (int row = 6; row <= 21; ++row) {
    // Assigning the attribute alone keeps character 176 from the fill. The strip starts one row
    // below the frame's top and takes the two columns right of column 77.
    expected.at(78, row).attr = 8;
    expected.at(79, row).attr = 8;
  }
  // The bottom strip is the frame's width moved two columns to the right: 3 + 2 = 5 up to 77 + 2 =
  // 79.
  for (int column = 5; column <= 79; ++column) expected.at(column, 22).attr = 8;

  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const Cell& got = c.screen().at(column, row);
      const Cell& want = expected.at(column, row);
      ASSERT_EQ(got, want) << "cell " << column << "," << row << ": got " << Describe(got)
                           << ", want " << Describe(want);
    }
  }
  EXPECT_TRUE(w->displayed());
  // Displaying hands the console over to the window: output from here on is confined to the
  // interior, uses the text colour and starts at the interior's top left cell.
  EXPECT_EQ(c.window(), (Rect{4, 6, 76, 20}));
  EXPECT_EQ(c.attribute(), 0x1F);
  EXPECT_EQ(c.cursor_column(), 4);
  EXPECT_EQ(c.cursor_row(), 6);
  EXPECT_EQ(c.cursor_shape(), CursorShape::Normal);
}

TEST(WindowDisplay, HeaderPlaces) {
  // Frame 3-77 x 5-21, so W = 75 and 73 cells lie between the corners.
  struct Case {
    int length, code, row, first, last;
  };
  // Codes 2, 3 and 4 are left, centre and right in the top line, 5, 6 and 7 the same in the bottom
  // line. A right-hand text of 15 starts at 76 - 14 = 62. A text of 80 is cut to 73 and keeps its
  // beginning under every placement tried here.
  const Case cases[] = {
      {29, 3, 5, 26, 54},
      {51, 7, 21, 26, 76},
      {15, 7, 21, 62, 76},
      {15, 4, 5, 62, 76},
      {10, 2, 5, 4, 13},
      {10, 5, 21, 4, 13},
      {10, 3, 5, 35, 44},   // 63 spare cells: 31 on the left, 32 on the right
      {10, 6, 21, 35, 44},
      {80, 3, 5, 4, 76},    // too long: from the left corner's neighbour, cut before the right
      {80, 7, 21, 4, 76},
      {73, 4, 5, 4, 76},
  };
  for (const Case& k : cases) {
    ScriptedConsole sc;
    auto w = ScreenWindow::Create(sc.console, 4, 6, 76, 20, StandardColours(), 7);
    const std::string text = Digits(k.length);
    w->AddHeader(text, k.code, 0x2F, 112);
    w->Display();
    const Screen& s = sc.console.screen();
    // The range takes in both corners, columns 3 and 77, so a header that ran over a corner would
    // fail by its colour.
    for (int column = 3; column <= 77; ++column) {
      const bool in_header = column >= k.first && column <= k.last;
      const Cell& cell = s.at(column, k.row);
      if (in_header) {
        // Comparing with the character at the offset from the first column shows that the text
        // starts with its own first character, also when it is cut.
        ASSERT_EQ(cell, (Cell{text[static_cast<std::size_t>(column - k.first)], 0x2F}))
            << "length " << k.length << " code " << k.code << " column " << column;
      } else {
        ASSERT_EQ(cell.attr, 0x0F) << "length " << k.length << " code " << k.code << " column "
                                   << column;
      }
    }
  }
}

TEST(WindowDisplay, HeadersInAddingOrderAndUnknownCodesIgnored) {
  ScriptedConsole sc;
  auto w = ScreenWindow::Create(sc.console, 4, 6, 76, 20, StandardColours(), 7);
  w->AddHeader("first", 2, 0x2F, 112);
  w->AddHeader("XY", 2, 0x4F, 112);  // drawn later, over the start of the first
  // Codes 1 and 8 lie just outside the range 2 to 7. They add nothing, which the two unbroken
  // frame lines below confirm.
  w->AddHeader("none", 1, 0x4F, 112);
  w->AddHeader("none", 8, 0x4F, 112);
  w->Display();
  const Screen& s = sc.console.screen();
  EXPECT_EQ(s.RowText(5, 4, 8), "XYrst");
  EXPECT_EQ(s.at(4, 5).attr, 0x4F);
  EXPECT_EQ(s.at(6, 5).attr, 0x2F);
  // Five of the 73 cells hold "XYrst", which leaves 68 cells of plain line in columns 9 to 76.
  EXPECT_EQ(s.RowText(5, 9, 76), std::string(68, Code(205)));
  EXPECT_EQ(s.RowText(21, 4, 76), std::string(73, Code(205)));
}

// A prompt is a header for someone at the keyboard: in batch mode the frame line stays whole.
TEST(WindowDisplay, PromptsLeftOutInBatchMode) {
  for (const bool batch : {false, true}) {
    ScriptedConsole sc;
    // Batch mode is set before the prompt is added, since AddPrompt already answers by that
    // setting whether it took the text.
    sc.console.set_batch(batch);
    auto w = ScreenWindow::Create(sc.console, 4, 6, 76, 20, StandardColours(), 7);
    w->AddHeader("Title", 2, 0x2F, 112);
    EXPECT_EQ(w->AddPrompt("Key", 5, 0x2F, 112), !batch) << batch;
    w->Display();
    const Screen& s = sc.console.screen();
    // An ordinary header is drawn in both modes; the prompt alone depends on batch mode.
    EXPECT_EQ(s.RowText(5, 4, 8), "Title") << batch;
    EXPECT_EQ(s.RowText(21, 4, 6), batch ? std::string(3, Code(205)) : "Key") << batch;
  }
}

TEST(WindowDisplay, DefaultFrameAndUndrawnParts) {
  ScriptedConsole sc;
  Console& c = sc.console;
  c.FillRegion(1, 1, 80, 25, '.', 0x07);
  auto w = ScreenWindow::Create(c, 10, 5, 20, 8, StandardColours(), 7);
  w->Display();
  // A reference to the live screen model, so the checks after the second display below see the new
  // state.
  const Screen& s = c.screen();
  // "╒╘╕╛══││" in the frame colour 15.
  EXPECT_EQ(s.at(9, 4), (Cell{Code(213), 15}));
  EXPECT_EQ(s.at(9, 9), (Cell{Code(212), 15}));
  EXPECT_EQ(s.at(21, 4), (Cell{Code(184), 15}));
  EXPECT_EQ(s.at(21, 9), (Cell{Code(190), 15}));
  EXPECT_EQ(s.RowText(4, 10, 20), std::string(11, Code(205)));
  EXPECT_EQ(s.RowText(9, 10, 20), std::string(11, Code(205)));
  EXPECT_EQ(s.at(9, 5), (Cell{Code(179), 15}));
  EXPECT_EQ(s.at(21, 8), (Cell{Code(179), 15}));
  // Erasing puts the dots back. They are what the parts with code 255 must show after the next
  // display; without this step the first frame would still stand there.
  w->Erase();

  // Code 255 leaves a part as the screen had it: here the corners and the left line.
  FrameChars chars = kDoubleFrame;
  // Places 0 to 3 are the corners and 6 is the left line. The horizontal lines and the right line
  // keep their codes and must still be drawn.
  chars[0] = chars[1] = chars[2] = chars[3] = chars[6] = Code(255);
  w->SetFrameChars(chars);
  w->Display();
  EXPECT_EQ(s.at(9, 4), (Cell{'.', 0x07}));
  EXPECT_EQ(s.at(21, 9), (Cell{'.', 0x07}));
  EXPECT_EQ(s.at(9, 6), (Cell{'.', 0x07}));
  EXPECT_EQ(s.at(21, 6), (Cell{Code(186), 15}));
  EXPECT_EQ(s.at(10, 4), (Cell{Code(205), 15}));
}

TEST(WindowShadow, StripsBySideAndStyle) {
  // Frame 9-31 x 5-11 (W 23, H 7).
  struct Case {
    int side, style;
    int side_first, side_last;      // columns of the strip along the side, rows 6-11
    int bottom_first, bottom_last;  // columns of the strip in row 12
    int side_char, bottom_char;     // -1: characters kept
  };
  // Side 0 is right and side 1 left. Style 0 gives a side strip of two columns and moves the
  // bottom strip by two: 9 + 2 = 11 to 31 + 2 = 33. Style 1 uses one column, moves by one and
  // writes the characters 219 and 223.
  const Case cases[] = {
      {0, 0, 32, 33, 11, 33, -1, -1},
      {1, 0, 7, 8, 7, 29, -1, -1},
      {0, 1, 32, 32, 10, 32, 219, 223},
      {1, 1, 8, 8, 8, 30, 219, 223},
      {0, 2, 32, 33, 11, 33, -1, -1},  // any style but 1 changes attributes only
  };
  for (const Case& k : cases) {
    ScriptedConsole sc;
    Console& c = sc.console;
    c.FillRegion(1, 1, 80, 25, '.', 0x07);
    auto w = ScreenWindow::Create(c, 10, 6, 30, 10, StandardColours(), 7);
    // The monochrome attribute equals the fill, so a shadow drawn with the wrong one of the pair
    // would look like no shadow and fail.
    w->AddShadow(k.side, k.style, 0x08, 0x07);
    w->Display();
    const Screen& s = c.screen();
    const std::string name = "side " + std::to_string(k.side) + " style " + std::to_string(k.style);
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        // The window's own cells are skipped here; every other cell of the screen is compared, so
        // a stray shadow cell anywhere outside the frame is found.
        if (column >= 9 && column <= 31 && row >= 5 && row <= 11) continue;  // the window
        Cell want{'.', 0x07};
        if (row >= 6 && row <= 11 && column >= k.side_first && column <= k.side_last) {
          want = Cell{k.side_char < 0 ? '.' : Code(k.side_char), 0x08};
        } else if (row == 12 && column >= k.bottom_first && column <= k.bottom_last) {
          want = Cell{k.bottom_char < 0 ? '.' : Code(k.bottom_char), 0x08};
        }
        ASSERT_EQ(s.at(column, row), want) << name << " at " << column << "," << row;
      }
    }
    // Erasing puts every shadow cell back.
    w->Erase();
    // An x1 of 81 means that no cell differs from the fill any more.
    EXPECT_EQ(ChangedArea(s, Cell{'.', 0x07}).x1, 81) << name;
  }
}

TEST(WindowShadow, ClippedAtTheScreenEdges) {
  ScriptedConsole sc;
  Console& c = sc.console;
  c.FillRegion(1, 1, 80, 25, '.', 0x07);
  const std::vector<Cell> before = Cells(c.screen());

  // A frame down to the last row: the right strip runs to row 25, no bottom strip is drawn.
  auto low = ScreenWindow::Create(c, 10, 20, 30, 24, StandardColours(), 7);
  low->AddShadow(0, 0, 8, 112);
  low->Display();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool frame = column >= 9 && column <= 31 && row >= 19;
      // The frame takes rows 19 to 25, so the side strip starts at row 20 and a bottom strip would
      // fall on row 26, off the screen.
      const bool strip = (column == 32 || column == 33) && row >= 20;
      if (frame) continue;
      ASSERT_EQ(c.screen().at(column, row).attr, strip ? 8 : 7) << column << "," << row;
    }
  }
  DestroyWindow(low);
  EXPECT_EQ(Cells(c.screen()), before);

  // A frame against the right edge: the side strip keeps column 80, the bottom strip ends there.
  auto right = ScreenWindow::Create(c, 60, 5, 78, 10, StandardColours(), 7);
  // The frame is 59-79 x 4-11. Unclipped, the side strip would take columns 80 and 81 and the
  // bottom strip columns 61 to 81.
  right->AddShadow(0, 0, 8, 112);
  right->Display();
  for (int row = 5; row <= 11; ++row) EXPECT_EQ(c.screen().at(80, row).attr, 8) << row;
  // These two cells are the corners the shadow leaves free: the row of the frame's top line, and
  // the columns left of the bottom strip's start at 61.
  EXPECT_EQ(c.screen().at(80, 4).attr, 7);
  EXPECT_EQ(c.screen().at(60, 12).attr, 7);
  for (int column = 61; column <= 80; ++column) EXPECT_EQ(c.screen().at(column, 12).attr, 8);
  DestroyWindow(right);
  EXPECT_EQ(Cells(c.screen()), before);
}

TEST(WindowShadow, AWindowHoldingAnErrorGetsNoBottomStrip) {
  ScriptedConsole sc;
  auto w = ScreenWindow::Create(sc.console, 10, 6, 30, 10, StandardColours(), 7);
  // This must come before the display, because the test needs the error to be held already when
  // the shadow is drawn.
  w->Erase();  // not displayed: error 18101
  ASSERT_EQ(w->last_error(), kErrorNotDisplayed);
  w->AddShadow(0, 0, 8, 112);
  w->Display();
  // Column 32 is in the side strip, which is drawn as usual. The cell below it would lie in the
  // bottom strip, columns 11 to 33 of row 12, and keeps attribute 7.
  EXPECT_EQ(sc.console.screen().at(32, 8).attr, 8);
  EXPECT_EQ(sc.console.screen().at(20, 12).attr, 7);
}

TEST(WindowErase, RestoresEveryCellAndTheConsoleState) {
  ScriptedConsole sc;
  Console& c = sc.console;
  Patterned(c);
  // Window, attribute, cursor place and cursor shape are all set to something other than what
  // displaying sets, so each one checked at the end must really have been put back.
  c.set_window(Rect{2, 2, 79, 24});
  c.set_attribute(0x4E);
  c.MoveCursor(33, 3);
  c.HideCursor();
  const std::vector<Cell> before = Cells(c.screen());

  auto w = Prepared(c);
  DisplayWindow(*w);
  // Output, a clear and more output change the interior after the display. The erase must bring
  // back the cells from before the display, whatever was written in between.
  c.Write("some text\r\nand more");
  c.ClearScreen();
  c.Write("the end");
  EraseWindow(*w);

  EXPECT_EQ(Cells(c.screen()), before);
  EXPECT_FALSE(w->displayed());
  EXPECT_EQ(c.window(), (Rect{2, 2, 79, 24}));
  EXPECT_EQ(c.attribute(), 0x4E);
  EXPECT_EQ(c.cursor_column(), 33);
  EXPECT_EQ(c.cursor_row(), 3);
  EXPECT_EQ(c.cursor_shape(), CursorShape::Hidden);
}

TEST(WindowErase, NotDisplayedRecordsTheErrorAndChangesNothing) {
  ScriptedConsole sc;
  Console& c = sc.console;
  Patterned(c);
  c.MoveCursor(5, 5);
  const std::vector<Cell> before = Cells(c.screen());
  auto w = Prepared(c);
  EraseWindow(*w);
  // The error is the one visible effect: screen, window and cursor are compared with their state
  // before the call.
  EXPECT_EQ(w->last_error(), kErrorNotDisplayed);
  EXPECT_EQ(Cells(c.screen()), before);
  EXPECT_EQ(c.window(), (Rect{1, 1, 80, 25}));
  EXPECT_EQ(c.cursor_column(), 5);
}

TEST(WindowErase, DisplayingTwiceKeepsTheFirstSavedScreen) {
  ScriptedConsole sc;
  Console& c = sc.console;
  Patterned(c);
  const std::vector<Cell> before = Cells(c.screen());
  auto w = Prepared(c);
  w->Display();
  // Had the second display saved the screen again, it would have saved the window's own picture,
  // and the erase would bring that back instead of the pattern. The same goes for the saved
  // console window, which would then be the interior.
  w->Display();
  w->Erase();
  EXPECT_EQ(Cells(c.screen()), before);
  EXPECT_EQ(c.window(), (Rect{1, 1, 80, 25}));
}

TEST(WindowDestroy, ErasesADisplayedWindowOnly) {
  ScriptedConsole sc;
  Console& c = sc.console;
  Patterned(c);
  const std::vector<Cell> before = Cells(c.screen());

  // DestroyWindow takes the pointer itself and leaves it null. The three parts cover a displayed
  // window, one that was not displayed and an empty pointer.
  auto shown = Prepared(c);
  shown->Display();
  DestroyWindow(shown);
  EXPECT_EQ(shown, nullptr);
  EXPECT_EQ(Cells(c.screen()), before);
  EXPECT_EQ(c.window(), (Rect{1, 1, 80, 25}));

  auto never = Prepared(c);
  DestroyWindow(never);
  EXPECT_EQ(never, nullptr);
  EXPECT_EQ(Cells(c.screen()), before);

  std::unique_ptr<ScreenWindow> none;
  DestroyWindow(none);
  EXPECT_EQ(none, nullptr);
}

TEST(WindowOutput, TextColourAndForegroundChange) {
  ScriptedConsole sc;
  Console& c = sc.console;
  auto w = ScreenWindow::Create(c, 4, 6, 76, 20, StandardColours(), 7);
  w->SetTextColours(31, 15);
  w->Display();
  // The foreground change is made on the console and acts on later output: 0x1F keeps its blue
  // background 0x10 and takes 14, which gives 0x1E or 30. Cells already cleared by the display
  // stay at 31.
  c.SetForeground(14);
  EXPECT_EQ(c.attribute(), 30);
  c.Write("Hi");
  EXPECT_EQ(c.screen().at(4, 6), (Cell{'H', 30}));
  EXPECT_EQ(c.screen().at(5, 6), (Cell{'i', 30}));
  EXPECT_EQ(c.screen().at(6, 6), (Cell{' ', 31}));
}

TEST(WindowOutput, CursorClearAndScrollStayInsideTheInterior) {
  ScriptedConsole sc;
  Console& c = sc.console;
  Patterned(c);
  auto w = Prepared(c);
  w->Display();
  // Taken after the display, so frame, headers and shadow count among the cells that must not
  // change.
  const std::vector<Cell> shown = Cells(c.screen());
  // An ASSERT in a lambda leaves the lambda and not the test, so the later steps still run after a
  // failure. The step name tells which operation did the damage.
  auto outside_unchanged = [&](const char* step) {
    const std::vector<Cell> now = Cells(c.screen());
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (column >= 4 && column <= 76 && row >= 6 && row <= 20) continue;
        const std::size_t i = static_cast<std::size_t>((row - 1) * 80 + column - 1);
        ASSERT_EQ(now[i], shown[i]) << step << " changed " << column << "," << row;
      }
    }
  };

  c.MoveCursor(1, 24);  // absolute, the window notwithstanding
  EXPECT_EQ(c.cursor_row(), 24);
  c.MoveCursor(40, 15);
  c.Write("x");
  c.ClearScreen();
  EXPECT_EQ(c.cursor_column(), 4);
  EXPECT_EQ(c.cursor_row(), 6);
  EXPECT_EQ(c.screen().at(40, 15), (Cell{' ', 0x1F}));
  outside_unchanged("clear");

  for (int line = 1; line <= 20; ++line) c.WriteLine("row " + std::to_string(line));
  // Line k ends in row k - 1: the bottom row is the fresh blank one after line 20.
  EXPECT_EQ(c.screen().RowText(6, 4, 10), "row 7  ");
  EXPECT_EQ(c.screen().RowText(19, 4, 10), "row 20 ");
  EXPECT_EQ(c.screen().RowText(20, 4, 76), std::string(73, ' '));
  outside_unchanged("scroll");

  // The write starts at column 4 of row 20. The first 73 characters fill that row, the wrap
  // scrolls them up to row 19, and the other seven go into the new bottom row.
  c.Write(std::string(80, 'w'));  // wraps at column 76 back to column 4
  EXPECT_EQ(c.screen().RowText(19, 4, 76), std::string(73, 'w'));
  EXPECT_EQ(c.screen().RowText(20, 4, 11), "wwwwwww ");
  outside_unchanged("wrap");
}

TEST(WindowOptions, KeepContentsBringsTheInteriorAndCursorBack) {
  ScriptedConsole sc;
  Console& c = sc.console;
  c.FillRegion(1, 1, 80, 25, '.', 0x07);
  auto w = ScreenWindow::Create(c, 10, 5, 30, 10, StandardColours(), 7);
  w->Display();
  c.Write("abc");
  // With KeepContents the erase keeps the interior and the cursor place for the next display,
  // while the screen gets its dots back.
  w->Erase();
  EXPECT_EQ(c.screen().RowText(5, 10, 12), "...");
  c.FillRegion(1, 1, 80, 25, ',', 0x07);  // the screen under the window changes meanwhile
  w->Display();
  EXPECT_EQ(c.screen().RowText(5, 10, 14), "abc  ");
  EXPECT_EQ(c.cursor_column(), 13);
  EXPECT_EQ(c.cursor_row(), 5);
  // Commas rather than dots prove that the second display saved the screen under it anew.
  w->Erase();
  EXPECT_EQ(c.screen().RowText(5, 1, 80), std::string(80, ','));
}

TEST(WindowOptions, ClearOnDisplayAndNeither) {
  ScriptedConsole sc;
  Console& c = sc.console;
  c.FillRegion(1, 1, 80, 25, '.', 0x07);

  // KeepContents is left out, so the second display starts from a blank interior in the text
  // colour with the cursor at its top left cell.
  auto cleared = ScreenWindow::Create(c, 10, 5, 30, 10, StandardColours(), Framed | ClearOnDisplay);
  cleared->SetTextColours(0x1F, 15);
  cleared->Display();
  c.Write("abc");
  cleared->Erase();
  cleared->Display();  // without KeepContents the old text is gone, the cursor starts again
  EXPECT_EQ(c.screen().RowText(5, 10, 30), std::string(21, ' '));
  EXPECT_EQ(c.cursor_column(), 10);
  EXPECT_EQ(c.cursor_row(), 5);
  EXPECT_EQ(c.screen().at(10, 5).attr, 0x1F);
  DestroyWindow(cleared);

  auto plain = ScreenWindow::Create(c, 10, 5, 30, 10, StandardColours(), Framed);
  plain->Display();  // the interior shows what was under it
  // With neither option the display draws the frame around the interior and leaves the cells
  // inside it as they were.
  EXPECT_EQ(c.screen().RowText(5, 10, 30), std::string(21, '.'));
  EXPECT_EQ(c.screen().at(9, 4).ch, Code(213));
  DestroyWindow(plain);

  auto unframed = ScreenWindow::Create(c, 10, 5, 30, 10, StandardColours(), ClearOnDisplay);
  EXPECT_EQ(unframed->frame(), unframed->interior());
  unframed->Display();
  EXPECT_EQ(c.screen().RowText(5, 10, 30), std::string(21, ' '));
  // The neighbours to the left and above keep their dots, so nothing is drawn outside the interior
  // without Framed.
  EXPECT_EQ(c.screen().at(9, 5), (Cell{'.', 0x07}));
  EXPECT_EQ(c.screen().at(10, 4), (Cell{'.', 0x07}));
  DestroyWindow(unframed);
}

TEST(WindowColours, MonochromeDisplayUsesTheSecondOfEachPair) {
  ScriptedConsole sc(25, true);
  Console& c = sc.console;
  c.FillRegion(1, 1, 80, 25, '.', 0x07);
  auto w = ScreenWindow::Create(c, 10, 6, 30, 10, StandardColours(), 7);
  // In every pair the two attributes differ, so each check below tells which one was used.
  w->SetFrameColours(0x1A, 0x0F);
  w->SetTextColours(0x1F, 0x07);
  w->AddHeader("Head", 2, 0x2F, 0x70);
  w->AddShadow(0, 0, 8, 0x70);
  w->Display();
  EXPECT_EQ(c.attribute(), 0x07);
  EXPECT_EQ(c.screen().at(10, 6).attr, 0x07);
  EXPECT_EQ(c.screen().at(9, 5).attr, 0x0F);
  EXPECT_EQ(c.screen().at(10, 5).attr, 0x70);
  EXPECT_EQ(c.screen().at(32, 7).attr, 0x70);
}

TEST(WindowColours, MonochromeAttributeDerivedFor255) {
  struct Case {
    TextAttr colour, mono;
  };
  // A background colour other than black decides first: 0x1F has a bright foreground as well and
  // still becomes 0x70. The blink bit 0x80 is then added, so 0x9F gives 0x70 + 0x80 = 0xF0.
  const Case cases[] = {
      {0x1F, 0x70},  // a coloured background: reverse video
      {0x0E, 0x0F},  // bright on black: bright
      {0x04, 0x07},  // dim on black: normal
      {0x9F, 0xF0},  // blink kept
  };
  for (const Case& k : cases) {
    ScriptedConsole sc(25, true);
    auto w = ScreenWindow::Create(sc.console, 10, 6, 30, 10, StandardColours(), 7);
    // 255 in second place asks for a monochrome attribute worked out from the colour one, for the
    // text and the frame alike.
    w->SetTextColours(k.colour, 255);
    w->SetFrameColours(k.colour, 255);
    w->Display();
    EXPECT_EQ(sc.console.screen().at(10, 6).attr, k.mono) << int(k.colour);
    EXPECT_EQ(sc.console.screen().at(9, 5).attr, k.mono) << int(k.colour);
  }
}

// ---- the opening and closing animation ----

struct Step {
  int left, top, right, bottom;
};

// Turns each recorded presentation into the rectangle that differs from the background. This works
// as long as the rest of the screen holds that background in every cell, so the animation tests
// fill all 25 rows beforehand.
std::vector<Step> RecordedSteps(const ScriptedBackend& script, const Cell& background) {
  std::vector<Step> steps;
  for (const ScriptedBackend::Frame& f : script.frames()) {
    const Rect r = ChangedArea(f.screen, background);
    steps.push_back(Step{r.x1, r.y1, r.x2, r.y2});
  }
  return steps;
}

// Writes the steps as "39,12-41,13 " for failure messages, where the whole list helps to see at
// which step the sequences part.
std::string Show(const std::vector<Step>& steps) {
  std::string text;
  for (const Step& s : steps) {
    text += std::to_string(s.left) + "," + std::to_string(s.top) + "-" + std::to_string(s.right) +
            "," + std::to_string(s.bottom) + " ";
  }
  return text;
}

TEST(WindowAnimation, SummaryWindowOpensInSeventeenStepsAndClosesInSeventeen) {
  ScriptedConsole sc;
  Console& c = sc.console;
  const Cell background{Code(176), 7};
  c.FillRegion(1, 1, 80, 25, 176, 7);
  auto w = ScreenWindow::Create(c, 8, 7, 72, 18, StandardColours(), 7);  // frame 7-73 x 6-19
  w->AddShadow(0, 0, 8, 112);
  w->EnableExplode(1);
  // Recording starts after the fill and before the display, so the first frame recorded is the
  // first animation step.
  sc.script.RecordFrames(true);
  w->Display();

  // N = 33; the horizontal extent moves a cell per side and step, and the steps go i = 32,
  // 30, ..., 0; the rows follow (Y1 * 200 + 39 i) div 200 and (Y2 * 200 - 39 i + 100) div 200.
  const std::vector<Step> opening = {
      {39, 12, 41, 13}, {37, 11, 43, 13}, {35, 11, 45, 14}, {33, 11, 47, 14}, {31, 10, 49, 14},
      {29, 10, 51, 15}, {27, 9, 53, 15},  {25, 9, 55, 15},  {23, 9, 57, 16},  {21, 8, 59, 16},
      {19, 8, 61, 17},  {17, 7, 63, 17},  {15, 7, 65, 17},  {13, 7, 67, 18},  {11, 6, 69, 18},
      {9, 6, 71, 19},   {7, 6, 73, 19},
  };
  const std::vector<Step> got = RecordedSteps(sc.script, background);
  ASSERT_EQ(got.size(), opening.size()) << Show(got);
  for (std::size_t i = 0; i < opening.size(); ++i) {
    const Step& want = opening[i];
    EXPECT_TRUE(got[i].left == want.left && got[i].top == want.top &&
                got[i].right == want.right && got[i].bottom == want.bottom)
        << "opening step " << i << ": " << Show({got[i]}) << "want " << Show({want});
    // Each step is a framed rectangle, blank inside in the text colour; no shadow yet.
    const Screen& s = sc.script.frames()[i].screen;
    EXPECT_EQ(s.at(want.left, want.top), (Cell{Code(213), 15})) << i;
    EXPECT_EQ(s.at(want.right, want.bottom), (Cell{Code(190), 15})) << i;
    // The first step covers just two rows and has no inside, so the blank cell is checked from the
    // size of three by three on.
    if (want.right - want.left >= 2 && want.bottom - want.top >= 2) {
      EXPECT_EQ(s.at(want.left + 1, want.top + 1), (Cell{' ', 7})) << i;
    }
  }
  // One sleep of the given delay for each step.
  EXPECT_EQ(sc.script.sleeps(), std::vector<std::uint16_t>(17, 1));
  EXPECT_EQ(c.screen().at(74, 7).attr, 8);  // the shadow comes after the animation
  EXPECT_EQ(c.cursor_shape(), CursorShape::Normal);

  // Closing: i = 1, 3, ..., 31, then 32.
  sc.script.RecordFrames(false);
  // Marks where the opening's frames end, so that the closing steps can be separated from them
  // below.
  const std::size_t opened = sc.script.frames().size();
  sc.script.RecordFrames(true);
  w->Erase();
  // The first closing step is already one cell smaller per side than the full frame. Its area ends
  // at column 72, so the shadow in columns 74 and 75 is gone by then.
  const std::vector<Step> closing = {
      {8, 6, 72, 19},   {10, 6, 70, 18},  {12, 6, 68, 18},  {14, 7, 66, 18},  {16, 7, 64, 17},
      {18, 8, 62, 17},  {20, 8, 60, 16},  {22, 8, 58, 16},  {24, 9, 56, 16},  {26, 9, 54, 15},
      {28, 10, 52, 15}, {30, 10, 50, 15}, {32, 10, 48, 14}, {34, 11, 46, 14}, {36, 11, 44, 13},
      {38, 12, 42, 13}, {39, 12, 41, 13},
  };
  std::vector<Step> after = RecordedSteps(sc.script, background);
  // The recorded list still begins with the opening, which is dropped here before the closing is
  // compared.
  after.erase(after.begin(), after.begin() + static_cast<std::ptrdiff_t>(opened));
  ASSERT_EQ(after.size(), closing.size()) << Show(after);
  for (std::size_t i = 0; i < closing.size(); ++i) {
    const Step& want = closing[i];
    EXPECT_TRUE(after[i].left == want.left && after[i].top == want.top &&
                after[i].right == want.right && after[i].bottom == want.bottom)
        << "closing step " << i << ": " << Show({after[i]}) << "want " << Show({want});
    const Screen& s = sc.script.frames()[opened + i].screen;
    // The closing checks the bottom left and top right corners, the opening the other two, so
    // together they cover all four.
    EXPECT_EQ(s.at(want.left, want.bottom), (Cell{Code(212), 15})) << i;
    EXPECT_EQ(s.at(want.right, want.top), (Cell{Code(184), 15})) << i;
  }
  EXPECT_EQ(sc.script.sleeps(), std::vector<std::uint16_t>(34, 1));
  // Giving the screen back is not among the 17 recorded steps, so it is checked on the model
  // itself.
  EXPECT_EQ(ChangedArea(c.screen(), background).x1, 81);  // all given back
}

TEST(WindowAnimation, SmallWindowStepsByOneWithItsDelay) {
  ScriptedConsole sc;
  Console& c = sc.console;
  const Cell background{'.', 7};
  c.FillRegion(1, 1, 80, 25, '.', 7);
  // Frame 9-15 x 9-13: N = 3, horizontal steps of a cell, vertical 133 hundredths.
  auto w = ScreenWindow::Create(c, 10, 10, 14, 12, StandardColours(), 7);
  w->EnableExplode(2);
  sc.script.RecordFrames(true);
  w->Display();
  w->Erase();
  const std::vector<Step> got = RecordedSteps(sc.script, background);
  // With N = 3 each i has its own step. For i = 2 the rows are (1800 + 266) div 200 = 10 and (2600
  // - 266 + 100) div 200 = 12. The closing starts at i = 1, so the full size does not appear
  // twice.
  const std::vector<Step> want = {
      {11, 10, 13, 12}, {10, 9, 14, 12}, {9, 9, 15, 13},  // opening, i = 2, 1, 0
      {10, 9, 14, 12},  {11, 10, 13, 12},                 // closing, i = 1, 2
  };
  ASSERT_EQ(got.size(), want.size()) << Show(got);
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_TRUE(got[i].left == want[i].left && got[i].top == want[i].top &&
                got[i].right == want[i].right && got[i].bottom == want[i].bottom)
        << "step " << i << ": " << Show({got[i]}) << "want " << Show({want[i]});
  }
  // Three opening and two closing steps, each followed by the delay of 2 given to EnableExplode.
  EXPECT_EQ(sc.script.sleeps(), std::vector<std::uint16_t>(5, 2));
}

TEST(WindowAnimation, OneRowUnframedWindowAndASingleCell) {
  ScriptedConsole sc;
  Console& c = sc.console;
  const Cell background{'.', 7};
  c.FillRegion(1, 1, 80, 25, '.', 7);
  // Columns 10-30 of row 10: DX = 2000, DY = 0, so N = 10 and the rows stay at 10; with N not
  // above 10 the opening goes i = 9 down to 0 one at a time.
  auto row = ScreenWindow::Create(c, 10, 10, 30, 10, StandardColours(), ClearOnDisplay);
  row->EnableExplode(1);
  sc.script.RecordFrames(true);
  row->Display();
  const std::vector<Step> got = RecordedSteps(sc.script, background);
  ASSERT_EQ(got.size(), 10u) << Show(got);
  for (int k = 0; k < 10; ++k) {
    // The first frame belongs to i = 9 and spans columns 19 to 21; the last, i = 0, has the full
    // width 10 to 30.
    const int i = 9 - k;
    EXPECT_TRUE(got[static_cast<std::size_t>(k)].left == 10 + i &&
                got[static_cast<std::size_t>(k)].right == 30 - i &&
                got[static_cast<std::size_t>(k)].top == 10 &&
                got[static_cast<std::size_t>(k)].bottom == 10)
        << "step " << k << ": " << Show({got[static_cast<std::size_t>(k)]});
  }
  DestroyWindow(row);

  auto cell = ScreenWindow::Create(c, 40, 12, 40, 12, StandardColours(), ClearOnDisplay);
  cell->EnableExplode(1);
  // Counted after the row window is destroyed, because its closing animation sleeps too.
  const std::size_t sleeps = sc.script.sleeps().size();
  cell->Display();
  cell->Erase();
  EXPECT_EQ(sc.script.sleeps().size(), sleeps);  // nothing to animate
  EXPECT_EQ(ChangedArea(c.screen(), background).x1, 81);
}

TEST(WindowAnimation, KeptContentsShowThroughTheGrowingFrame) {
  ScriptedConsole sc;
  Console& c = sc.console;
  c.FillRegion(1, 1, 80, 25, 176, 7);
  auto w = ScreenWindow::Create(c, 8, 7, 72, 18, StandardColours(), 7);
  w->EnableExplode(1);
  w->Display();
  c.MoveCursor(40, 12);
  c.Write("X");
  w->Erase();
  // Switched on after the first opening and closing, so that the list holds the 17 steps of the
  // second opening and the indexes below start there.
  sc.script.RecordFrames(true);
  w->Display();
  const auto& frames = sc.script.frames();
  ASSERT_EQ(frames.size(), 17u);
  // Step 1 spans rows 12-13 only: filled and framed, the top line over the kept text.
  EXPECT_EQ(frames[0].screen.at(40, 12), (Cell{Code(205), 15}));
  // Step 2 spans columns 37-43 and rows 11-13: row 12 is inside and shows the kept text.
  EXPECT_EQ(frames[1].screen.at(40, 12), (Cell{'X', 7}));
  EXPECT_EQ(frames[1].screen.at(39, 12), (Cell{' ', 7}));
  // The text has the same place in the second step and at the end: the growing frame uncovers it
  // where it belongs and does not move it along.
  EXPECT_EQ(c.screen().at(40, 12), (Cell{'X', 7}));
}

}  // namespace
}  // namespace varnex
