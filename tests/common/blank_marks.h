#pragma once
// Expected texts are written with "·" standing for a blank where blanks matter; Blanks() turns
// every "·" (U+00B7 in UTF-8) into a blank so the tables read the way the results look.

#include <string>
#include <string_view>

namespace varnex::testing {

inline std::string Blanks(std::string_view marked) {
  std::string out;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    if (marked[i] == '\xC2' && i + 1 < marked.size() && marked[i + 1] == '\xB7') {
      out += ' ';
      ++i;
    } else {
      out += marked[i];
    }
  }
  return out;
}

}  // namespace varnex::testing
