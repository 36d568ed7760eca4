// The screen model and the console on it: colours, cursor, clearing, filling and recolouring
// of cells, text output with scrolling inside the current window, line input with its editing
// keys, the keyboard and delays. Every cell write goes through the model and is clipped to the
// screen, so no coordinate a caller passes can reach outside the grid.

#include "screen/console.h"

#include <algorithm>
#include <utility>

#include "screen/program_end.h"

namespace varnex {

namespace {

constexpr char kBell = 7;
constexpr char kBackspace = 8;
constexpr char kLineFeed = 10;
constexpr char kReturn = 13;

// The keys of line input, by character code.
constexpr std::uint8_t kKeyCtrlA = 1;
constexpr std::uint8_t kKeyCtrlD = 4;
constexpr std::uint8_t kKeyCtrlF = 6;
constexpr std::uint8_t kKeyBackspace = 8;
constexpr std::uint8_t kKeyEnter = 13;
constexpr std::uint8_t kKeyCtrlS = 19;
constexpr std::uint8_t kKeyEsc = 27;
constexpr std::uint8_t kKeyDelete = 127;

constexpr std::string_view kRubOut = "\b \b";

}  // namespace

// ---- Screen ----

Screen::Screen(int rows)
    : rows_(std::max(rows, 0)), cells_(static_cast<std::size_t>(rows_) * kColumns) {}

std::string Screen::RowText(int row, int first, int last) const {
  std::string text;
  if (row < 1 || row > rows_) return text;
  first = std::max(first, 1);
  last = std::min(last, kColumns);
  for (int column = first; column <= last; ++column) text.push_back(at(column, row).ch);
  return text;
}

// ---- Console ----

Console::Console(std::unique_ptr<ConsoleBackend> backend)
    : backend_(std::move(backend)),
      screen_(backend_->Rows()),
      monochrome_(backend_->Monochrome()),
      window_{1, 1, Screen::kColumns, screen_.rows()} {}

Console::~Console() {
  try {
    Release();
  } catch (...) {
    // The console itself failed (the program ends for it): nothing more can be shown.
  }
}

int Console::shown_rows() const { return std::clamp(backend_->ShownRows(), 1, std::max(screen_.rows(), 1)); }

void Console::SetForeground(std::uint8_t colour) {
  if (colour >= 16) {
    attr_ = static_cast<TextAttr>((attr_ & 0x70) | 0x80 | (colour & 0x0F));
  } else {
    attr_ = static_cast<TextAttr>((attr_ & 0x70) | colour);
  }
}

void Console::SetBackground(std::uint8_t colour) {
  attr_ = static_cast<TextAttr>((attr_ & 0x8F) | ((colour & 0x07) << 4));
}

void Console::MoveCursor(int column, int row) {
  // Text written after a jump of the cursor starts a new line of the transcript.
  if (text_mid_line_) SendText("\r\n");
  cursor_column_ = column;
  cursor_row_ = row;
}

void Console::NormalCursor() { shape_ = CursorShape::Normal; }
void Console::HideCursor() { shape_ = CursorShape::Hidden; }

void Console::ClearScreen() {
  FillRegion(window_.x1, window_.y1, window_.x2, window_.y2, ' ', attr_);
  cursor_column_ = window_.x1;
  cursor_row_ = window_.y1;
}

void Console::FillRegion(int x1, int y1, int x2, int y2, std::uint8_t character, TextAttr attr) {
  const int first = std::max(x1, 1);
  const int last = std::min(x2, Screen::kColumns);
  for (int row = std::max(y1, 1); row <= std::min(y2, screen_.rows()); ++row) {
    for (int column = first; column <= last; ++column) {
      screen_.at(column, row) = Cell{static_cast<char>(character), attr};
    }
  }
}

void Console::RecolorCells(int count, int row, int column, TextAttr attr) {
  if (count <= 0 || !screen_.contains(column, row)) return;
  // Cells are counted in screen order: along the row, then on from column 1 of the next.
  long index = static_cast<long>(row - 1) * Screen::kColumns + (column - 1);
  const long end = std::min(index + count, static_cast<long>(screen_.rows()) * Screen::kColumns);
  for (; index < end; ++index) {
    screen_.at(static_cast<int>(index % Screen::kColumns) + 1,
               static_cast<int>(index / Screen::kColumns) + 1)
        .attr = attr;
  }
}

void Console::Write(std::string_view cp437) {
  CheckBreak();
  if (cp437.empty()) return;
  // The text goes to the back end as it is laid out: where it wraps at the window's right
  // edge, a line end follows, so that a plain-text transcript breaks where the screen does.
  std::size_t from = 0;
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    if (!Put(cp437[i])) continue;
    SendText(cp437.substr(from, i + 1 - from));
    SendText("\r\n");
    from = i + 1;
  }
  SendText(cp437.substr(from));
}

void Console::SendText(std::string_view cp437) {
  if (cp437.empty()) return;
  backend_->Text(cp437);
  text_mid_line_ = cp437.back() != '\n';
}

void Console::WriteLine(std::string_view cp437) {
  std::string line(cp437);
  line += "\r\n";
  Write(line);
}

bool Console::Put(char c) {
  switch (c) {
    case kReturn:
      cursor_column_ = window_.x1;
      return false;
    case kLineFeed:
      ++cursor_row_;
      if (cursor_row_ > window_.y2) {
        ScrollUp();
        cursor_row_ = window_.y2;
      }
      return false;
    case kBackspace:
      if (cursor_column_ > window_.x1) --cursor_column_;
      return false;
    case kBell:
      backend_->Beep();
      return false;
    default:
      break;
  }
  if (screen_.contains(cursor_column_, cursor_row_)) {
    screen_.at(cursor_column_, cursor_row_) = Cell{c, attr_};
  }
  ++cursor_column_;
  if (cursor_column_ > window_.x2) {
    cursor_column_ = window_.x1;
    Put(kLineFeed);
    return true;
  }
  return false;
}

