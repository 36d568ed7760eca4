#pragma once
// The report tests' view of a display file: its fixed lines (common/display_file_lines.h) and
// what a report writes after them.

#include <string>
#include <vector>

#include "common/display_file_lines.h"
#include "report/display_file.h"
#include "report_fixture.h"

namespace varnex::testing {

inline void Append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

// What `write` appends to a display file after its opening lines: the file is created in a
// scratch directory, written, closed and read back; the opening lines are checked and left out.
template <typename Write>
std::string AppendedToDisplayFile(Write&& write) {
  ScratchDir dir;
  auto file = CreateDisplayFile(dir.file("VARNEX.BBS"));
  write(*file);
  file->Close();
  std::string bytes = ReadFile(dir.file("VARNEX.BBS"));
  const std::string opening = Lines(ExpectedOpening());
  EXPECT_EQ(bytes.substr(0, opening.size()), opening);
  bytes.erase(0, opening.size());
  return bytes;
}

}  // namespace varnex::testing
