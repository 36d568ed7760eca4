/*
 * Splits, pads, capitalises and parses short texts, each first cut to kMaxText characters. The
 * word functions build on one another: WordStart finds a position, WordAt turns it into a view and
 * ExtractWord copies that view. Everything that deals in capitals reads one shared table,
 * g_capitals, which is filled before any code runs and rebuilt as a whole when the mapping
 * changes.
 */
#include "text/text.h"

#include <array>

#include "text/letter_case.h"

namespace varnex {
namespace {

std::string_view Cut(std::string_view text) { return text.substr(0, kMaxText); }

// Codes 128..165 of the built-in capitals table; codes above 165 map to themselves.
constexpr std::array<unsigned char, 38> kBuiltInHigh = {
    128, 154, 69,  65,  142, 65,  143, 128, 69,  69,  69,  73,  73,  73,  142, 143, 144, 146, 146,
    79,  153, 79,  85,  85,  89,  153, 154, 155, 156, 157, 158, 159, 65,  73,  79,  85,  165, 165};

// Codes below 128 come back unchanged, small letters too; MakeCapitals handles those by
// AsciiUpper.
constexpr unsigned char BuiltInHigh(unsigned char code) {
  if (code >= 128 && code <= 165) return kBuiltInHigh[code - 128];
  return code;
}

template <typename Mapping>
constexpr std::array<unsigned char, 256> MakeCapitals(Mapping high) {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    if (c < 128)
      table[c] = static_cast<unsigned char>(AsciiUpper(static_cast<char>(c)));
    else
      table[c] = high(static_cast<unsigned char>(c));
  }
  return table;
}

// The mapping in force; the built-in table until a replacement is installed. Built at compile
// time, so that capitals are right even for texts turned to capitals during static start-up.
constinit std::array<unsigned char, 256> g_capitals = MakeCapitals(BuiltInHigh);

}  // namespace

unsigned char BuiltInCapital(unsigned char code) { return BuiltInHigh(code); }

void InitCapitals() { g_capitals = MakeCapitals(BuiltInCapital); }
// The mapping is asked once for each code from 128 up and its answers are stored, so a mapping
// that later answers differently has no effect until it is set again. It cannot change the ASCII
// half.
void SetCapitalsMapping(CapitalsMapping mapping) { g_capitals = MakeCapitals(mapping); }

// Positions count from 1 so that 0 can mean there is no such word, which is also the answer for n
// = 0. For n = 2 and " ab cd" with the blank as delimiter, the words begin at indexes 1 and 4, so
// the result is 5.
std::uint8_t WordStart(std::uint8_t n, std::string_view text, const CharSet& delimiters) {
  text = Cut(text);
  const std::size_t length = text.size();
  std::size_t count = 0, i = 0;  // i is 0-based here; positions returned are 1-based
  while (i < length && count < n) {
    while (i < length && delimiters.contains(text[i])) ++i;
    // Delimiters at the end of the text must not count as the start of another word.
    if (i < length) ++count;
    if (count == n && i < length) return static_cast<std::uint8_t>(i + 1);
    while (i < length && !delimiters.contains(text[i])) ++i;
  }
  return 0;
}

// The result points into the caller's text and is valid only as long as that is; ExtractWord gives
// a copy to keep.
std::string_view WordAt(std::uint8_t n, std::string_view text, const CharSet& delimiters) {
  text = Cut(text);
  const std::uint8_t start = WordStart(n, text, delimiters);
  if (start == 0) return {};
  std::size_t end = start - 1;
  while (end < text.size() && !delimiters.contains(text[end])) ++end;
  return text.substr(start - 1, end - (start - 1));
}

std::string ExtractWord(std::uint8_t n, std::string_view text, const CharSet& delimiters) {
  return std::string(WordAt(n, text, delimiters));
}

// Drops control codes as well as blanks. The unsigned cast keeps codes from 128 up, which would be
// negative, and so below 32, where char is signed.
std::string TrimLeading(std::string_view text) {
  text = Cut(text);
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 32) ++i;
  return std::string(text.substr(i));
}

// The width is a minimum: a longer text is not shortened to it.
std::string PadRightWith(std::string_view text, char fill, std::uint8_t width) {
  std::string result(Cut(text));
  if (result.size() < width) result.append(width - result.size(), fill);
  return result;
}

std::string PadRight(std::string_view text, std::uint8_t width) { return PadRightWith(text, ' ', width); }

std::string CenterTextWith(std::string_view text, char fill, std::uint8_t width) {
  text = Cut(text);
  if (text.size() >= width) return std::string(text);
  std::string result(width, fill);
  // An odd gap leaves the extra fill character on the right: 4 characters in a width of 7 get one
  // before and two after.
  result.replace((width - text.size()) / 2, text.size(), text);
  return result;
}

std::string CenterText(std::string_view text, std::uint8_t width) { return CenterTextWith(text, ' ', width); }

char UpperCaseChar(char c) { return static_cast<char>(g_capitals[static_cast<unsigned char>(c)]); }

std::string UpperCase(std::string_view text) {
  std::string result(Cut(text));
  for (char& c : result) c = UpperCaseChar(c);
  return result;
}

// The keyword is compared as it stands, so it must already be in capitals; only the text is
// converted.
bool EqualsInCapitals(std::string_view text, std::string_view keyword) {
  text = Cut(text);
  if (text.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (UpperCaseChar(text[i]) != keyword[i]) return false;
  return true;
}

// On failure value receives the 1-based position of the offending character: "12x" gives 3, and an
// empty or blank text gives 1. Callers must therefore test the result before using value.
bool ParseLong(std::string_view text, std::int32_t& value) {
  text = Cut(text);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::size_t i = 0;  // 0-based; a failure reports i + 1
  auto fail = [&](std::size_t at) {
    value = static_cast<std::int32_t>(at + 1);
    return false;
  };
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return fail(i);
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
    if (i == text.size()) return fail(i);
  }
  std::uint32_t number = 0;
  if (text[i] == '$') {
    ++i;
    if (i == text.size() || HexDigitValue(text[i]) < 0) return fail(i);
    for (; i < text.size() && HexDigitValue(text[i]) >= 0; ++i) {
      if (number & 0xF0000000u) return fail(i);  // a 1 bit would be shifted out of the top
      number = (number << 4) | static_cast<std::uint32_t>(HexDigitValue(text[i]));
    }
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      // This keeps the multiplication within 32 bits. Otherwise 500000000 followed by a 0 would
      // wrap to 705032704 and slip past the next test.
      if (number >= 268435456u) return fail(i);
      number = number * 10 + static_cast<std::uint32_t>(text[i] - '0');
      // The sign is not considered yet, so -2147483648 is refused in decimal, though $80000000
      // yields it.
      if (number >= 2147483648u) return fail(i);
    }
  }
  if (i != text.size()) return fail(i);
  if (negative) number = 0u - number;
  // Hex digits fill all 32 bits, so $FFFFFFFF becomes -1.
  value = static_cast<std::int32_t>(number);
  return true;
}

}  // namespace varnex
