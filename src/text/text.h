#pragma once
// Text helpers over code page 437 texts of up to 255 characters: words, trimming, padding,
// centring, capitals and reading 32-bit integers. Arguments longer than 255 characters are
// taken by their first 255; results never exceed 255. Positions are 1-based; 0 is "none".

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "text/char_set.h"

namespace varnex {

constexpr std::size_t kMaxText = 255;

// Position of the first character of the n-th word, or 0 when the text has fewer than n words
// (or n is 0). Runs of delimiters separate like one; leading delimiters are skipped.
std::uint8_t WordStart(std::uint8_t n, std::string_view text, const CharSet& delimiters);

// The n-th word as a view into the text (empty when there is none). The hot paths use this.
std::string_view WordAt(std::uint8_t n, std::string_view text, const CharSet& delimiters);

// The n-th word as a new text.
std::string ExtractWord(std::uint8_t n, std::string_view text, const CharSet& delimiters);

// The text without its leading characters of codes 0..32.
std::string TrimLeading(std::string_view text);

// The text extended on the right with fill to width characters; never shortened.
std::string PadRightWith(std::string_view text, char fill, std::uint8_t width);
std::string PadRight(std::string_view text, std::uint8_t width);

// The text centred in a field of width fill characters; the odd spare character goes right.
std::string CenterTextWith(std::string_view text, char fill, std::uint8_t width);
std::string CenterText(std::string_view text, std::uint8_t width);

// The code page's capitals: below 128 the ASCII rule (AsciiUpper of letter_case.h: a..z
// become A..Z); codes 128..255 go through the capitals mapping (by default the built-in table
// for 128..165, unchanged above 165).
char UpperCaseChar(char c);
std::string UpperCase(std::string_view text);
// True when UpperCase(text) equals keyword, without building the capitalised copy.
bool EqualsInCapitals(std::string_view text, std::string_view keyword);

// The capitals mapping for codes 128..255 is replaceable (a country-specific mapping where the
// platform offers one). InitCapitals installs the built-in table; it runs once at start-up.
using CapitalsMapping = unsigned char (*)(unsigned char code);
void InitCapitals();
void SetCapitalsMapping(CapitalsMapping mapping);
unsigned char BuiltInCapital(unsigned char code);

// The text begins with prefix (any length: nothing is cut). What string_view's starts_with
// tells, inline in fewer instructions where the prefix is a constant: the log readers test
// their lines' words with it.
inline bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// The value of a hexadecimal digit (0-9, A-F, a-f), -1 for any other character.
constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads one integer (decimal, or hexadecimal after "$", with an optional sign) filling the
// whole text apart from blanks around it. On success value is the number; on failure value is
// the 1-based position of the failing character (leading blanks counted) and the result false.
bool ParseLong(std::string_view text, std::int32_t& value);

}  // namespace varnex
