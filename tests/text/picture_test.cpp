#include "text/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/blank_marks.h"

namespace varnex {
namespace {

using testing::Blanks;

struct PictureCase {
  const char* mask;
  double value;
  const char* expected;  // "·" marks a blank
};

void ExpectAll(const std::vector<PictureCase>& cases) {
  for (const PictureCase& c : cases) {
    const std::string mask = Blanks(c.mask);
    const std::string result = FormatPicture(mask, c.value);
    EXPECT_EQ(result, Blanks(c.expected)) << "mask '" << c.mask << "' value " << c.value;
    EXPECT_EQ(result.size(), mask.size()) << "mask '" << c.mask << "' value " << c.value;
  }
}

// The masks the report uses: counts, the duplicate percentage, overflow and the floating minus.
TEST(FormatPicture, ReportMasks) {
  ExpectAll({
      {"######", 0, "·····0"},
      {"######", 7, "·····7"},
      {"######", 123456, "123456"},
      {"######", 1234567, "******"},
      {"######", -5, "····-5"},
      {"######", -12345, "-12345"},
      {"######", -123456, "******"},  // no room for the minus
      {"#######", 1234567, "1234567"},
      {"#######", 12345678, "*******"},
      {"###.##", 0, "··0.00"},
      {"###.##", 12.5, "·12.50"},
      {"###.##", 0.125, "··0.13"},  // a half rounds up
      {"###.##", 100, "100.00"},
      {"###.##", 1000, "***.**"},  // the point stays
      {"###.##", -1.5, "·-1.50"},
      {"###.##", -100, "***.**"},
  });
}

TEST(FormatPicture, GroupSeparatorsTakeFillOrFloatingSymbol) {
  ExpectAll({
      {"#,###.##", 1234.5, "1,234.50"},
      {"#,###.##", 12.5, "···12.50"},
      {"*,***.##", 12.5, "***12.50"},
      {"#,###,###.", 1234567, "1,234,567."},
      {"#,###,###.", 1234, "····1,234."},
      // The floating symbols land on a group separator when it stands just left of the first digit.
      {"$#,###.##", 12.5, "···$12.50"},
      {"$#,###.##", -12.5, "··-$12.50"},
      {"$#,###.##", 1234.5, "$1,234.50"},
  });
}

TEST(FormatPicture, LastSeparatorIsTheDecimalPoint) {
  ExpectAll({
      {"#,###", 1234, "*,***"},  // three decimals asked for: does not fit
      {"#,###", 1.5, "1,500"},
      {"#,###,###", 1234, "1,234,000"},  // the second comma is the point
      {"#,###,###", 1234567, "*,***,***"},
      {"###,##", 12.5, "·12,50"},
      {"#.#,#", 1.5, "··1,5"},  // the "." before the last separator groups
      {"###.", 5, "··5."},      // a point with no digit positions after it shows no decimals
      {".##", 0.5, ".**"},      // the "0" before the point needs a digit position
  });
}

TEST(FormatPicture, CurrencyAndFloatingMinus) {
  ExpectAll({
      {"$####", 5, "···$5"},
      {"$####", 1234, "$1234"},
      {"$####", 12345, "*****"},  // no room for the currency symbol
      {"$####", -5, "··-$5"},
      {"$####", -1234, "*****"},
      {"$####", -123, "-$123"},
  });
}

TEST(FormatPicture, FillModes) {
  ExpectAll({
      {"@@@@@", 42, "00042"},
      {"@@@@@", -42, "00042"},  // zero fill shows no floating minus
      {"*####", 42, "***42"},
      {"*####", -42, "***42"},  // nor does star fill
      {"@*###", 42, "***42"},   // the later of "@" and "*" decides
      {"*@###", 42, "00042"},
      {"@$###", 42, "00042"},  // zero fill cancels the currency symbol
      {"*$###", 5, "***$5"},
      {"@@@.@@", 1.5, "001.50"},
      {"@@@@@", 0, "00000"},
  });
}

TEST(FormatPicture, SignPositions) {
  ExpectAll({
      {"+####", 42, "+··42"},
      {"+####", -42, "-··42"},
      {"+####", 0, "+···0"},
      {"####-", -42, "··42-"},
      {"####-", 42, "··42·"},
      {"###.##-", -1.5, "··1.50-"},
      // Overflow keeps the sign positions telling the sign.
      {"+###", -1234, "-***"},
      {"+###", 1234, "+***"},
      {"###-", -1234, "***-"},
      {"###-", 1234, "***·"},
      // A field without digit positions.
      {"+", 5, "+"},
      {"-", -5, "-"},
  });
}

TEST(FormatPicture, TextAroundTheFieldStays) {
  ExpectAll({
      {"Total:·###·items", 42, "Total:··42·items"},
      {"abc", 42, "abc"},
      {"", 42, ""},
      // Picture characters after the first non-picture character behind the field are text.
      {"##x##", 12, "12x##"},
      {"##x##", 123, "**x##"},
      {"(###)·+", -7, "(·-7)·+"},
  });
}

// Rounding works on the decimal digits of the value as written, once, half away from zero.
TEST(FormatPicture, RoundsHalfAwayFromZeroAtTheLastDecimal) {
  ExpectAll({
      {"###.##", 3.6466, "··3.65"},
      {"###.##", 3.6449, "··3.64"},  // rounded once, not first to 3.645
      {"###.##", 2.675, "··2.68"},   // just below 2.675 in binary
      {"###.##", 1.005, "··1.01"},
      {"###.##", 0.015, "··0.02"},
      {"###.##", 0.005, "··0.01"},
      {"###.##", 0.0049, "··0.00"},
      {"###.##", 0.0001, "··0.00"},
      {"###.##", 9.995, "·10.00"},  // the carry runs into a new digit
      {"##.##", 99.995, "**.**"},   // and out of the field
      {"###", 2.5, "··3"},
      {"###", 0.5, "··1"},
      {"###", 0.49, "··0"},
      {"###", -2.5, "·-3"},
      {"###.##", -0.125, "·-0.13"},
      {"###.##", -0.001, "·-0.00"},  // a negative value keeps its minus when it rounds to 0
      {"###.##", 5e-324, "··0.00"},
      {"#.#", 0.96, "1.0"},
      {"#.#", 0.06, "0.1"},
  });
}

TEST(FormatPicture, ElevenSignificantDigits) {
  ExpectAll({
      {"##############", 12345678901234.0, "12345678901000"},
      {"##############", 12345678901500.0, "12345678902000"},  // rounded at the 11th digit
      {"##############", 99999999999500.0, "**************"},  // carries into a 15th digit
      {"##############", 9999999999950.0, "10000000000000"},
      {"##############", 1234567890.125, "····1234567890"},
      {"###########.##", 1234567890.125, "·1234567890.10"},
      {"###########.##", 123456789.125, "··123456789.13"},  // the 11th digit is the last decimal
  });
  // Decimals beyond the 11th significant digit are 0.
  EXPECT_EQ(FormatPicture("#." + std::string(23, '#'), 1.0 / 3.0), "0." + std::string(11, '3') + std::string(12, '0'));
}

TEST(FormatPicture, ValuesThatCannotBeShownGiveStars) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  ExpectAll({
      {"######", nan, "******"},
      {"+###.#", nan, "+***.*"},
      {"###-", nan, "***·"},
      {"######", inf, "******"},
      {"+###", inf, "+***"},
      {"+###", -inf, "-***"},
      {"$####", -inf, "*****"},
      {"######", 1e300, "******"},
      {"######", -1e300, "******"},
      {"@@@@@@", std::numeric_limits<double>::max(), "******"},
      {"######", -0.0, "·····0"},  // minus zero is not negative
  });
}

TEST(FormatPicture, LongMasks) {
  // A 255-position field holds a 251-digit number: 11 significant digits, then zeros.
  const std::string all_digits(255, '#');
  EXPECT_EQ(FormatPicture(all_digits, 1e250), std::string(4, ' ') + "1" + std::string(250, '0'));
  EXPECT_EQ(FormatPicture(all_digits, std::numeric_limits<double>::max()), std::string(255, '*'));
  EXPECT_EQ(FormatPicture(all_digits, -std::numeric_limits<double>::max()), std::string(255, '*'));

  // 253 decimals: the point and the digit before it fill the field exactly.
  const std::string decimals = "#." + std::string(253, '#');
  EXPECT_EQ(FormatPicture(decimals, 0.5), "0.5" + std::string(252, '0'));
  EXPECT_EQ(FormatPicture(decimals, 1.0 / 3.0), "0." + std::string(11, '3') + std::string(242, '0'));
  EXPECT_EQ(FormatPicture(decimals, 12), "*." + std::string(253, '*'));

  // Longer masks are taken by their first 255 characters.
  EXPECT_EQ(FormatPicture(std::string(300, '#'), 5), std::string(254, ' ') + "5");

  // A field of separators and signs alone, as long as a mask can be.
  const std::string separators = std::string(127, ',') + "+" + std::string(127, '.');
  EXPECT_EQ(FormatPicture(separators, -3), std::string(127, ',') + "-" + std::string(127, '.'));
}

}  // namespace
}  // namespace varnex
