#pragma once
// The screen model: an 80-column grid of cells, each a code page 437 character and a TextAttr.
// Coordinates are 1-based, column first.

#include <cstdint>
#include <string>
#include <vector>

namespace varnex {

// Foreground 0-15 in bits 0-3, background 0-7 in bits 4-6, blink in bit 7.
using TextAttr = std::uint8_t;

struct Cell {
  char ch = ' ';  // a code page 437 code
  TextAttr attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

struct Rect {
  int x1 = 1, y1 = 1, x2 = 80, y2 = 25;  // inclusive
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

enum class CursorShape : std::uint8_t { Normal, Hidden };

// The grid of cells: 80 columns by the screen's rows.
class Screen {
 public:
  static constexpr int kColumns = 80;
  explicit Screen(int rows = 25);
  int columns() const { return kColumns; }
  int rows() const { return rows_; }
  Cell& at(int column, int row) { return cells_[Index(column, row)]; }
  const Cell& at(int column, int row) const { return cells_[Index(column, row)]; }
  bool contains(int column, int row) const {
    return column >= 1 && column <= kColumns && row >= 1 && row <= rows_;
  }
  // The characters of one row (columns first..last) as a text, for tests and plain output.
  std::string RowText(int row, int first = 1, int last = kColumns) const;

 private:
  std::size_t Index(int column, int row) const {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  int rows_;
  std::vector<Cell> cells_;
};

}  // namespace varnex
