#pragma once
// Letter case by the ASCII rule: a..z and A..Z are the letters, every other code (128..255
// too) is its own small letter and capital. File names, the VARNEX_LOG_FORMAT setting, the
// processors' netmail tags and area tags, the display file's codes and the date pictures'
// field letters go by it. The board's code page has a rule of its own for capitals, which
// also turns letters of codes 128..255 into capitals: UpperCaseChar of text.h, which is this
// rule below 128.

#include <cstdint>
#include <string_view>

namespace varnex {

constexpr bool IsAsciiSmall(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsAsciiCapital(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsAsciiLetter(char c) { return IsAsciiSmall(c) || IsAsciiCapital(c); }
constexpr char AsciiUpper(char c) { return IsAsciiSmall(c) ? static_cast<char>(c - ('a' - 'A')) : c; }
constexpr char AsciiLower(char c) { return IsAsciiCapital(c) ? static_cast<char>(c + ('a' - 'A')) : c; }

// The two texts are equal but for the letter case of a..z and A..Z.
constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// AsciiUpper of each of the eight bytes of a word at once, without a branch: the area tags'
// hash keys are made of such words. A byte of a..z loses bit 5; bytes of 128 and more stay
// as they are (bit 7 is kept out of the sums, and no sum carries into the next byte).
constexpr std::uint64_t AsciiUpper8(std::uint64_t x) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  const std::uint64_t low7 = x & (kOnes * 0x7F);
  const std::uint64_t above_z = low7 + kOnes * (0x7F - 'z');  // bit 7 set from '{' on
  const std::uint64_t from_a = low7 + kOnes * (0x80 - 'a');   // bit 7 set from 'a' on
  const std::uint64_t small = (from_a ^ above_z) & ~x & (kOnes * 0x80);
  return x ^ (small >> 2);
}

}  // namespace varnex
