#pragma once
// Brings a terminal from what was last sent to it to a new screen with ANSI (ECMA-48)
// sequences: only the cells that changed, a cursor move only where the next changed cell does
// not follow the last one written, colours only when they change. It keeps its own copy of
// the cells it sent; the first render, and the first after Invalidate, sends every cell.
//
// The terminal may be smaller than the screen: only the cells inside its size are drawn (the
// drawing is clipped, nothing wraps); a larger one shows the screen's 80 columns at its top left.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "screen/screen.h"

namespace varnex {

// The SGR sequence for an attribute: DOS colour numbers on the terminal's 16 colours
// (foreground 8-15 as the bright colours), background 0-7, bit 7 as blink.
std::string SgrFor(TextAttr attr);
// The same without colours, as a monochrome display shows it: a bright foreground is bold,
// dark text on a coloured background (the monochrome shadow, 0x70) is reverse video, bit 7
// blinks.
std::string MonochromeSgrFor(TextAttr attr);

class ScreenRenderer {
 public:
  // Appends to out what brings the terminal to these cells (row by row, 80 to a row) and this
  // cursor; appends nothing when nothing changed.
  void Render(std::span<const Cell> cells, int cursor_column, int cursor_row, CursorShape shape,
              std::string& out);
  // Appends what draws the last rendered screen and cursor anew, every cell (after the
  // terminal was used by someone else, or changed its size).
  void RenderAgain(std::string& out);

  // What the terminal shows is no longer known (the program gave it away for a while).
  void Invalidate();
  // The terminal's size; a change draws everything at the next render.
  void SetTerminalSize(int columns, int rows);
  // Attributes without colours from now on; the next render draws everything.
  void SetMonochrome(bool monochrome);

  bool has_sent() const { return !sent_.empty(); }
  // The cursor cell of the last render (also while the cursor was hidden), inside the
  // terminal's size.
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  CursorShape cursor_shape() const { return cursor_shape_; }
  // The last screen row the terminal shows.
  int visible_rows() const { return visible_rows_; }

 private:
  void MoveTo(int column, int row, std::string& out);

  std::vector<Cell> sent_;               // empty: nothing known
  std::optional<TextAttr> attr_;         // the terminal's current colours, when known
  std::optional<CursorShape> shape_;     // the cursor shape the terminal has, when known
  int at_column_ = 0, at_row_ = 0;       // where the terminal's cursor is; 0: not known
  int cursor_column_ = 1, cursor_row_ = 1;        // inside the terminal's size
  int requested_column_ = 1, requested_row_ = 1;  // as the screen has it
  bool stale_ = false;  // the terminal shows what was sent, but everything is drawn anew
  CursorShape cursor_shape_ = CursorShape::Normal;
  int visible_columns_ = Screen::kColumns;  // of the screen's columns, those the terminal has
  int visible_rows_ = 1 << 15;
  bool monochrome_ = false;
};

}  // namespace varnex
