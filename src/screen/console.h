#pragma once
// The text screen and console: a model of an 80-column colour text screen (a code page 437
// character and a TextAttr per cell), a current output window, a current attribute and a
// cursor, plus the keyboard. Every operation works on the model; a back end presents it
// (a real terminal, plain text on standard output, or a scripted test back end).
//
// Coordinates are 1-based, column first, absolute to the screen unless stated otherwise.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console_backend.h"
#include "screen/key.h"
#include "screen/screen.h"

namespace varnex {

class Console {
 public:
  explicit Console(std::unique_ptr<ConsoleBackend> backend);
  // Presents what the model holds and gives the terminal back, unless that happened already:
  // an end by an input/output failure leaves the last screen visible too.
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
  // True when the last line read ended with Enter typed key by key; false for a line taken
  // whole from input that is not a terminal and for one cut short by the end of input, where
  // asking again would only take the next line or nothing.
  bool last_line_typed() const { return last_line_typed_; }

  void DelayMs(std::uint16_t ms);
  bool KeyWaiting();
  void FlushKeyboard();
  // Waits until a key is waiting and leaves it in the buffer; true when it waited. Without a
  // terminal it ends at once at the end of input. In batch mode it returns false at once.
  bool WaitForKey();
  // Waits for a key and takes it; none at the end of input.
  std::optional<Key> ReadKey();
  // For a reader of another input (the descriptor fd) that must keep an eye on the keyboard
  // while that input is silent: presents the model, then waits until fd has bytes to read or
  // its end (true) or a key is waiting (false; ReadKey takes it). A Ctrl-Break that comes
  // meanwhile ends the program here, as at a key read. In batch mode: true at once.
  bool WaitForInputOrKey(int fd);

  void Flush();    // presents the model now
  // Presents the model when the last presentation is at least kRefreshInterval old; true
  // when it did. Output that comes in bursts (the scan's messages) is seen at a steady pace
  // without a write for every line.
  bool FlushIfDue();
  static constexpr std::chrono::milliseconds kRefreshInterval{20};
  // A point in long work: a Ctrl-Break that came meanwhile ends the program here, and the
  // terminal is looked after (taken over again after a stop, redrawn at a new size).
  void Poll();
  // Flushes and gives the terminal back at the end of the program. Nothing is presented
  // afterwards.
  void Release();
  // Gives the terminal to a child program: it starts on the screen as the model has it, with
  // the cursor at the model's cursor. Nothing is presented afterwards.
  void ReleaseForChild();

  // Batch mode: nobody is at the keyboard. The console never waits for a key (WaitForKey)
  // and windows leave out the headers that speak to the user (ScreenWindow::AddPrompt).
  void set_batch(bool batch) { batch_ = batch; }
  bool batch() const { return batch_; }

  int rows() const { return screen_.rows(); }
  // The screen's rows seen from the top (at least 1, at most rows()): fewer on a terminal
  // lower than the screen, which shows the screen's top part.
  int shown_rows() const;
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
  bool batch_ = false;
  std::optional<std::chrono::steady_clock::time_point> last_flush_;
  bool text_mid_line_ = false;  // the transcript's last line has no line end yet
  bool last_line_typed_ = false;
};

}  // namespace varnex
