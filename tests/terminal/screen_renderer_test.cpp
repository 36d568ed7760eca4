#include "terminal/screen_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnex {
namespace {

constexpr int kRows = 25;

struct Grid {
  std::vector<Cell> cells = std::vector<Cell>(static_cast<std::size_t>(kRows) * 80);
  Cell& at(int column, int row) { return cells[static_cast<std::size_t>((row - 1) * 80 + column - 1)]; }
};

std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

// DOS colour numbers in the terminal's colours: the order of the eight base colours differs
// (DOS 1 is blue, ANSI 31 is red), 8-15 are the bright ones, bit 7 blinks.
TEST(ScreenRenderer, DosColoursInTerminalColours) {
  const struct {
    TextAttr attr;
    const char* sgr;
  } cases[] = {
      {0x07, "\x1b[0;37;40m"},    // light grey on black
      {0x01, "\x1b[0;34;40m"},    // blue
      {0x04, "\x1b[0;31;40m"},    // red
      {0x06, "\x1b[0;33;40m"},    // brown
      {0x03, "\x1b[0;36;40m"},    // cyan
      {0x08, "\x1b[0;90;40m"},    // dark grey
      {0x0E, "\x1b[0;93;40m"},    // yellow
      {0x1F, "\x1b[0;97;44m"},    // bright white on blue
      {0x1A, "\x1b[0;92;44m"},    // light green on blue
      {0x2F, "\x1b[0;97;42m"},    // bright white on green
      {0x31, "\x1b[0;34;46m"},    // blue on cyan
      {0x4D, "\x1b[0;95;41m"},    // light magenta on red
      {0x70, "\x1b[0;30;47m"},    // black on light grey
      {0x84, "\x1b[0;31;40;5m"},  // blinking red
      {0xFF, "\x1b[0;97;47;5m"},
  };
  for (const auto& c : cases) EXPECT_EQ(SgrFor(c.attr), c.sgr) << "attribute " << int(c.attr);
}

TEST(ScreenRenderer, FirstRenderSendsEveryCell) {
  Grid grid;
  grid.at(1, 1) = {'\xC9', 0x1A};   // ╔ light green on blue
  grid.at(40, 12) = {'\xDB', 0x07};  // █
  grid.at(80, 25) = {'\x10', 0x4E};  // ► yellow on red
  ScreenRenderer renderer;
  std::string out;
  renderer.Render(grid.cells, 1, 1, CursorShape::Hidden, out);

  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << "starts from a cleared terminal";
  EXPECT_NE(out.find("\x1b[0;92;44m╔"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;93;41m►"), std::string::npos);
  EXPECT_NE(out.find("█"), std::string::npos);
  EXPECT_NE(out.find("\x1b[?25l"), std::string::npos);
  // 2000 cells: 1997 blanks plus the three above. Light grey on black goes out once, after
  // the ╔: the █ and every blank that follows keep it.
  EXPECT_EQ(Count(out, " "), 1997u);
  EXPECT_EQ(Count(out, "\x1b[0;37;40m"), 1u);
  // Nothing changed: nothing to send.
  std::string again;
  renderer.Render(grid.cells, 1, 1, CursorShape::Hidden, again);
  EXPECT_EQ(again, "");
}

TEST(ScreenRenderer, OnlyChangedCellsWithMovesWhereNotAdjacent) {
  Grid grid;
  ScreenRenderer renderer;
  std::string out;
  renderer.Render(grid.cells, 1, 1, CursorShape::Hidden, out);

  // Three adjacent cells in one colour, one more further along the row in another.
  grid.at(10, 5) = {'A', 0x1F};
  grid.at(11, 5) = {'B', 0x1F};
  grid.at(12, 5) = {'C', 0x1F};
  grid.at(20, 5) = {'D', 0x1E};
  out.clear();
  renderer.Render(grid.cells, 1, 1, CursorShape::Hidden, out);
  EXPECT_EQ(out, "\x1b[5;10H\x1b[0;97;44mABC\x1b[5;20H\x1b[0;93;44mD");

  // A cell whose colour alone changed is sent again; the terminal still has yellow on blue
  // from the D, so no colour goes out for it.
  grid.at(12, 5).attr = 0x1E;
  grid.at(13, 5) = {'E', 0x1E};
  out.clear();
  renderer.Render(grid.cells, 1, 1, CursorShape::Hidden, out);
  EXPECT_EQ(out, "\x1b[5;12HCE");
}

// The end of a row does not run on into the next: the terminal may be wider than 80
// columns, or wait at column 80 to wrap.
TEST(ScreenRenderer, RowEndGetsAnExplicitMove) {
  Grid grid;
  ScreenRenderer renderer;
  std::string out;
  renderer.Render(grid.cells, 1, 1, CursorShape::Hidden, out);
  grid.at(80, 3) = {'x', 0x07};
  grid.at(1, 4) = {'y', 0x07};
  out.clear();
  renderer.Render(grid.cells, 1, 1, CursorShape::Hidden, out);
  EXPECT_EQ(out, "\x1b[3;80Hx\x1b[4;1Hy");
}

TEST(ScreenRenderer, CursorPlacedShownAndHidden) {
  Grid grid;
  ScreenRenderer renderer;
  std::string out;
  renderer.Render(grid.cells, 1, 1, CursorShape::Hidden, out);

  // Shown: moved to its cell, then made visible.
  out.clear();
  renderer.Render(grid.cells, 7, 12, CursorShape::Normal, out);
  EXPECT_EQ(out, "\x1b[12;7H\x1b[?25h");
  out.clear();
  renderer.Render(grid.cells, 7, 12, CursorShape::Normal, out);
  EXPECT_EQ(out, "");

  // After the cells the cursor goes back where it belongs; writing the cell just left of it
  // leaves the terminal's cursor there already.
  grid.at(6, 12) = {'q', 0x07};
  out.clear();
  renderer.Render(grid.cells, 7, 12, CursorShape::Normal, out);
  EXPECT_EQ(out, "\x1b[12;6Hq");
  grid.at(2, 2) = {'r', 0x07};
  out.clear();
  renderer.Render(grid.cells, 7, 12, CursorShape::Normal, out);
  EXPECT_EQ(out, "\x1b[2;2Hr\x1b[12;7H");

  // Hidden: made invisible before anything is drawn, and not moved.
  grid.at(3, 3) = {'s', 0x07};
  out.clear();
  renderer.Render(grid.cells, 1, 24, CursorShape::Hidden, out);
  EXPECT_EQ(out, "\x1b[?25l\x1b[3;3Hs");
  EXPECT_EQ(renderer.cursor_row(), 24);
}

TEST(ScreenRenderer, InvalidateSendsEverythingAgain) {
  Grid grid;
  grid.at(5, 5) = {'\xB0', 0x07};
  ScreenRenderer renderer;
  std::string first;
  renderer.Render(grid.cells, 1, 1, CursorShape::Normal, first);
  renderer.Invalidate();
  std::string again;
  renderer.Render(grid.cells, 1, 1, CursorShape::Normal, again);
  EXPECT_EQ(again, first);
}

// Without colours (a monochrome display): the cells' characters stay, bright foregrounds are
// bold, dark text on a coloured background is reverse video, bit 7 blinks; never a colour.
TEST(ScreenRenderer, MonochromeAttributesWithoutColours) {
  const struct {
    TextAttr attr;
    const char* sgr;
  } cases[] = {
      {0x07, "\x1b[0m"},     // normal
      {0x0F, "\x1b[0;1m"},   // the windows' monochrome frame, headers and body: bright
      {0x70, "\x1b[0;7m"},   // the monochrome shadow: reverse
      {0x31, "\x1b[0m"},     // blue on cyan (the title box): normal
      {0x1F, "\x1b[0;1m"},
      {0x08, "\x1b[0;1m"},
      {0x8F, "\x1b[0;1;5m"},
  };
  for (const auto& c : cases) EXPECT_EQ(MonochromeSgrFor(c.attr), c.sgr) << "attribute " << int(c.attr);

  Grid grid;
  grid.at(1, 1) = {'\xC9', 0x1A};
  grid.at(2, 1) = {'\xB0', 0x70};
  ScreenRenderer renderer;
  renderer.SetMonochrome(true);
  std::string out;
  renderer.Render(grid.cells, 1, 1, CursorShape::Hidden, out);
  EXPECT_NE(out.find("╔\x1b[0;7m░"), std::string::npos) << out.substr(0, 40);
  for (const char* colour : {"\x1b[0;3", "\x1b[0;9", ";4"}) EXPECT_EQ(out.find(colour), std::string::npos) << colour;
}

// A terminal smaller than the screen shows what fits: nothing is drawn beyond its columns or
// rows, so nothing wraps; the cursor stays inside. A change of size draws everything anew, and
// a larger terminal shows the 80 columns again.
TEST(ScreenRenderer, ClippedToASmallerTerminal) {
  Grid grid;
  grid.at(60, 1) = {'a', 0x07};
  grid.at(61, 1) = {'b', 0x07};
  grid.at(80, 20) = {'c', 0x07};
  grid.at(1, 21) = {'d', 0x07};
  ScreenRenderer renderer;
  renderer.SetTerminalSize(60, 20);
  std::string out;
  renderer.Render(grid.cells, 75, 24, CursorShape::Normal, out);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_NE(out.find("a"), std::string::npos);
  for (const char* outside : {"b", "c", "d"}) EXPECT_EQ(out.find(outside), std::string::npos) << outside;
  EXPECT_EQ(Count(out, "\x1b[1;61H"), 0u);
  EXPECT_NE(out.find("\x1b[20;60H\x1b[?25h"), std::string::npos) << "the cursor inside the terminal";
  EXPECT_EQ(renderer.cursor_row(), 20);

  // Changes outside the terminal send nothing.
  grid.at(70, 5) = {'e', 0x07};
  out.clear();
  renderer.Render(grid.cells, 75, 24, CursorShape::Normal, out);
  EXPECT_EQ(out, "");

  renderer.SetTerminalSize(100, 30);
  out.clear();
  renderer.Render(grid.cells, 75, 24, CursorShape::Normal, out);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  for (const char* inside : {"a", "b", "c", "d", "e"}) EXPECT_NE(out.find(inside), std::string::npos) << inside;
  EXPECT_NE(out.find("\x1b[24;75H"), std::string::npos);
}

// The last screen can be drawn anew without the model (the terminal was given back for a
// stop, or changed its size while the program waits): everything, and the cursor as it was.
TEST(ScreenRenderer, RenderAgainDrawsTheLastScreenWhole) {
  Grid grid;
  grid.at(5, 5) = {'x', 0x1F};
  ScreenRenderer renderer;
  std::string nothing;
  renderer.RenderAgain(nothing);
  EXPECT_EQ(nothing, "") << "nothing sent yet, nothing to draw";

  std::string first;
  renderer.Render(grid.cells, 3, 4, CursorShape::Normal, first);
  std::string again;
  renderer.RenderAgain(again);
  EXPECT_EQ(again, first);
  std::string unchanged;
  renderer.Render(grid.cells, 3, 4, CursorShape::Normal, unchanged);
  EXPECT_EQ(unchanged, "");
}

}  // namespace
}  // namespace varnex
