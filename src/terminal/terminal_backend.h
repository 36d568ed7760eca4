#pragma once
// The back end for a real terminal on standard output: the screen model shown with ANSI
// sequences on the terminal's normal screen, only what changed, in one write per Present.
// The terminal is given back as it was found (colours, cursor, keyboard modes) by Release,
// by the destructor, at exit and on SIGTERM and SIGHUP, and for the time of a stop (SIGTSTP);
// after a continue (SIGCONT) the keyboard is taken over again and the screen drawn anew, and
// a new terminal size (SIGWINCH) draws it anew inside that size.
//
// The terminal may have any size: one smaller than the screen shows the screen's top left part
// that fits (clipped, nothing wraps), a larger one the screen at its top left and nothing
// outside it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console_backend.h"
#include "terminal/key_input.h"
#include "terminal/screen_renderer.h"

namespace varnex {

// Whether the terminal is to show colours: yes, unless NO_COLOR is set to a value that is not
// empty, or TERM is "dumb" (either argument null when the variable is not set). Without them
// the screen is a monochrome display: the same cells, no colours.
bool ColoursWanted(const char* no_color, const char* term);

// Whether the terminal TERM names can place the cursor, so that a screen can be drawn on it:
// not when TERM is not set (null), empty or "dumb", the names of a terminal that only writes
// lines; every other name is taken for a terminal that understands the ANSI sequences.
bool CursorAddressing(const char* term);

// The rows of the screen on a terminal: the standard screen's 25 whatever the terminal's size
// (VARNEX's report is laid out on 80 by 25), or the terminal's own rows (a viewer, which pages
// by them); 25 when the terminal does not tell its size.
enum class ScreenRows { kStandard, kTerminal };

class TerminalBackend : public ConsoleBackend {
 public:
  // Reads the terminal's size from out_fd (again whenever it changes).
  TerminalBackend(int out_fd, std::unique_ptr<KeyInput> keys, bool colours = true,
                  ScreenRows screen_rows = ScreenRows::kStandard);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  int Rows() const override { return rows_; }
  // The screen's rows that the terminal shows, at its size when the back end was built.
  int ShownRows() const override { return shown_rows_; }
  bool Monochrome() const override { return !colours_; }
  // Ignored: the screen shows the text.
  void Text(std::string_view) override {}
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
  int shown_rows_;
  bool colours_;
  std::unique_ptr<KeyInput> keys_;
  ScreenRenderer renderer_;
  std::vector<Cell> cells_;  // the model's cells, gathered for the renderer
  std::string out_;
  bool bell_ = false;
  std::uint32_t seen_resumes_, seen_resizes_;
};

}  // namespace varnex
