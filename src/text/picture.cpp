#include "text/picture.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace varnex {
namespace {

constexpr std::size_t kMaxMask = 255;
constexpr int kSignificantDigits = 11;

bool IsDigitPosition(char c) { return c == '#' || c == '@' || c == '*' || c == '$'; }
bool IsSeparator(char c) { return c == '.' || c == ','; }
bool IsSignPosition(char c) { return c == '+' || c == '-'; }
bool IsPictureChar(char c) { return IsDigitPosition(c) || IsSeparator(c) || IsSignPosition(c); }

// A non-negative number as decimal digits: value = 0.d1 d2 d3 ... x 10^point. No digits is zero.
struct DecimalDigits {
  std::string digits;
  int point = 0;
};

// The shortest digits that read back as the same double; magnitude is finite and not negative.
DecimalDigits ShortestDigits(double magnitude) {
  DecimalDigits out;
  if (magnitude == 0) return out;
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  if (ec != std::errc()) return out;  // cannot happen with this buffer size
  // The text reads "d.ddde+XX" or "de-XX".
  const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
  const std::size_t e = text.find('e');
  for (char c : text.substr(0, e)) {
    if (c != '.') out.digits += c;
  }
  int exponent = 0;
  bool negative_exponent = false;
  for (char c : text.substr(e + 1)) {
    if (c == '-')
      negative_exponent = true;
    else if (c >= '0' && c <= '9')
      exponent = exponent * 10 + (c - '0');
  }
  out.point = (negative_exponent ? -exponent : exponent) + 1;
  return out;
}

// Keeps the first `keep` digits; a first dropped digit of 5 or more rounds up, away from zero.
void RoundToDigits(DecimalDigits& number, int keep) {
  if (number.digits.empty()) return;
  if (keep < 0) {  // even the first digit lies more than one place beyond the rounding point
    number = {};
    return;
  }
  const auto kept = static_cast<std::size_t>(keep);
  if (kept >= number.digits.size()) return;
  const bool up = number.digits[kept] >= '5';
  number.digits.resize(kept);
  if (up) {
    std::size_t i = kept;
    while (i > 0 && number.digits[i - 1] == '9') number.digits[--i] = '0';
    if (i > 0) {
      ++number.digits[i - 1];
    } else {  // 9s carried over into a new leading digit
      number.digits.insert(number.digits.begin(), '1');
      ++number.point;
    }
  }
  if (number.digits.empty()) number = {};
}

// Fixed notation with exactly `decimals` decimals (no point for 0), a "0" before the point
// when the number is below 1.
std::string FixedText(const DecimalDigits& number, int decimals) {
  auto digit_at = [&](int index) {
    return index >= 0 && static_cast<std::size_t>(index) < number.digits.size()
               ? number.digits[static_cast<std::size_t>(index)]
               : '0';
  };
  std::string text;
  if (number.point <= 0) text += '0';
  for (int i = 0; i < number.point; ++i) text += digit_at(i);
  if (decimals > 0) {
    text += '.';
    for (int i = 0; i < decimals; ++i) text += digit_at(number.point + i);
  }
  return text;
}

}  // namespace

std::string FormatPicture(std::string_view mask, double value) {
  std::string result(mask.substr(0, kMaxMask));

  // The field: the first unbroken run of picture characters.
  const std::size_t start = static_cast<std::size_t>(
      std::find_if(result.begin(), result.end(), IsPictureChar) - result.begin());
  if (start == result.size()) return result;
  std::size_t last = start;
  while (last + 1 < result.size() && IsPictureChar(result[last + 1])) ++last;

  // Its settings.
  char fill = ' ';
  bool currency = false;
  bool sign_position = false;
  bool has_point = false;
  std::size_t point_at = 0;
  for (std::size_t i = start; i <= last; ++i) {
    switch (result[i]) {
      case '@': fill = '0'; break;
      case '*': fill = '*'; break;
      case '$': currency = true; break;
      case '+':
      case '-': sign_position = true; break;
      case '.':
      case ',':
        has_point = true;
        point_at = i;
        break;
      default: break;
    }
  }
  if (fill == '0') currency = false;

  std::size_t width = 0;  // digit positions, and one for the point when decimals are shown
  int decimals = 0;
  for (std::size_t i = start; i <= last; ++i) {
    if (!IsDigitPosition(result[i])) continue;
    ++width;
    if (has_point && i > point_at) ++decimals;
  }
  if (decimals > 0) ++width;

  const bool negative = value < 0;  // false for NaN and for -0
  const bool floating_minus = negative && !sign_position && fill == ' ';
  const std::size_t room = (currency ? 1 : 0) + (floating_minus ? 1 : 0);
  auto sign_char = [negative](char c) {
    if (c == '+') return negative ? '-' : '+';
    return negative ? '-' : ' ';
  };

  // The magnitude's text, right-aligned in the width when it is shorter.
  std::string digits;
  std::size_t leading = 0;
  bool fits = std::isfinite(value);
  if (fits) {
    DecimalDigits number = ShortestDigits(std::fabs(value));
    RoundToDigits(number, std::min(number.point + decimals, kSignificantDigits));
    digits = FixedText(number, decimals);
    if (digits.size() < width) {
      leading = width - digits.size();
      digits.insert(0, leading, ' ');
    }
    fits = digits.size() <= width && leading >= room;
  }

  if (!fits) {
    for (std::size_t i = start; i <= last; ++i) {
      if (IsDigitPosition(result[i]))
        result[i] = '*';
      else if (IsSignPosition(result[i]))
        result[i] = sign_char(result[i]);
    }
    return result;
  }

  // Fill the leading area; the currency symbol and then the minus float in front of the first digit.
  const std::size_t first_digit = leading;  // 0-based index of the first digit in `digits`
  if (leading > 0) {
    std::fill_n(digits.begin(), leading, fill);
    if (currency) digits[--leading] = '$';
    if (floating_minus) digits[leading - 1] = '-';
  }

  // Merge into the field from the right; the mask's own separator stands in for the point.
  std::size_t k = digits.size();  // characters of `digits` still to place
  for (std::size_t g = last + 1; g-- > start;) {
    const char c = result[g];
    const bool group_in_leading_area = IsSeparator(c) && g < point_at && k <= first_digit;
    if (IsDigitPosition(c) || group_in_leading_area) {
      if (k > 0) {
        result[g] = digits[--k];
        if (k > 0 && digits[k - 1] == '.') --k;
      } else {
        result[g] = fill;
      }
    } else if (IsSignPosition(c)) {
      result[g] = sign_char(c);
    }
  }
  return result;
}

}  // namespace varnex
