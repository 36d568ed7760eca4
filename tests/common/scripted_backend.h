#pragma once
// A console back end for tests: keys and lines come from queues filled by the test, output is
// recorded instead of shown, and delays are noted instead of slept.
//
//   auto backend = std::make_unique<ScriptedBackend>();
//   ScriptedBackend& script = *backend;
//   Console console(std::move(backend));
//   script.PushKeys("yes\r");
//   console.ReadLine();  // "yes"; script.text() holds the echo

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console_backend.h"

namespace varnex {

class ScriptedBackend : public ConsoleBackend {
 public:
  // One presented state of the model.
  struct Frame {
    Screen screen;
    int cursor_column = 1, cursor_row = 1;
    CursorShape shape = CursorShape::Normal;
  };

  explicit ScriptedBackend(int rows = 25, bool monochrome = false);

  // Queues keystrokes by character code; a code 0 is a key without a character code.
  void PushKeys(std::string_view codes);
  void PushKey(Key key);
  // Queues a Ctrl-Break: when a look at the keyboard or a read reaches it, the break flag is
  // set (the keys before it are read as usual).
  void PushBreak();
  // Sets the break flag now, as if Ctrl-Break had just been pressed.
  void RaiseBreak() { break_ = true; }
  // Queues lines for ReadPlainLine, as from input that is not a terminal.
  void PushLines(const std::vector<std::string>& lines);
  // With recording on, every Present keeps a copy of the model (see frames()).
  void RecordFrames(bool on) { record_frames_ = on; }

  // Every byte of console text output so far (code page 437, CR LF as written).
  const std::string& text() const { return text_; }
  void ClearText() { text_.clear(); }
  int presents() const { return presents_; }
  const std::vector<Frame>& frames() const { return frames_; }
  // The last presented state; none before the first Present.
  const std::optional<Frame>& last_frame() const { return last_frame_; }
  // The scripted clock: it stands still unless a delay or the test moves it on.
  void Advance(std::chrono::milliseconds by) { now_ += by; }
  // The DelayMs values in order (nothing really sleeps; each moves the clock on).
  std::vector<std::uint16_t> sleeps() const { return sleeps_; }
  int beeps() const { return beeps_; }
  bool released() const { return releases_ > 0; }
  int releases() const { return releases_; }
  int polls() const { return polls_; }
  std::size_t keys_left() const { return keys_.size(); }

  // ConsoleBackend
  int Rows() const override { return rows_; }
  bool Monochrome() const override { return monochrome_; }
  void Text(std::string_view cp437) override;
  void Present(const Screen& screen, int cursor_column, int cursor_row, CursorShape shape) override;
  void Beep() override { ++beeps_; }
  // True while the queue holds a key; the end of the queue is the end of input.
  bool KeyWaiting() override;
  std::optional<Key> ReadKey() override;
  // The next pushed line; none when none is left (line input then goes through keys).
  std::optional<std::string> ReadPlainLine() override;
  bool TakeBreak() override;
  void Sleep(std::uint16_t ms) override {
    sleeps_.push_back(ms);
    now_ += std::chrono::milliseconds(ms);
  }
  std::chrono::steady_clock::time_point Now() const override { return now_; }
  void Poll() override { ++polls_; }
  void Release() override { ++releases_; }

 private:
  struct Entry {
    Key key;
    bool is_break = false;
  };
  void TakeQueuedBreaks();

  int rows_;
  bool monochrome_;
  std::deque<Entry> keys_;
  std::deque<std::string> lines_;
  bool break_ = false;
  bool record_frames_ = false;
  std::string text_;
  int presents_ = 0;
  std::vector<Frame> frames_;
  std::optional<Frame> last_frame_;
  std::vector<std::uint16_t> sleeps_;
  int beeps_ = 0;
  int releases_ = 0;
  int polls_ = 0;
  std::chrono::steady_clock::time_point now_{};
};

}  // namespace varnex
