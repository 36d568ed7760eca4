#include "terminal/terminal_backend.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "files/io_error.h"
#include "files/posix_io.h"
#include "terminal/plain_backend.h"
#include "terminal/terminal_guard.h"

namespace varnex {

int UsableRows(int terminal_columns, int terminal_rows) {
  if (terminal_columns < Screen::kColumns) return 0;
  return terminal_rows;
}

TerminalBackend::TerminalBackend(int out_fd, std::unique_ptr<KeyInput> keys)
    : out_fd_(out_fd), rows_(25), keys_(std::move(keys)) {
  winsize size{};
  // A terminal that does not tell its size is taken as the standard 80 by 25.
  if (::ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col != 0 && size.ws_row != 0) {
    rows_ = UsableRows(size.ws_col, size.ws_row);
  }
}

TerminalBackend::~TerminalBackend() {
  try {
    Release();
  } catch (const IoError&) {
    // Nowhere left to report it.
  }
}

std::string TerminalBackend::ResetBytes() const {
  std::string bytes = "\x1b[0m\x1b[?25h";
  const int row = renderer_.cursor_row();
  if (row < rows_) {
    bytes += "\x1b[" + std::to_string(row + 1) + ";1H";
  } else {
    // On the bottom row: one line more, so that the shell's prompt does not cover it.
    bytes += "\x1b[" + std::to_string(rows_) + ";1H\r\n";
  }
  return bytes;
}

void TerminalBackend::Send(const std::string& bytes) {
  if (!WriteFully(out_fd_, bytes)) throw IoError(errno, "standard output");
}

void TerminalBackend::Text(std::string_view cp437) {
  if (rows_ == 0) narrow_text_.Convert(cp437, out_);
}

void TerminalBackend::Present(const Screen& screen, int cursor_column, int cursor_row,
                              CursorShape shape) {
  if (rows_ == 0) {
    // Too narrow for the screen: the console's text goes out as plain lines instead.
    std::string text;
    text.swap(out_);
    Send(text);
    return;
  }
  cells_.resize(static_cast<std::size_t>(screen.rows()) * Screen::kColumns);
  std::size_t i = 0;
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) cells_[i++] = screen.at(column, row);
  }
  out_.clear();
  if (bell_) out_ += '\a';
  bell_ = false;
  renderer_.Render(cells_, cursor_column, cursor_row, shape, out_);
  if (out_.empty()) return;
  // From now on an end by signal or exit() gives the colours and the cursor back too.
  GuardScreenReset(out_fd_, ResetBytes());
  Send(out_);
}

bool TerminalBackend::TakeBreak() { return TakeBreakFlag(); }

void TerminalBackend::Sleep(std::uint16_t ms) { SleepMilliseconds(ms); }

void TerminalBackend::Release() {
  keys_->Release();
  if (rows_ == 0) {
    Present(Screen(0), 1, 1, CursorShape::Normal);
    return;
  }
  if (!renderer_.has_sent()) return;
  const std::string bytes = ResetBytes();
  WithdrawScreenReset();
  // What the terminal shows from now on is not ours: the next Present draws everything.
  renderer_.Invalidate();
  Send(bytes);
}

}  // namespace varnex
