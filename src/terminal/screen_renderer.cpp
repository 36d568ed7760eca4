#include "terminal/screen_renderer.h"

#include <algorithm>
#include <array>

#include "text/cp437.h"

namespace varnex {
namespace {

// DOS orders the colours blue, green, cyan, red, ...; ANSI orders them red, green, yellow,
// blue, ...: the index of each DOS colour among the ANSI ones.
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendNumber(int n, std::string& out) { out += std::to_string(n); }

}  // namespace

std::string SgrFor(TextAttr attr) {
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  std::string sgr = "\x1b[0;";
  AppendNumber((foreground < 8 ? 30 : 90) + kAnsiColour[foreground & 7], sgr);
  sgr += ';';
  AppendNumber(40 + kAnsiColour[background], sgr);
  if (attr & 0x80) sgr += ";5";
  sgr += 'm';
  return sgr;
}

std::string MonochromeSgrFor(TextAttr attr) {
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  std::string sgr = "\x1b[0";
  if (foreground & 0x08) sgr += ";1";
  if (background != 0 && (foreground & 0x07) == 0) sgr += ";7";
  if (attr & 0x80) sgr += ";5";
  sgr += 'm';
  return sgr;
}

void ScreenRenderer::Invalidate() {
  sent_.clear();
  attr_.reset();
  shape_.reset();
  at_column_ = at_row_ = 0;
}

void ScreenRenderer::SetTerminalSize(int columns, int rows) {
  const int visible_columns = std::clamp(columns, 1, Screen::kColumns);
  const int visible_rows = std::max(rows, 1);
  if (visible_columns == visible_columns_ && visible_rows == visible_rows_) return;
  visible_columns_ = visible_columns;
  visible_rows_ = visible_rows;
  stale_ = true;
}

void ScreenRenderer::SetMonochrome(bool monochrome) {
  if (monochrome == monochrome_) return;
  monochrome_ = monochrome;
  stale_ = true;
}

void ScreenRenderer::MoveTo(int column, int row, std::string& out) {
  if (column == at_column_ && row == at_row_) return;
  out += "\x1b[";
  AppendNumber(row, out);
  out += ';';
  AppendNumber(column, out);
  out += 'H';
  at_column_ = column;
  at_row_ = row;
}

void ScreenRenderer::RenderAgain(std::string& out) {
  if (sent_.empty()) return;
  const std::vector<Cell> cells = sent_;
  stale_ = true;
  Render(cells, requested_column_, requested_row_, cursor_shape_, out);
}

void ScreenRenderer::Render(std::span<const Cell> cells, int cursor_column, int cursor_row,
                            CursorShape shape, std::string& out) {
  const bool everything = stale_ || sent_.size() != cells.size();
  stale_ = false;
  if (everything) {
    // Default colours, home, erase: columns right of 80 on a wider terminal are blank too.
    out += "\x1b[0m\x1b[H\x1b[2J";
    attr_ = std::nullopt;
    shape_ = std::nullopt;
    at_column_ = at_row_ = 1;
    sent_.assign(cells.begin(), cells.end());
  }
  // The cursor disappears before the cells change, so that it is not seen moving about.
  if (shape == CursorShape::Hidden && shape_ != CursorShape::Hidden) {
    out += "\x1b[?25l";
    shape_ = CursorShape::Hidden;
  }

  const int columns = Screen::kColumns;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& cell = cells[i];
    if (!everything && cell == sent_[i]) continue;
    sent_[i] = cell;
    const int column = static_cast<int>(i % columns) + 1;
    const int row = static_cast<int>(i / columns) + 1;
    // Outside the terminal's size: kept as sent, since a larger size draws everything again.
    if (column > visible_columns_ || row > visible_rows_) continue;
    MoveTo(column, row, out);
    if (attr_ != cell.attr) {
      out += monochrome_ ? MonochromeSgrFor(cell.attr) : SgrFor(cell.attr);
      attr_ = cell.attr;
    }
    out += Cp437Glyph(static_cast<unsigned char>(cell.ch));
    // After the last column the terminal shows, it either waits to wrap or stands beyond the
    // screen: the next cell always gets an explicit move.
    if (column < visible_columns_) {
      at_column_ = column + 1;
    } else {
      at_column_ = at_row_ = 0;
    }
  }

  const int rows = static_cast<int>(cells.size() / columns);
  requested_column_ = cursor_column;
  requested_row_ = cursor_row;
  cursor_column_ = std::clamp(cursor_column, 1, visible_columns_);
  cursor_row_ = std::clamp(cursor_row, 1, std::max(std::min(rows, visible_rows_), 1));
  cursor_shape_ = shape;
  if (shape == CursorShape::Normal) {
    MoveTo(cursor_column_, cursor_row_, out);
    if (shape_ != CursorShape::Normal) {
      out += "\x1b[?25h";
      shape_ = CursorShape::Normal;
    }
  }
}

}  // namespace varnex
