/*
 * Feeds bytes one at a time through a small state machine: plain text, just after ESC, or inside a
 * control sequence. Text bytes are gathered into a whole UTF-8 glyph before a cell is written, and
 * a finished sequence moves the cursor, erases cells or changes the attributes that later glyphs
 * take. The state lives in members, so a sequence or glyph may be split between two calls of Feed.
 * A fault is noted with the cursor's position and processing goes on, so a test can check the
 * cells and the faults after the run.
 */
#pragma once
// What a terminal of a given size makes of the bytes a program sends it: the part of ECMA-48
// that the back ends use (cursor position, SGR colours, erase in display and in line, cursor
// shown and hidden, CR, LF, backspace, bell, CAN) and UTF-8 text, like xterm with its
// background colour erase. Besides the cells it shows, it keeps what tests ask about: the
// highest column and row any character was written to, and the faults of the bytes: a
// character that wrapped past the last column, an erase or a scroll that filled cells with
// attributes other than the terminal's own, a sequence it does not know.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace varnex::testing {

class AnsiTerminal {
 public:
  // What SGR has set: colours as the SGR codes name them (-1: the terminal's own).
  struct Attributes {
    // Bright colours keep their own codes (90 to 97, 100 to 107), so bold with 31 does not compare
    // equal to a plain 91.
    int foreground = -1, background = -1;
    bool bold = false, blink = false, reverse = false;
    bool own() const { return foreground == -1 && background == -1 && !bold && !blink && !reverse; }
    friend bool operator==(const Attributes&, const Attributes&) = default;
  };
  struct Cell {
    std::string glyph = " ";  // UTF-8
    Attributes attributes;
    friend bool operator==(const Cell&, const Cell&) = default;
  };

  AnsiTerminal(int columns, int rows)
      : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // Column and row count from 1 and must lie on the screen, since the index is not checked.
  const Cell& at(int column, int row) const { return cells_[Index(column, row)]; }
  // The glyphs of one row.
  std::string RowText(int row) const {
    std::string text;
    for (int column = 1; column <= columns_; ++column) text += at(column, row).glyph;
    return text;
  }
  // Stays 0 until a glyph is printed; erasing and scrolling do not lower it.
  int highest_column_written() const { return highest_column_; }
  int highest_row_written() const { return highest_row_; }
  const std::vector<std::string>& faults() const { return faults_; }
  bool cursor_shown() const { return cursor_shown_; }

  void Feed(std::string_view bytes) {
    for (char c : bytes) Byte(static_cast<unsigned char>(c));
  }

 private:
  // Cells lie row after row: with 80 columns, column 3 of row 2 is index 82.
  std::size_t Index(int column, int row) const { return static_cast<std::size_t>((row - 1) * columns_ + (column - 1)); }

  void Fault(const std::string& what) {
    faults_.push_back(what + " at row " + std::to_string(row_) + ", column " + std::to_string(column_));
  }

  void Byte(unsigned char c) {
    // Tested ahead of the state, so that CAN is not taken for a parameter of an unfinished
    // sequence. In plain text it does nothing and is no fault.
    if (c == 0x18) {  // CAN ends a sequence in progress
      state_ = State::kText;
      return;
    }
    switch (state_) {
      case State::kEscape:
        if (c == '[') {
          state_ = State::kCsi;
          parameters_.clear();
        } else {
          Fault(std::string("ESC ") + static_cast<char>(c));
          state_ = State::kText;
        }
        return;
      case State::kCsi:
        // A byte from 0x40 to 0x7E ends the sequence; digits, ";" and "?" lie below that range and
        // are collected as parameters.
        if (c >= 0x40 && c <= 0x7E) {
          state_ = State::kText;
          Csi(static_cast<char>(c));
        } else {
          parameters_ += static_cast<char>(c);
        }
        return;
      case State::kText:
        break;
    }
    // While a glyph is unfinished only continuation bytes extend it: E2 95 90 waits for two more
    // bytes and prints at the third. Another byte drops the partial glyph and is then handled
    // below in its own right.
    if (!glyph_.empty()) {
      if ((c & 0xC0) == 0x80) {
        glyph_ += static_cast<char>(c);
        if (--continuation_ == 0) Print();
        return;
      }
      Fault("a UTF-8 sequence cut short");
      glyph_.clear();
    }
    switch (c) {
      case 0x1B:
        state_ = State::kEscape;
        return;
      case '\r':
        column_ = 1;
        pending_wrap_ = false;
        return;
      case '\n':
        LineFeed();
        return;
      case '\b':
        column_ = std::max(column_ - 1, 1);
        pending_wrap_ = false;
        return;
      case '\a':
        return;
      default:
        break;
    }
    if (c < 0x20 || c == 0x7F) {
      Fault("control code " + std::to_string(c));
      return;
    }
    glyph_ = static_cast<char>(c);
    continuation_ = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    if (continuation_ == 0) Print();
  }

  void Print() {
    // Filling the last column leaves the cursor there, and only a further glyph wraps. A full row
    // followed by CR LF therefore reaches the next row without a blank one between and without a
    // fault.
    if (pending_wrap_) {
      Fault("a character wrapped past the last column");
      column_ = 1;
      LineFeed();
    }
    Cell& cell = cells_[Index(column_, row_)];
    cell.glyph = glyph_;
    cell.attributes = attributes_;
    glyph_.clear();
    highest_column_ = std::max(highest_column_, column_);
    highest_row_ = std::max(highest_row_, row_);
    if (column_ == columns_) {
      pending_wrap_ = true;
    } else {
      ++column_;
    }
  }

