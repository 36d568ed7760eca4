#include "colorfile/color_viewer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "colorfile/color_decoder.h"
#include "files/io_error.h"

namespace varnex {
namespace {

constexpr TextAttr kPromptAttribute = 0x70;  // black on grey, like a pager's prompt
constexpr std::uint8_t kKeyEsc = 27;
constexpr std::size_t kReadBlock = 64 * 1024;

bool IsQuitKey(const std::optional<Key>& key) {
  return key && (key->code == 'q' || key->code == 'Q' || key->code == kKeyEsc);
}

// Thrown by the viewer at q or Esc, caught where the viewing began.
struct ViewerQuit {};

class ConsoleViewer final : public ScreenSink {
 public:
  // A terminal lower than the screen shows its top rows: the pages are as long as those.
  explicit ConsoleViewer(Console& console) : console_(console), rows_(console.shown_rows()) { Clear(); }

  void Put(Cell cell) override {
    Screen& screen = console_.screen();
    if (screen.contains(column_, row_)) screen.at(column_, row_) = cell;
    ++column_;
  }

  void NewRow(RowBreak) override {
    console_.Poll();  // a Ctrl-C ends a long file even where no wait comes
    column_ = 1;
    if (row_ < rows_) {
      ++row_;
    } else {
      // The top row is about to leave the screen: when it has not been seen yet (a whole
      // screenful came since the last wait), wait first.
      if (fresh_rows_ >= rows_) {
        Wait();
        fresh_rows_ = 1;  // the bottom row was under the prompt
      }
      ScrollUp();
    }
    ++fresh_rows_;
  }

  void NewPage() override { Clear(); }

  void Pause() override {
    Wait();
    fresh_rows_ = row_ == rows_ ? 1 : 0;  // only a bottom row was under the prompt
  }

  void End() override {
    console_.MoveCursor(1, row_);
    console_.Flush();
  }

  // q or Esc: the screen stays as it is.
  [[noreturn]] void Quit() {
    console_.MoveCursor(1, row_);
    console_.Flush();
    throw ViewerQuit{};
  }

 private:
  void Clear() {
    console_.FillRegion(1, 1, Screen::kColumns, rows_, ' ', kStartAttribute);
    row_ = column_ = 1;
    fresh_rows_ = 1;
  }

  void ScrollUp() {
    Screen& screen = console_.screen();
    for (int row = 1; row < rows_; ++row) {
      for (int column = 1; column <= Screen::kColumns; ++column) screen.at(column, row) = screen.at(column, row + 1);
    }
    console_.FillRegion(1, rows_, Screen::kColumns, rows_, ' ', kStartAttribute);
  }

  void Wait() {
    Screen& screen = console_.screen();
    std::vector<Cell> saved;
    for (int column = 1; column <= Screen::kColumns; ++column) saved.push_back(screen.at(column, rows_));
    // The prompt takes the whole row, so that no part of the row under it shows beside it.
    int column = 1;
    for (char c : kViewerPrompt) {
      if (column > Screen::kColumns) break;
      screen.at(column++, rows_) = Cell{c, kPromptAttribute};
    }
    const int cursor_column = column;
    while (column <= Screen::kColumns) screen.at(column++, rows_) = Cell{' ', kStartAttribute};
    console_.NormalCursor();
    console_.MoveCursor(cursor_column, rows_);
    const std::optional<Key> key = console_.ReadKey();
    console_.HideCursor();
    for (int i = 1; i <= Screen::kColumns; ++i) screen.at(i, rows_) = saved[static_cast<std::size_t>(i - 1)];
    // At the end of input no key comes: the viewing goes on to the end.
    if (IsQuitKey(key)) Quit();
  }

  Console& console_;
  int rows_;
  int row_ = 1, column_ = 1;  // where the next cell goes
  int fresh_rows_ = 1;        // rows begun since the last wait, the current one included
};

// Reads fd to its end (or its code 26) into the viewer. While the input is silent (a pipe
// whose writer takes its time, a terminal) the screen shows what came so far and the keyboard
// is read: q or Esc ends the viewing, Ctrl-C the program; other keys are dropped, since no
// wait is there for them to end.
void ReadIntoViewer(Console& console, int fd, const std::string& name, ConsoleViewer& viewer) {
  ColorDecoder decoder(viewer);
  std::vector<char> block(kReadBlock);
  while (!decoder.ended()) {
    pollfd input{fd, POLLIN, 0};
    if (::poll(&input, 1, 0) != 1 && !console.WaitForInputOrKey(fd)) {
      if (IsQuitKey(console.ReadKey())) viewer.Quit();
      continue;
    }
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      throw IoError(errno, name);
    }
    if (got == 0) break;
    decoder.Feed(std::string_view(block.data(), static_cast<std::size_t>(got)));
  }
  decoder.Finish();
}

}  // namespace

void ViewColorStream(Console& console, int fd, const std::string& name) {
  console.HideCursor();
  ConsoleViewer viewer(console);
  try {
    ReadIntoViewer(console, fd, name, viewer);
  } catch (const ViewerQuit&) {
    // q or Esc: the screen stays as it is.
  }
  console.NormalCursor();
}

}  // namespace varnex
