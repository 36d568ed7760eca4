#pragma once
// The back end for a real terminal on standard output: the screen model shown with ANSI
// sequences on the terminal's normal screen, only what changed, in one write per Present.
// The terminal is given back as it was found (colours, cursor, keyboard modes) by Release,
// by the destructor, at exit and on SIGTERM and SIGHUP, and for the time of a stop (SIGTSTP);
// after a continue (SIGCONT) the keyboard is taken over again and the screen drawn anew, and
// a new terminal size (SIGWINCH) draws it anew inside that size.

#include <cstdint>
#include <memory>
#include <string>

#include "screen/console_backend.h"
#include "terminal/key_input.h"
#include "terminal/plain_backend.h"
#include "terminal/screen_renderer.h"

namespace varnex {

// The rows a terminal of this size offers the screen: its rows, or 0 when it is narrower than
// 80 columns, so that no window fits and the program says so.
int UsableRows(int terminal_columns, int terminal_rows);

// Whether the terminal is to show colours: yes, unless NO_COLOR is set to a value that is not
// empty, or TERM is "dumb" (either argument null when the variable is not set). Without them
// the screen is a monochrome display: the same cells, no colours.
bool ColoursWanted(const char* no_color, const char* term);

// What a terminal narrower than the screen is given: no rows, so that the program's messages
// go out as plain lines (VARNEX, whose windows need the whole width), or the screen's columns
// that fit, the others clipped, as after a resize (a viewer of the screen's cells).
enum class NarrowTerminal { kPlainLines, kClipped };

class TerminalBackend : public ConsoleBackend {
 public:
  // Reads the terminal's size from out_fd (again whenever it changes).
  TerminalBackend(int out_fd, std::unique_ptr<KeyInput> keys, bool colours = true,
                  NarrowTerminal narrow = NarrowTerminal::kPlainLines);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  int Rows() const override { return rows_; }
  bool Monochrome() const override { return !colours_; }
  // Ignored: the screen shows the text. Only a terminal too narrow for the screen gets the
  // text itself, as plain lines, so that the program's messages are still seen.
  void Text(std::string_view cp437) override;
  void Present(const Screen& screen, int cursor_column, int cursor_row, CursorShape shape) override;
  void Beep() override { bell_ = true; }
  bool KeyWaiting() override { return keys_->KeyWaiting(); }
  std::optional<Key> ReadKey() override { return keys_->ReadKey(); }
  std::optional<std::string> ReadPlainLine() override { return keys_->ReadPlainLine(); }
  bool WaitForInputOrKey(int fd) override { return keys_->WaitForInputOrKey(fd); }
  bool TakeBreak() override;
  void Sleep(std::uint16_t ms) override;
  // After a continue the keyboard is taken over again and the screen drawn anew as it was last
  // presented; after a change of size it is drawn anew inside the new size.
  void Poll() override;
  // Colours back to the terminal's own, the cursor shown and put on the line below the
  // cursor's row (the last screen stays visible), keyboard modes back.
  void Release() override;
  // The screen drawn whole (the terminal erased first), then colours back to the terminal's
  // own and the cursor shown at the screen's cursor, keyboard modes back.
  void ReleaseForChild(const Screen& screen, int cursor_column, int cursor_row) override;

 private:
  std::string ResetBytes() const;  // what Release writes
  void Send(const std::string& bytes);
  // Appends to out_ what brings the terminal to this screen.
  void Render(const Screen& screen, int cursor_column, int cursor_row, CursorShape shape);
  // Takes in the signals' events: true when the screen must be drawn anew.
  bool TakeEvents();
  void ReadTerminalSize();

  int out_fd_;
  int rows_;
  bool colours_;
  std::unique_ptr<KeyInput> keys_;
  ScreenRenderer renderer_;
  std::vector<Cell> cells_;  // the model's cells, gathered for the renderer
  std::string out_;
  bool bell_ = false;
  PlainTextConverter narrow_text_;
  std::uint32_t seen_resumes_, seen_resizes_;
};

}  // namespace varnex
