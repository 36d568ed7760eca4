#include "terminal/terminal_backend.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "files/io_error.h"
#include "files/posix_io.h"
#include "signals/signals.h"

namespace varnex {
namespace {
constexpr int kStandardRows = 25;
}  // namespace

bool ColoursWanted(const char* no_color, const char* term) {
  if (no_color != nullptr && *no_color != '\0') return false;
  return term == nullptr || std::strcmp(term, "dumb") != 0;
}

bool CursorAddressing(const char* term) {
  return term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
}

TerminalBackend::TerminalBackend(int out_fd, std::unique_ptr<KeyInput> keys, bool colours, ScreenRows screen_rows)
    : out_fd_(out_fd),
      rows_(kStandardRows),
      shown_rows_(kStandardRows),
      colours_(colours),
      keys_(std::move(keys)),
      seen_resumes_(ResumeCount()),
      seen_resizes_(ResizeCount()) {
  winsize size{};
  // A terminal that does not tell its size is taken as the standard 80 by 25.
  if (::ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col != 0 && size.ws_row != 0) {
    if (screen_rows == ScreenRows::kTerminal) rows_ = size.ws_row;
    shown_rows_ = std::min<int>(rows_, size.ws_row);
    renderer_.SetTerminalSize(size.ws_col, size.ws_row);
  } else {
    renderer_.SetTerminalSize(Screen::kColumns, rows_);
  }
  renderer_.SetMonochrome(!colours_);
  // A key wait that a signal interrupts redraws what needs it and goes on waiting.
  keys_->OnSignal([this] { Poll(); });
}

TerminalBackend::~TerminalBackend() {
  try {
    Release();
  } catch (const IoError&) {
    // Nowhere left to report it.
  }
}

void TerminalBackend::ReadTerminalSize() {
  winsize size{};
  if (::ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col != 0 && size.ws_row != 0) {
    renderer_.SetTerminalSize(size.ws_col, size.ws_row);
  }
}

bool TerminalBackend::TakeEvents() {
  bool redraw = false;
  const std::uint32_t resumes = ResumeCount();
  if (resumes != seen_resumes_) {
    seen_resumes_ = resumes;
    // The terminal was given back before the stop, and the shell has written on it since.
    redraw = true;
  }
  const std::uint32_t resizes = ResizeCount();
  if (resizes != seen_resizes_) {
    seen_resizes_ = resizes;
    ReadTerminalSize();
    redraw = true;
  }
  return redraw;
}

std::string TerminalBackend::ResetBytes() const {
  std::string bytes = "\x1b[0m\x1b[?25h";
  const int row = renderer_.cursor_row();
  const int last = std::min(rows_, renderer_.visible_rows());
  if (row < last) {
    bytes += "\x1b[" + std::to_string(row + 1) + ";1H";
  } else {
    // On the bottom row: one line more, so that the shell's prompt does not cover it.
    bytes += "\x1b[" + std::to_string(last) + ";1H\r\n";
  }
  return bytes;
}

void TerminalBackend::Send(const std::string& bytes) {
  if (!WriteFully(out_fd_, bytes)) throw IoError(errno, kStandardOutputName);
}

void TerminalBackend::Present(const Screen& screen, int cursor_column, int cursor_row,
                              CursorShape shape) {
  keys_->Poll();
  // After a continue or at a new size the terminal's contents are not what was sent.
  if (TakeEvents()) renderer_.Invalidate();
  out_.clear();
  Render(screen, cursor_column, cursor_row, shape);
  if (out_.empty()) return;
  // From now on an end by signal or exit() gives the colours and the cursor back too.
  GuardScreenReset(out_fd_, ResetBytes());
  Send(out_);
}

void TerminalBackend::Render(const Screen& screen, int cursor_column, int cursor_row, CursorShape shape) {
  cells_.resize(static_cast<std::size_t>(screen.rows()) * Screen::kColumns);
  std::size_t i = 0;
  for (int row = 1; row <= screen.rows(); ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) cells_[i++] = screen.at(column, row);
  }
  if (bell_) out_ += '\a';
  bell_ = false;
  renderer_.Render(cells_, cursor_column, cursor_row, shape, out_);
}

void TerminalBackend::Poll() {
  keys_->Poll();
  if (!TakeEvents() || !renderer_.has_sent()) return;
  out_.clear();
  renderer_.RenderAgain(out_);
  GuardScreenReset(out_fd_, ResetBytes());
  Send(out_);
}

bool TerminalBackend::TakeBreak() { return TakeBreakFlag(); }

void TerminalBackend::Sleep(std::uint16_t ms) { SleepMilliseconds(ms); }

void TerminalBackend::Release() {
  keys_->Release();
  if (!renderer_.has_sent()) return;
  const std::string bytes = ResetBytes();
  WithdrawScreenReset();
  // What the terminal shows from now on is not ours: the next Present draws everything.
  renderer_.Invalidate();
  Send(bytes);
}

void TerminalBackend::ReleaseForChild(const Screen& screen, int cursor_column, int cursor_row) {
  TakeEvents();
  // Everything, from an erased terminal: the child starts on exactly the screen the program
  // leaves it (the whole terminal, also beyond column 80), with the cursor where the screen
  // has it, in the terminal's own colours.
  renderer_.Invalidate();
  out_.clear();
  Render(screen, cursor_column, cursor_row, CursorShape::Hidden);
  out_ += "\x1b[0m\x1b[" + std::to_string(renderer_.cursor_row()) + ";" +
          std::to_string(renderer_.cursor_column()) + "H\x1b[?25h";
  keys_->Release();
  WithdrawScreenReset();
  renderer_.Invalidate();
  Send(out_);
}

}  // namespace varnex
