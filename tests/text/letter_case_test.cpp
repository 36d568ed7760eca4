// Letter case by the ASCII rule, its eight-byte fast path held to it, and where the code
// page's capitals agree with it (below 128) and where not.

#include "text/letter_case.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "common/global_state.h"
#include "text/text.h"

namespace varnex {
namespace {

TEST(AsciiCase, OnlyTheAsciiLettersChange) {
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    const bool small = code >= 'a' && code <= 'z';
    const bool capital = code >= 'A' && code <= 'Z';
    EXPECT_EQ(IsAsciiSmall(c), small) << code;
    EXPECT_EQ(IsAsciiCapital(c), capital) << code;
    EXPECT_EQ(IsAsciiLetter(c), small || capital) << code;
    EXPECT_EQ(AsciiUpper(c), small ? static_cast<char>(code - 32) : c) << code;
    EXPECT_EQ(AsciiLower(c), capital ? static_cast<char>(code + 32) : c) << code;
  }
  EXPECT_EQ(AsciiUpper('@'), '@');
  EXPECT_EQ(AsciiUpper('['), '[');
  EXPECT_EQ(AsciiUpper('`'), '`');
  EXPECT_EQ(AsciiUpper('{'), '{');
  EXPECT_EQ(AsciiUpper('\x87'), '\x87');  // ç stays: the ASCII rule knows no code page letters
}

TEST(AsciiCase, TextsEqualIgnoringCase) {
  const struct {
    std::string_view a, b;
    bool equal;
  } cases[] = {
      {"", "", true},
      {"NetMail", "NETMAIL", true},
      {"net.in", "NET.IN", true},
      {"HPT", "hpt", true},
      {"@cls@", "@CLS@", true},
      {"NETMAIL", "NETMAIL2", false},
      {"NETMAIL2", "NETMAIL", false},
      {"a", "b", false},
      {"[", "{", false},  // bit 5 apart, but no letters
      {"@", "`", false},
      {"\x87", "\x80", false},  // ç and Ç: code page letters are not ASCII ones
      {std::string_view("a\0b", 3), std::string_view("A\0B", 3), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EqualIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(EqualIgnoringAsciiCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

// AsciiUpper8 is AsciiUpper of each byte: every code at every one of the eight places, beside
// every code at the others (bytes carry nothing into their neighbours), and random words.
TEST(AsciiCase, EightBytesAtOnceAsEachByteAlone) {
  const auto expected = [](std::uint64_t x) {
    std::uint64_t r = 0;
    for (int i = 0; i < 8; ++i) {
      const auto byte = static_cast<unsigned char>(x >> (8 * i));
      r |= std::uint64_t{static_cast<unsigned char>(AsciiUpper(static_cast<char>(byte)))} << (8 * i);
    }
    return r;
  };
  for (int place = 0; place < 8; ++place) {
    for (int code = 0; code < 256; ++code) {
      for (int other = 0; other < 256; other += 1) {
        std::uint64_t x = 0x0101010101010101u * static_cast<std::uint64_t>(other);
        x &= ~(std::uint64_t{0xFF} << (8 * place));
        x |= static_cast<std::uint64_t>(code) << (8 * place);
        ASSERT_EQ(AsciiUpper8(x), expected(x)) << "code " << code << " at " << place << " among " << other;
      }
    }
  }
  std::mt19937_64 random(1993);
  for (int i = 0; i < 100000; ++i) {
    const std::uint64_t x = random();
    ASSERT_EQ(AsciiUpper8(x), expected(x)) << std::hex << x;
  }
}

class CodePageCapitalsTest : public ::testing::Test {
 protected:
  void TearDown() override { InitCapitals(); }
};

unsigned char EveryCodeToX(unsigned char) { return 'X'; }

// Below 128 the code page's capitals are the ASCII rule, whatever mapping serves 128..255;
// above it they are the mapping's, where the ASCII rule leaves every code as it is.
TEST_F(CodePageCapitalsTest, AreTheAsciiRuleBelow128) {
  for (int code = 0; code < 128; ++code)
    EXPECT_EQ(UpperCaseChar(static_cast<char>(code)), AsciiUpper(static_cast<char>(code))) << code;
  EXPECT_EQ(UpperCaseChar('\x84'), '\x8E');  // ä becomes Ä
  EXPECT_EQ(AsciiUpper('\x84'), '\x84');
  {
    testing::CapitalsMappingScope replaced(EveryCodeToX);
    for (int code = 0; code < 128; ++code)
      EXPECT_EQ(UpperCaseChar(static_cast<char>(code)), AsciiUpper(static_cast<char>(code))) << code;
    EXPECT_EQ(UpperCaseChar('\x84'), 'X');
  }
}

}  // namespace
}  // namespace varnex
