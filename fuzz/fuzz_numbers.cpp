// ParseLong over arbitrary texts and FormatPicture over arbitrary masks and numbers. ParseLong
// is held against a plain reading of its rules (blanks around the number, one sign, decimal
// up to 2147483647 or "$" and hexadecimal up to FFFFFFFF, negated in two's complement);
// FormatPicture must give a text of the mask's length, and for "######" and a whole number
// from 0 to 999999 the number right-aligned.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "text/picture.h"
#include "text/text.h"

#include "fuzz_check.h"

namespace {

using namespace varnex;

using fuzzing::Check;

std::optional<std::int32_t> PlainReading(std::string_view text) {
  text = text.substr(0, 255);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::uint64_t value = 0;
  std::uint64_t limit = 2147483647;
  int base = 10;
  if (!text.empty() && text.front() == '$') {
    text.remove_prefix(1);
    base = 16;
    limit = 0xFFFFFFFFu;
  }
  if (text.empty()) return std::nullopt;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    if (value > limit) return std::nullopt;
  }
  auto bits = static_cast<std::uint32_t>(value);
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::string text = input.ConsumeRandomLengthString(300);
  std::int32_t value = 0;
  const bool ok = ParseLong(text, value);
  const std::optional<std::int32_t> expected = PlainReading(text);
  Check(ok == expected.has_value(), "ParseLong succeeds where the plain reading does");
  if (ok) Check(value == *expected, "ParseLong reads the plain value");
  if (!ok) Check(value >= 1 && value <= 256, "failure position within the text");

  const std::string mask = input.ConsumeRandomLengthString(300);
  const double number = input.ConsumeFloatingPoint<double>();
  const std::string shown = FormatPicture(mask, number);
  Check(shown.size() == (mask.size() < 255 ? mask.size() : 255), "FormatPicture keeps the mask's length");

  const auto whole = static_cast<double>(input.ConsumeIntegralInRange<std::int32_t>(0, 999999));
  std::string plain = std::to_string(static_cast<std::int32_t>(whole));
  plain.insert(0, 6 - plain.size(), ' ');
  Check(FormatPicture("######", whole) == plain, "a whole number right-aligned in ######");
  return 0;
}
