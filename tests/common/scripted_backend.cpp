// The test back end: queues in, records out.

#include "common/scripted_backend.h"

namespace varnex {

ScriptedBackend::ScriptedBackend(int rows, bool monochrome)
    : rows_(rows), monochrome_(monochrome) {}

void ScriptedBackend::PushKeys(std::string_view codes) {
  // The cast to an unsigned byte keeps codes above 127 from turning negative where char is signed.
  for (char c : codes) keys_.push_back(Entry{Key{static_cast<std::uint8_t>(c)}});
}

void ScriptedBackend::PushKey(Key key) { keys_.push_back(Entry{key}); }

// The key of this entry reaches no caller: TakeQueuedBreaks drops a break from the front before
// ReadKey takes a key.
void ScriptedBackend::PushBreak() { keys_.push_back(Entry{Key{3}, true}); }

void ScriptedBackend::PushLines(const std::vector<std::string>& lines) {
  lines_.insert(lines_.end(), lines.begin(), lines.end());
}

void ScriptedBackend::Text(std::string_view cp437) { text_.append(cp437); }

void ScriptedBackend::Present(const Screen& screen, int cursor_column, int cursor_row,
                              CursorShape shape) {
  ++presents_;
  last_frame_ = Frame{screen, cursor_column, cursor_row, shape};
  if (record_frames_) frames_.push_back(*last_frame_);
}

// A queued Ctrl-Break is no keystroke: reaching it raises the flag, as the keyboard would.
void ScriptedBackend::TakeQueuedBreaks() {
  while (!keys_.empty() && keys_.front().is_break) {
    keys_.pop_front();
    break_ = true;
  }
}

bool ScriptedBackend::KeyWaiting() {
  TakeQueuedBreaks();
  return !keys_.empty();
}

// A raised break goes before queued keys. With A, a break and B queued, the calls give A, then
// none, and B only after TakeBreak has cleared the flag.
std::optional<Key> ScriptedBackend::ReadKey() {
  TakeQueuedBreaks();
  if (break_ || keys_.empty()) return std::nullopt;
  Key key = keys_.front().key;
  keys_.pop_front();
  return key;
}

std::optional<std::string> ScriptedBackend::ReadPlainLine() {
  if (lines_.empty()) return std::nullopt;
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

// Looks at the flag alone, so a break still in the queue goes unreported until KeyWaiting or
// ReadKey reaches it.
bool ScriptedBackend::TakeBreak() {
  const bool was = break_;
  break_ = false;
  return was;
}

}  // namespace varnex
