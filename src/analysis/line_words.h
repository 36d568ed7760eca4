#pragma once
// The first words of a log line in one pass: words are separated by runs of blanks, leading
// blanks are skipped, a tab is an ordinary character, a word the line does not have is empty.
// The same words as WordAt(n, line, BlankOnly()) for a line of at most 255 characters, without
// a new pass over the line per word.

#include <array>
#include <cstddef>
#include <string_view>

namespace varnex {

template <std::size_t N>
class LineWords {
 public:
  // Splits the line into its first `wanted` words (at most N).
  LineWords(std::string_view line, std::size_t wanted) {
    const char* p = line.data();
    const char* const end = p + line.size();
    for (std::size_t n = 0; n < wanted && n < N; ++n) {
      while (p != end && *p == ' ') ++p;
      if (p == end) break;
      const char* start = p;
      while (p != end && *p != ' ') ++p;
      words_[n] = std::string_view(start, static_cast<std::size_t>(p - start));
    }
  }

  // Word n, 1-based.
  std::string_view operator[](std::size_t n) const { return words_[n - 1]; }

 private:
  std::array<std::string_view, N> words_{};
};

}  // namespace varnex
