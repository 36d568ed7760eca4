#pragma once
// Files of the analysis tests: the scratch directory (common/) and DOS lines.

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/scratch_dir.h"

namespace varnex::testing {

// Lines joined with CR LF after each, as the board's programs write them.
inline std::string DosLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) text.append(line).append("\r\n");
  return text;
}

}  // namespace varnex::testing
