#pragma once
// Brings a terminal from what was last sent to it to a new screen with ANSI (ECMA-48)
// sequences: only the cells that changed, a cursor move only where the next changed cell does
// not follow the last one written, colours only when they change. It keeps its own copy of
// the cells it sent; the first render, and the first after Invalidate, sends every cell.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "screen/screen.h"

namespace varnex {

// The SGR sequence for an attribute: DOS colour numbers on the terminal's 16 colours
// (foreground 8-15 as the bright colours), background 0-7, bit 7 as blink.
std::string SgrFor(TextAttr attr);

class ScreenRenderer {
 public:
  // Appends to out what brings the terminal to these cells (row by row, 80 to a row) and this
  // cursor; appends nothing when nothing changed.
  void Render(std::span<const Cell> cells, int cursor_column, int cursor_row, CursorShape shape,
              std::string& out);

  // What the terminal shows is no longer known (the program gave it away for a while).
  void Invalidate();

  bool has_sent() const { return !sent_.empty(); }
  // The cursor cell of the last render (also while the cursor was hidden).
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }

 private:
  void MoveTo(int column, int row, std::string& out);

  std::vector<Cell> sent_;               // empty: nothing known
  std::optional<TextAttr> attr_;         // the terminal's current colours, when known
  std::optional<CursorShape> shape_;     // the cursor shape the terminal has, when known
  int at_column_ = 0, at_row_ = 0;       // where the terminal's cursor is; 0: not known
  int cursor_column_ = 1, cursor_row_ = 1;
};

}  // namespace varnex
