#pragma once
// The lines of a text file as the system's loops read them: one line, then the test for the
// end, until the end; and a table row of file bytes with the lines they must give.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/memory_bytes.h"
#include "files/text_file.h"

namespace varnex::testing {

inline std::vector<std::string> ReadAllLines(TextFileReader& reader) {
  std::vector<std::string> lines;
  do {
    lines.emplace_back(reader.ReadLine());
  } while (!reader.AtEnd());
  return lines;
}

inline std::vector<std::string> ReadAllLines(const std::string& file) {
  TextFileReader reader(file);
  return ReadAllLines(reader);
}

// The block sizes every case of the reader is also read at, from bytes in memory: the edges
// of blocks then fall at every place in the cases' few bytes.
inline constexpr std::size_t kSmallBlocks[] = {1, 2, 3, 5, 64, 65};

inline std::vector<std::string> ReadAllLines(std::string_view bytes, std::size_t block_size) {
  MemoryBytes source(bytes);
  TextFileReader reader(source, "bytes", block_size);
  return ReadAllLines(reader);
}

struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

}  // namespace varnex::testing
