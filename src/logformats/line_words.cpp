#include "logformats/line_words.h"

namespace varnex {
namespace {

// Bit i set when character base + i of the line is not a blank, for the 64 characters from
// base on; positions past the line's end count as blanks.
std::uint64_t NonBlank64(const char* line, std::size_t length, std::size_t base) {
  std::uint64_t bits = ~EqualMask64(line + base, ' ');
  if (length - base < 64) bits &= (std::uint64_t{1} << (length - base)) - 1;
  return bits;
}

}  // namespace

// A line of 64 to 255 characters: up to four masks of 64, taken as the words are looked for.
void LineWords::SplitLong(std::size_t length, std::size_t wanted) {
  std::size_t base = 0;  // the mask covers the characters from base to base + 63
  std::uint64_t bits = NonBlank64(line_, length, 0);
  std::size_t at = 0;    // where the search for the next word begins, at or after base
  while (count_ < wanted) {
    // The word's first character: the next set bit. (at - base is below 64: a word's end lies
    // inside the mask that found it.)
    std::uint64_t look = bits & (~std::uint64_t{0} << (at - base));
    while (look == 0) {
      base += 64;
      if (base >= length) return;
      look = bits = NonBlank64(line_, length, base);
    }
    const std::size_t start = base + LowestSetBit(look);
    // Its end: the next clear bit, which exists since the line ends before position 255.
    look = ~bits & (~std::uint64_t{0} << (start - base));
    while (look == 0) {
      base += 64;
      bits = NonBlank64(line_, length, base);
      look = ~bits;
    }
    const std::size_t end = base + LowestSetBit(look);
    start_[count_] = static_cast<std::uint8_t>(start);
    length_[count_] = static_cast<std::uint8_t>(end - start);
    ++count_;
    at = end;
  }
}

}  // namespace varnex
