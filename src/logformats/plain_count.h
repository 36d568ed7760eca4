#pragma once
// The count of a log line in its usual form, decimal digits and nothing else, read at once:
// such a word reads the same with ParseLong (below 10^9, no limit is near); any other word is
// left to ParseLong. Two ways: ReadPlainCount, one to eight digits from 8 loaded bytes without
// a loop (the bytes after the word must be readable, as they are behind a reader's line), and
// ReadDigitCount, one to nine digits a digit at a time (nothing past the word read).

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/words.h"

namespace varnex {

// True and the value when the word is 1 to 8 digits 0-9; false otherwise, value untouched.
// The 8 bytes from the word's first character must be readable.
inline bool ReadPlainCount(std::string_view word, std::int32_t& value) {
  const std::size_t n = word.size();
  if (n - 1 >= 8) return false;  // empty, or more than 8 characters
  static_assert(std::endian::native == std::endian::little, "the loads read the first character lowest");
  {
    // The word's characters to the top bytes, digits "0" in front of them: the digits with
    // leading zeros, the first in memory the most significant. Every byte must then be
    // 0x30..0x39: high half 3, and still 3 after adding 6.
    if (n <= 4) {  // the usual count: in 32 bits, with the smaller constants
      std::uint32_t v;
      std::memcpy(&v, word.data(), 4);
      const unsigned gap = 8 * static_cast<unsigned>(4 - n);
      v = v << gap | (0x30303030u & ~(~std::uint32_t{0} << gap));
      if ((v & 0xF0F0F0F0u) != 0x30303030u || ((v + 0x06060606u) & 0xF0F0F0F0u) != 0x30303030u) return false;
      v -= 0x30303030u;
      v = v * 10 + (v >> 8);  // pairs of digits in bytes 0 and 2
      value = static_cast<std::int32_t>((v & 0xFF) * 100 + (v >> 16 & 0xFF));
      return true;
    }
    std::uint64_t v;
    std::memcpy(&v, word.data(), 8);
    const unsigned gap = 8 * static_cast<unsigned>(8 - n);
    v = v << gap | (0x3030303030303030u & ~(~std::uint64_t{0} << gap));
    constexpr std::uint64_t kHighHalves = 0xF0F0F0F0F0F0F0F0u, kThrees = 0x3030303030303030u;
    if ((v & kHighHalves) != kThrees || ((v + 0x0606060606060606u) & kHighHalves) != kThrees) return false;
    v -= kThrees;
    // Pairs, then fours, then the eight digits.
    v = v * 10 + (v >> 8);
    v = ((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32)) +
         ((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32))) >>
        32;
    value = static_cast<std::int32_t>(v);
    return true;
  }
}

// True and the value when the word is 1 to 9 digits 0-9; false otherwise, value untouched.
inline bool ReadDigitCount(std::string_view word, std::int32_t& value) {
  if (word.empty() || word.size() > 9) return false;
  std::int32_t digits = 0;
  std::size_t i = 0;
  while (i < word.size() && IsDigit(word[i])) digits = digits * 10 + (word[i++] - '0');
  if (i != word.size()) return false;
  value = digits;
  return true;
}

}  // namespace varnex
