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

inline std::vector<std::string> ReadAllLines(const std::string& file, LineEnds ends = LineEnds::kCr) {
  TextFileReader reader(file, ends);
  return ReadAllLines(reader);
}

// Every case of the reader is read with both rules of line ends.
inline constexpr LineEnds kBothLineEnds[] = {LineEnds::kCr, LineEnds::kAny};
inline const char* NameOf(LineEnds ends) { return ends == LineEnds::kCr ? "CR line ends" : "LF, CR LF, CR line ends"; }

// The block sizes every case of the reader is also read at, from bytes in memory: the edges
// of blocks then fall at every place in the cases' few bytes.
inline constexpr std::size_t kSmallBlocks[] = {1, 2, 3, 5, 64, 65};

inline std::vector<std::string> ReadAllLines(std::string_view bytes, std::size_t block_size,
                                             LineEnds ends = LineEnds::kCr) {
  MemoryBytes source(bytes);
  TextFileReader reader(source, "bytes", block_size, ends);
  return ReadAllLines(reader);
}

// The lines the bytes give with each rule of line ends.
struct LinesCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;      // LineEnds::kCr
  std::vector<std::string> any_lines;  // LineEnds::kAny
  const std::vector<std::string>& LinesWith(LineEnds ends) const { return ends == LineEnds::kCr ? lines : any_lines; }
};

}  // namespace varnex::testing
