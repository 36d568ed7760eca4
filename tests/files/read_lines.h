#pragma once
// The lines of a text file as the system's loops read them: one line, then the test for the
// end, until the end; and a table row of file bytes with the lines they must give.

#include <string>
#include <string_view>
#include <vector>

#include "files/text_file.h"

namespace varnex::testing {

inline std::vector<std::string> ReadAllLines(const std::string& file) {
  TextFileReader reader(file);
  std::vector<std::string> lines;
  do {
    lines.emplace_back(reader.ReadLine());
  } while (!reader.AtEnd());
  return lines;
}

struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

}  // namespace varnex::testing