void Console::ScrollUp() {
  const int first = std::max(window_.x1, 1);
  const int last = std::min(window_.x2, Screen::kColumns);
  const int top = std::max(window_.y1, 1);
  const int bottom = std::min(window_.y2, screen_.rows());
  if (first > last || top > bottom) return;
  for (int row = top; row < bottom; ++row) {
    for (int column = first; column <= last; ++column) {
      screen_.at(column, row) = screen_.at(column, row + 1);
    }
  }
  for (int column = first; column <= last; ++column) screen_.at(column, bottom) = Cell{' ', attr_};
}

std::string Console::ReadLine() {
  CheckBreak();
  last_line_typed_ = false;
  // Without a terminal the back end hands over whole lines; they are echoed so that a
  // transcript of the run shows the answers.
  if (std::optional<std::string> plain = backend_->ReadPlainLine()) {
    std::string line = std::move(*plain);
    if (line.size() > kMaxLineInput) line.resize(kMaxLineInput);
    WriteLine(line);
    previous_line_ = line;
    return line;
  }

  std::string line;
  auto append = [&](char c) {
    line.push_back(c);
    Write(std::string_view(&line.back(), 1));
  };
  auto rub_out_last = [&] {
    line.pop_back();
    Write(kRubOut);
  };
  for (;;) {
    Flush();  // the prompt and the echo so far are seen while the user types
    std::optional<Key> key = NextKey();
    if (!key) break;  // end of input: the line ends as typed
    const std::uint8_t code = key->code;
    switch (code) {
      case kKeyEnter:
        WriteLine();
        previous_line_ = line;
        last_line_typed_ = true;
        return line;
      case kKeyBackspace:
      case kKeyCtrlS:
        if (!line.empty()) rub_out_last();
        break;
      case kKeyEsc:
      case kKeyCtrlA:
      case kKeyDelete:
        while (!line.empty()) rub_out_last();
        break;
      case kKeyCtrlD:
        if (line.size() < previous_line_.size() && line.size() < kMaxLineInput) {
          append(previous_line_[line.size()]);
        }
        break;
      case kKeyCtrlF:
        while (line.size() < previous_line_.size() && line.size() < kMaxLineInput) {
          append(previous_line_[line.size()]);
        }
        break;
      default:
        // Code 0 (no character) and the other control keys do nothing.
        if (code >= 32 && line.size() < kMaxLineInput) append(static_cast<char>(code));
        break;
    }
  }
  WriteLine();
  previous_line_ = line;
  return line;
}

std::optional<Key> Console::NextKey() {
  CheckBreak();
  std::optional<Key> key;
  if (!pending_.empty()) {
    key = pending_.front();
    pending_.erase(pending_.begin());
  } else {
    key = backend_->ReadKey();
  }
  CheckBreak();  // a Ctrl-Break that came while waiting for the key
  return key;
}

void Console::DelayMs(std::uint16_t ms) {
  Flush();
  backend_->Sleep(ms);
}

bool Console::KeyWaiting() {
  CheckBreak();
  const bool waiting = !pending_.empty() || backend_->KeyWaiting();
  CheckBreak();  // the look at the keyboard may have found a Ctrl-Break
  return waiting;
}

void Console::FlushKeyboard() {
  CheckBreak();
  DropKeys();
  CheckBreak();
}

void Console::DropKeys() {
  pending_.clear();
  while (backend_->KeyWaiting()) {
    if (!backend_->ReadKey()) break;
  }
}

bool Console::WaitForKey() {
  if (batch_) return false;
  Flush();
  CheckBreak();
  if (!pending_.empty()) return true;
  std::optional<Key> key = backend_->ReadKey();
  CheckBreak();
  if (key) pending_.push_back(*key);
  return true;
}

std::optional<Key> Console::ReadKey() {
  Flush();
  return NextKey();
}

bool Console::WaitForInputOrKey(int fd) {
  if (batch_) return true;  // no keyboard is looked at: the read waits
  Flush();
  CheckBreak();
  if (!pending_.empty()) return false;
  const bool input = backend_->WaitForInputOrKey(fd);
  CheckBreak();  // a Ctrl-Break that came while waiting
  return input;
}

void Console::Flush() {
  if (released_) return;
  last_flush_ = backend_->Now();
  backend_->Present(screen_, cursor_column_, cursor_row_, shape_);
}

bool Console::FlushIfDue() {
  if (last_flush_ && backend_->Now() - *last_flush_ < kRefreshInterval) return false;
  Flush();
  return true;
}

void Console::Poll() {
  if (!released_) backend_->Poll();
  CheckBreak();
}

void Console::Release() {
  if (released_) return;
  Flush();
  backend_->Release();
  // The terminal is no longer ours (the program ends): what it shows now stays as it is.
  released_ = true;
}

void Console::ReleaseForChild() {
  if (released_) return;
  released_ = true;  // also when giving it away fails
  backend_->ReleaseForChild(screen_, cursor_column_, cursor_row_);
}

void Console::CheckBreak() {
  if (!backend_->TakeBreak()) return;
  DropKeys();
  constexpr std::string_view kBreakEcho = "^C\r\n";
  SendText(kBreakEcho);
  for (char c : kBreakEcho) Put(c);
  Release();
  throw ProgramEnd{130};
}

}  // namespace varnex
