#pragma once
// The text screen and console: a model of an 80-column colour text screen (a code page 437
// character and a TextAttr per cell), a current output window, a current attribute and a
// cursor, plus the keyboard. Every operation works on the model; a back end presents it
// (a real terminal, plain text on standard output, or a scripted test back end).
//
// Coordinates are 1-based, column first, absolute to the screen unless stated otherwise.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// A keystroke as the DOS keyboard gave it: a character code, or none (code 0) for cursor and
// function keys.
struct Key {
  std::uint8_t code = 0;
  bool has_char() const { return code != 0; }
};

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

// What presents the model and supplies keys.
class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // Rows of the screen, read once when the console is built.
  virtual int Rows() const = 0;
  // True for a monochrome display (a terminal counts as a colour display).
  virtual bool Monochrome() const { return false; }
  // Console text output as written (code page 437, CR LF line ends), before it reaches the
  // grid. A plain-text back end writes it out; a terminal ignores it and shows the grid.
  virtual void Text(std::string_view cp437) = 0;
  // Shows the model: called before every wait for a key, every delay, a child program and
  // the end of the program.
  virtual void Present(const Screen& screen, int cursor_column, int cursor_row, CursorShape shape) = 0;
  virtual void Beep() {}
  // Keys: a look without consuming, a read that blocks until a key comes (none at the end of
  // input), and a test for the Ctrl-Break flag (set by Ctrl-C), which the call clears.
  virtual bool KeyWaiting() = 0;
  virtual std::optional<Key> ReadKey() = 0;
  // Reads one line when input is not a terminal (up to CR or LF; none at the end of input).
  // A terminal back end returns none and the console edits the line from keys.
  virtual std::optional<std::string> ReadPlainLine() { return std::nullopt; }
  virtual bool TakeBreak() { return false; }
  virtual void Sleep(std::uint16_t ms) = 0;
  // Gives the terminal back as it was found (modes, cursor, colours); used before a child
  // program runs and at the end. Idempotent.
  virtual void Release() {}
};

// The back end for this process: a real terminal when standard output is one, otherwise
// plain text on standard output with keys and lines from standard input.
std::unique_ptr<ConsoleBackend> MakeProcessBackend();

class Console {
 public:
  explicit Console(std::unique_ptr<ConsoleBackend> backend);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Colours: SetForeground keeps the background (values of 16 and more blink); SetBackground
  // keeps the foreground and blink and uses only the low three bits of the colour.
  void SetForeground(std::uint8_t colour);
  void SetBackground(std::uint8_t colour);
  TextAttr attribute() const { return attr_; }
  void set_attribute(TextAttr attr) { attr_ = attr; }

  void MoveCursor(int column, int row);  // absolute; the current window is not consulted
  int cursor_column() const { return cursor_column_; }
  int cursor_row() const { return cursor_row_; }
  void NormalCursor();
  void HideCursor();
  CursorShape cursor_shape() const { return shape_; }
  void set_cursor_shape(CursorShape shape) { shape_ = shape; }

  // The current output window (initially the whole screen), to which console output,
  // clearing and scrolling are confined.
  const Rect& window() const { return window_; }
  void set_window(const Rect& window) { window_ = window; }

  void ClearScreen();  // the current window, in the current attribute; cursor to its top left
  void FillRegion(int x1, int y1, int x2, int y2, std::uint8_t character, TextAttr attr);
  void RecolorCells(int count, int row, int column, TextAttr attr);

  // Console text output at the cursor: CR, LF (scrolling inside the window), backspace,
  // bell, wrap at the right edge.
  void Write(std::string_view cp437);
  void WriteLine(std::string_view cp437 = {});  // the text, then CR LF

  // Console line input: at most 126 characters, echoed, with the editing keys.
  std::string ReadLine();

  void DelayMs(std::uint16_t ms);
  bool KeyWaiting();
  void FlushKeyboard();
  // Waits until a key is waiting and leaves it in the buffer. Without a terminal it ends at
  // once at the end of input.
  void WaitForKey();

  void Flush();    // presents the model now
  // Flushes and gives the terminal back (before a child program, at the end). Nothing is
  // presented afterwards.
  void Release();

  int rows() const { return screen_.rows(); }
  bool monochrome() const { return monochrome_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

 private:
  void CheckBreak();  // Ctrl-Break: empty the keyboard, "^C", restore, end with exit code 130
  bool Put(char c);  // true when the character wrapped the cursor to the next row
  void SendText(std::string_view cp437);  // to the back end's transcript
  void ScrollUp();
  std::optional<Key> NextKey();  // a pending key first, else a blocking read
  void DropKeys();               // pending keys and those the back end has waiting

  std::unique_ptr<ConsoleBackend> backend_;
  Screen screen_;
  bool monochrome_;
  Rect window_;
  TextAttr attr_ = 0x07;
  int cursor_column_ = 1, cursor_row_ = 1;
  CursorShape shape_ = CursorShape::Normal;
  std::string previous_line_;  // for the recall keys of line input
  std::vector<Key> pending_;   // keys read from the back end and not yet taken
  bool released_ = false;
  bool text_mid_line_ = false;  // the transcript's last line has no line end yet
};

}  // namespace varnex
