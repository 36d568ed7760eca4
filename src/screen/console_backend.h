#pragma once
// The interface between the console and what presents its screen model and supplies its keys:
// a real terminal, plain text on standard output, or a test double.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/key.h"
#include "screen/screen.h"

namespace varnex {

// The most characters that console line input keeps, typed or read as a whole line.
inline constexpr std::size_t kMaxLineInput = 126;

// What presents the model and supplies keys.
class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;
  // Rows of the screen, read once when the console is built.
  virtual int Rows() const = 0;
  // Of those, the rows that are seen from the top: fewer on a terminal lower than the screen
  // (at its size when the back end was built), for a pager that waits after every screenful.
  virtual int ShownRows() const { return Rows(); }
  // True for a monochrome display (a terminal counts as a colour display).
  virtual bool Monochrome() const { return false; }
  // Console text output as written (code page 437, CR LF line ends), before it reaches the
  // grid. A plain-text back end writes it out; a terminal ignores it and shows the grid.
  virtual void Text(std::string_view cp437) = 0;
  // Shows the model: called before every wait for a key, every delay, a child program and
  // the end of the program, before long work and while it shows progress.
  virtual void Present(const Screen& screen, int cursor_column, int cursor_row, CursorShape shape) = 0;
  virtual void Beep() {}
  // Keys: a look without consuming, a read that blocks until a key comes (none at the end of
  // input), and a test for the Ctrl-Break flag (set by Ctrl-C), which the call clears.
  virtual bool KeyWaiting() = 0;
  virtual std::optional<Key> ReadKey() = 0;
  // Reads one line when input is not a terminal (up to CR or LF; none at the end of input),
  // at most kMaxLineInput characters of it.
  // A terminal back end returns none and the console edits the line from keys.
  virtual std::optional<std::string> ReadPlainLine() { return std::nullopt; }
  virtual bool TakeBreak() { return false; }
  // Waits until the descriptor fd (an input other than the keyboard) has bytes to read or its
  // end: true; or until a key is waiting or a Ctrl-Break came: false (the key stays waiting).
  // A back end with no keyboard to watch gives true at once, and the read waits.
  virtual bool WaitForInputOrKey(int fd) {
    (void)fd;
    return true;
  }
  virtual void Sleep(std::uint16_t ms) = 0;
  // The time, for presenting at a steady pace.
  virtual std::chrono::steady_clock::time_point Now() const { return std::chrono::steady_clock::now(); }
  // A point in long work, never blocking: after a stop and continue, or a new terminal size,
  // the terminal is taken over again and redrawn.
  virtual void Poll() {}
  // Gives the terminal back as it was found (modes, cursor, colours) at the end of the
  // program. Idempotent.
  virtual void Release() {}
  // Gives the terminal to a child program: the screen shown as it is (on a terminal drawn
  // whole, on an erased terminal), the cursor at the screen's cursor, the terminal's own
  // colours and modes.
  virtual void ReleaseForChild(const Screen& screen, int cursor_column, int cursor_row) {
    Present(screen, cursor_column, cursor_row, CursorShape::Normal);
    Release();
  }
};

}  // namespace varnex