  // The column is kept; returning to column 1 takes a CR.
  void LineFeed() {
    pending_wrap_ = false;
    if (row_ < rows_) {
      ++row_;
      return;
    }
    // The bottom row comes in blank in the current background.
    if (!attributes_.own()) Fault("a scroll in attributes that are not the terminal's own");
    // Dropping the first row moves the others up by one, and the resize fills the new bottom row,
    // so the cell count stays columns times rows.
    cells_.erase(cells_.begin(), cells_.begin() + columns_);
    cells_.resize(static_cast<std::size_t>(columns_ * rows_), Blank());
  }

  // Only the background carries over: after SGR 1;44 a blank has background 44 but is not bold.
  Cell Blank() const {
    Cell blank;
    blank.attributes.background = attributes_.background;
    return blank;
  }

  // An omitted number becomes -1, so "5;" gives 5 and -1. The result has at least one element even
  // without parameters, which lets Csi read the first unchecked.
  std::vector<int> Numbers() const {
    std::vector<int> numbers;
    std::string text = parameters_;
    if (!text.empty() && text[0] == '?') text.erase(0, 1);
    std::size_t from = 0;
    for (;;) {
      const std::size_t semicolon = text.find(';', from);
      const std::string part = text.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from);
      numbers.push_back(part.empty() ? -1 : std::stoi(part));
      if (semicolon == std::string::npos) return numbers;
      from = semicolon + 1;
    }
  }

  // Clears in reading order, both ends included: from column 5 of row 2 to column 3 of row 4 takes
  // the rest of row 2, all of row 3 and three cells of row 4. The cursor stays put.
  void Erase(int from_column, int from_row, int to_column, int to_row) {
    if (!attributes_.own()) Fault("an erase in attributes that are not the terminal's own");
    for (int row = from_row; row <= to_row; ++row) {
      const int first = row == from_row ? from_column : 1;
      const int last = row == to_row ? to_column : columns_;
      for (int column = first; column <= last; ++column) cells_[Index(column, row)] = Blank();
    }
  }

  void Csi(char final_byte) {
    const std::vector<int> numbers = Numbers();
    const bool private_mode = !parameters_.empty() && parameters_[0] == '?';
    // Zero and omitted numbers both give the default, so "CSI H" and "CSI 0;0H" go to row 1,
    // column 1.
    auto number = [&](std::size_t i, int otherwise) {
      return i < numbers.size() && numbers[i] > 0 ? numbers[i] : otherwise;
    };
    if (private_mode) {
      if (numbers == std::vector<int>{25} && (final_byte == 'h' || final_byte == 'l')) {
        cursor_shown_ = final_byte == 'h';
      } else {
        Fault("CSI " + parameters_ + final_byte);
      }
      return;
    }
    switch (final_byte) {
      case 'H':
        row_ = std::clamp(number(0, 1), 1, rows_);
        column_ = std::clamp(number(1, 1), 1, columns_);
        pending_wrap_ = false;
        return;
      case 'J': {
        // An omitted mode, -1, counts as 0: erase from the cursor to the end.
        const int mode = std::max(numbers[0], 0);
        if (mode == 0) Erase(column_, row_, columns_, rows_);
        else if (mode == 1) Erase(1, 1, column_, row_);
        else Erase(1, 1, columns_, rows_);
        return;
      }
      case 'K': {
        const int mode = std::max(numbers[0], 0);
        if (mode == 0) Erase(column_, row_, columns_, row_);
        else if (mode == 1) Erase(1, row_, column_, row_);
        else Erase(1, row_, columns_, row_);
        return;
      }
      case 'm':
        // Order matters: 0;1;33;44 resets first, then sets bold and the two colours on top. A bare
        // "CSI m" arrives as -1 and resets as well.
        for (int code : numbers) Sgr(code);
        return;
      default:
        Fault("CSI " + parameters_ + final_byte);
    }
  }

  void Sgr(int code) {
    if (code <= 0) attributes_ = Attributes{};
    else if (code == 1) attributes_.bold = true;
    else if (code == 5) attributes_.blink = true;
    else if (code == 7) attributes_.reverse = true;
    else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) attributes_.foreground = code;
    else if (code == 39) attributes_.foreground = -1;
    else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) attributes_.background = code;
    else if (code == 49) attributes_.background = -1;
    else Fault("SGR " + std::to_string(code));
  }

  enum class State { kText, kEscape, kCsi };

  int columns_, rows_;
  std::vector<Cell> cells_;
  int column_ = 1, row_ = 1;
  // Set when a glyph fills the last column; CR, LF, backspace and cursor positioning clear it.
  bool pending_wrap_ = false;
  Attributes attributes_;
  bool cursor_shown_ = true;
  State state_ = State::kText;
  std::string parameters_;
  std::string glyph_;
  // Bytes still to come for the glyph being gathered; it counts only while that glyph is not
  // empty.
  int continuation_ = 0;
  int highest_column_ = 0, highest_row_ = 0;
  std::vector<std::string> faults_;
};

}  // namespace varnex::testing
