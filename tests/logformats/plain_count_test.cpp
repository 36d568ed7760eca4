#include "logformats/plain_count.h"

#include <gtest/gtest.h>

#include <string>

#include "text/text.h"

namespace varnex {
namespace {

// The word in a buffer with room behind it, filled with digits that must not count.
bool ReadInRoom(const std::string& word, std::int32_t& value) {
  const std::string room = word + "99999999";
  return ReadPlainCount(std::string_view(room.data(), word.size()), value);
}

TEST(ReadPlainCount, Words) {
  const struct {
    const char* word;
    bool read;
    std::int32_t value;
  } cases[] = {
      {"0", true, 0},
      {"7", true, 7},
      {"40", true, 40},
      {"999", true, 999},
      {"1000", true, 1000},
      {"9999", true, 9999},
      {"10000", true, 10000},
      {"0001", true, 1},
      {"12345678", true, 12345678},
      {"99999999", true, 99999999},
      {"00000000", true, 0},
      // Left to ParseLong: too long, signs, hexadecimal, blanks.
      {"123456789", false, 0},
      {"-4", false, 0},
      {"+4", false, 0},
      {"$10", false, 0},
      {"1 2", false, 0},
      {"", false, 0},
      // The characters just outside 0-9, and codes whose low half looks like a digit.
      {"1/", false, 0},
      {":5", false, 0},
      {"12345:78", false, 0},
      {"1234/678", false, 0},
      {"\xB5", false, 0},
      {"1\x35" "\x15", false, 0},
      {"12x", false, 0},
  };
  for (const auto& c : cases) {
    std::int32_t value = -1;
    EXPECT_EQ(ReadInRoom(c.word, value), c.read) << c.word;
    EXPECT_EQ(value, c.read ? c.value : -1) << c.word << " (untouched when not read)";
  }
}

// Every code at every place of words of one to eight characters: read exactly when all are
// digits, and then to what ParseLong reads.
TEST(ReadPlainCount, AgreesWithParseLong) {
  const std::string digits = "31415926";
  for (std::size_t length = 1; length <= 8; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int code = 0; code < 256; ++code) {
        std::string word = digits.substr(0, length);
        word[at] = static_cast<char>(code);
        std::int32_t fast = 0, parsed = 0;
        const bool all_digits = code >= '0' && code <= '9';
        ASSERT_EQ(ReadInRoom(word, fast), all_digits) << "code " << code << " at " << at << " of " << length;
        if (all_digits) {
          ASSERT_TRUE(ParseLong(word, parsed));
          ASSERT_EQ(fast, parsed) << word;
        }
      }
    }
  }
}

// The count read a digit at a time, for words with nothing readable behind them: one to nine
// digits, every code at every place, read exactly when all are digits and then as ParseLong
// reads them; ReadPlainCount reads the same words of up to eight.
TEST(ReadDigitCount, AgreesWithParseLongAndReadPlainCount) {
  const std::string digits = "314159265";
  for (std::size_t length = 1; length <= 9; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int code = 0; code < 256; ++code) {
        std::string word = digits.substr(0, length);
        word[at] = static_cast<char>(code);
        std::int32_t value = -1, parsed = 0, plain = 0;
        const bool all_digits = code >= '0' && code <= '9';
        ASSERT_EQ(ReadDigitCount(word, value), all_digits) << "code " << code << " at " << at << " of " << length;
        if (!all_digits) {
          ASSERT_EQ(value, -1) << "untouched when not read";
          continue;
        }
        ASSERT_TRUE(ParseLong(word, parsed));
        ASSERT_EQ(value, parsed) << word;
        if (length <= 8) {
          ASSERT_TRUE(ReadInRoom(word, plain));
          ASSERT_EQ(value, plain) << word;
        }
      }
    }
  }
  const struct {
    const char* word;
    bool read;
    std::int32_t value;
  } cases[] = {
      {"999999999", true, 999999999}, {"000000000", true, 0}, {"1234567890", false, 0},
      {"", false, 0},                 {" 1", false, 0},       {"1 ", false, 0},
      {"-1", false, 0},               {"$1", false, 0},
  };
  for (const auto& c : cases) {
    std::int32_t value = -1;
    EXPECT_EQ(ReadDigitCount(c.word, value), c.read) << c.word;
    EXPECT_EQ(value, c.read ? c.value : -1) << c.word;
  }
}

}  // namespace
}  // namespace varnex
