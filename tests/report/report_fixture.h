#pragma once
// Helpers for the report tests: expected display-file texts written with the glyphs they show,
// a console back end that records each wait for a key, and a scratch directory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/display_file_lines.h"
#include "common/scratch_dir.h"
#include "common/scripted_backend.h"
#include "screen/console.h"

namespace varnex::testing {

// The columns a display-file line takes on the caller's screen: "@XY@" colour codes, "@CLS@"
// and "@PAUSE@" take none.
inline std::size_t VisibleWidth(std::string_view line) {
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  std::size_t width = 0;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '@') {
      if (line.substr(i, 5) == "@CLS@") { i += 5; continue; }
      if (line.substr(i, 7) == "@PAUSE@") { i += 7; continue; }
      if (i + 3 < line.size() && hex(line[i + 1]) && hex(line[i + 2]) && line[i + 3] == '@') { i += 4; continue; }
    }
    ++width;
    ++i;
  }
  return width;
}

// Joins lines with CR LF after every one, the last included.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// Splits a file's bytes at CR LF; what follows the last CR LF (nothing, in a good file) is
// the last element.
inline std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  lines.push_back(bytes.substr(start));
  return lines;
}

// The file's bytes must be the lines, each ended by CR LF; on a difference the first line that
// differs is reported rather than the whole file.
inline void ExpectFileLines(const std::string& bytes, const std::vector<std::string>& expected) {
  if (bytes == Lines(expected)) return;
  const std::vector<std::string> actual = SplitLines(bytes);
  for (std::size_t i = 0; i < std::max(actual.size(), expected.size() + 1); ++i) {
    const std::string want = i < expected.size() ? expected[i] : (i == expected.size() ? "" : "<nothing>");
    const std::string got = i < actual.size() ? actual[i] : "<nothing>";
    if (want != got) {
      ADD_FAILURE() << "line " << i + 1 << " of " << expected.size() << " differs\n  expected: "
                    << ::testing::PrintToString(want) << "\n  actual:   " << ::testing::PrintToString(got);
      return;
    }
  }
}

// The scripted back end, with the user pressing a key whenever the program waits for one with
// the keyboard empty. Each such wait is recorded with the screen as it stood, and the key it
// brings is left for the program (a wait must not take it).
class WaitingBackend : public ScriptedBackend {
 public:
  using ScriptedBackend::ScriptedBackend;

  std::optional<Key> ReadKey() override {
    if (KeyWaiting()) return ScriptedBackend::ReadKey();
    waits_.push_back(last_frame() ? last_frame()->screen : Screen(Rows()));
    return Key{' '};
  }

  const std::vector<Screen>& waits() const { return waits_; }

 private:
  std::vector<Screen> waits_;
};

// A console on a WaitingBackend, with the back end kept at hand.
struct TestConsole {
  explicit TestConsole(int rows = 25, bool monochrome = false) {
    auto owned = std::make_unique<WaitingBackend>(rows, monochrome);
    backend = owned.get();
    console = std::make_unique<Console>(std::move(owned));
  }
  Screen& screen() { return console->screen(); }
  WaitingBackend* backend = nullptr;
  std::unique_ptr<Console> console;
};

// The attributes of the cells columns first..last of a row.
inline std::vector<TextAttr> RowAttrs(const Screen& screen, int row, int first, int last) {
  std::vector<TextAttr> attrs;
  for (int column = first; column <= last; ++column) attrs.push_back(screen.at(column, row).attr);
  return attrs;
}

inline std::vector<TextAttr> Attrs(TextAttr attr, std::size_t count) { return std::vector<TextAttr>(count, attr); }

}  // namespace varnex::testing
