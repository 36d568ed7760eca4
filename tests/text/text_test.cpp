/*
 * Holds the text helpers to tables of inputs and expected results: finding words, trimming,
 * padding, centring, capitals, prefixes and parsing integers. Rows that write a blank as "·" pass
 * through Blanks before the call, so their positions count real characters. Positions start at 1,
 * and a word start of 0 means there is no such word. Several cases sit at 255 characters, where
 * word search, padding and parsing cut, while StartsWith is held to texts of any length. The
 * capitals depend on a mapping shared by the process, so their tests use a fixture that sets it up
 * again.
 */
#include "text/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/blank_marks.h"
#include "common/global_state.h"

namespace varnex {
namespace {

using testing::Blanks;

// The start counts from 1 in the whole text: in "··alpha" the two blanks are positions 1 and 2, so
// the word starts at 3. A row with start 0 expects an empty word, as for n = 0 or an n past the
// last word.
struct WordCase {
  const char* text;  // "·" marks a blank
  std::uint8_t n;
  std::uint8_t start;
  const char* word;
};

TEST(Words, NthWordOfBlankSeparatedText) {
  const WordCase cases[] = {
      {"··alpha···beta·", 1, 3, "alpha"},
      {"··alpha···beta·", 2, 11, "beta"},
      {"··alpha···beta·", 3, 0, ""},  // trailing blanks make no empty word
      {"··alpha···beta·", 0, 0, ""},
      {"··alpha···beta·", 255, 0, ""},
      {"", 1, 0, ""},
      {"···", 1, 0, ""},
      {"a\tb·c", 1, 1, "a\tb"},  // a tab is part of a word
      {"a\tb·c", 2, 5, "c"},
      {"x", 1, 1, "x"},
      {"#·12·TOSSED", 3, 6, "TOSSED"},
  };
  // The three functions are held to the same row, so a change to how one of them finds words shows
  // up as a disagreement with the others.
  for (const WordCase& c : cases) {
    const std::string text = Blanks(c.text);
    EXPECT_EQ(WordStart(c.n, text, BlankOnly()), c.start) << "'" << c.text << "' word " << int{c.n};
    EXPECT_EQ(ExtractWord(c.n, text, BlankOnly()), c.word) << "'" << c.text << "' word " << int{c.n};
    EXPECT_EQ(WordAt(c.n, text, BlankOnly()), c.word) << "'" << c.text << "' word " << int{c.n};
  }
}

TEST(Words, WordsAtTheEndOfLongTexts) {
  // A word that runs to the last of 255 positions ends there.
  const std::string full = "a " + std::string(253, 'y');
  EXPECT_EQ(WordStart(2, full, BlankOnly()), 3);
  EXPECT_EQ(ExtractWord(2, full, BlankOnly()), std::string(253, 'y'));

  // Only the first 255 characters count: of "ab" behind 254 blanks just the "a" is seen.
  const std::string longer = std::string(254, ' ') + "ab";
  EXPECT_EQ(WordStart(1, longer, BlankOnly()), 255);
  EXPECT_EQ(ExtractWord(1, longer, BlankOnly()), "a");
  // The "b" is at position 256, so the text that counts is all blanks and has no word at all, let
  // alone a second one.
  EXPECT_EQ(WordStart(2, std::string(255, ' ') + "b", BlankOnly()), 0);
}

TEST(Words, OtherDelimiterSets) {
  const CharSet commas{',', ' '};
  // Delimiters in a row separate only once: the two commas make no empty word between them, so "b"
  // is word 2 and not word 3.
  EXPECT_EQ(ExtractWord(2, "a,,b c", commas), "b");
  EXPECT_EQ(ExtractWord(3, "a,,b c", commas), "c");
  EXPECT_EQ(ExtractWord(1, "a,,b c", CharSet{}), "a,,b c");  // no delimiters: one word
  // The leading 0xFF is skipped as a delimiter, and the blank is now an ordinary character inside
  // the word. Where char is signed, 0xFF is negative, so looking it up in the set has to go by its
  // unsigned code.
  EXPECT_EQ(ExtractWord(1, "\xFF\xFE x\xFFy", CharSet{0xFF}), "\xFE x");  // a delimiter above 127
  EXPECT_EQ(ExtractWord(2, "\xFF\xFE x\xFFy", CharSet{0xFF}), "y");
}

TEST(TrimLeading, RemovesCodesUpTo32OnTheLeftOnly) {
  const struct {
    // The fields own their characters, so a row may be built from a temporary, and the five-byte
    // row keeps its leading zero byte.
    std::string text, expected;
  } cases[] = {
      {Blanks("\t·x·"), Blanks("x·")},
      {"", ""},
      {Blanks("···"), ""},
      {std::string("\x00\x01\x1F x", 5), "x"},
      {"\x7F x", "\x7F x"},      // code 127 stays
      {"\xFF\xB0x", "\xFF\xB0x"},  // and so do codes above 127
      {"abc", "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimLeading(c.text), c.expected) << "'" << c.text << "'";
}

TEST(PadRight, ExtendsToTheWidthButNeverShortens) {
  EXPECT_EQ(PadRight("abc", 2), "abc");
  EXPECT_EQ(PadRight("", 3), "   ");
  EXPECT_EQ(PadRight("abc", 5), "abc  ");
  EXPECT_EQ(PadRight("abc", 3), "abc");
  EXPECT_EQ(PadRight("abc", 0), "abc");
  EXPECT_EQ(PadRight("", 255), std::string(255, ' '));
  EXPECT_EQ(PadRightWith("ab", '.', 4), "ab..");
  // The text is already wider than 10, so nothing is padded, yet the result is still cut to 255.
  EXPECT_EQ(PadRight(std::string(300, 'x'), 10), std::string(255, 'x'));  // results hold 255 at most
}

TEST(CenterText, SmallerMarginOnTheLeft) {
  // Three blanks are left over: half of 3 rounded down, 1, goes to the left and the other 2 to the
  // right.
  EXPECT_EQ(CenterText("ab", 5), Blanks("·ab··"));
  EXPECT_EQ(CenterText("abc", 3), "abc");
  EXPECT_EQ(CenterText("abcd", 3), "abcd");
  EXPECT_EQ(CenterText("", 4), "    ");
  EXPECT_EQ(CenterText("ab", 4), " ab ");
  EXPECT_EQ(CenterTextWith("x", '*', 4), "*x**");

  const std::string text27(27, 'x');
  EXPECT_EQ(CenterText(text27, 61), std::string(17, ' ') + text27 + std::string(17, ' '));
  const std::string text63(63, 'x');
  // With a single spare column the left margin is 0 and the blank goes to the right.
  EXPECT_EQ(CenterText(text63, 64), text63 + " ");
}

// Codes 128..165 and their capitals.
constexpr unsigned char kCapitalsTable[38][2] = {
    {128, 128}, {129, 154}, {130, 69},  {131, 65},  {132, 142}, {133, 65},  {134, 143}, {135, 128},
    {136, 69},  {137, 69},  {138, 69},  {139, 73},  {140, 73},  {141, 73},  {142, 142}, {143, 143},
    {144, 144}, {145, 146}, {146, 146}, {147, 79},  {148, 153}, {149, 79},  {150, 85},  {151, 85},
    {152, 89},  {153, 153}, {154, 154}, {155, 155}, {156, 156}, {157, 157}, {158, 158}, {159, 159},
    {160, 65},  {161, 73},  {162, 79},  {163, 85},  {164, 165}, {165, 165}};

// The mapping is global, so InitCapitals runs after each test here, even one that stopped at a
// failed assertion, before the next test reads the capitals.
class CapitalsTest : public ::testing::Test {
 protected:
  void TearDown() override { InitCapitals(); }
};

TEST_F(CapitalsTest, BuiltInTable) {
  for (const auto& entry : kCapitalsTable) {
    const char in = static_cast<char>(entry[0]);
    EXPECT_EQ(static_cast<unsigned char>(UpperCaseChar(in)), entry[1]) << int{entry[0]};
    EXPECT_EQ(BuiltInCapital(entry[0]), entry[1]) << int{entry[0]};
  }
  // Together with the table for 128..165 and the loop below for 0..127, this covers all 256 codes.
  for (int code = 166; code < 256; ++code) {  // box characters and the rest stay
    EXPECT_EQ(static_cast<unsigned char>(UpperCaseChar(static_cast<char>(code))), code) << code;
  }
  for (int code = 0; code < 128; ++code) {
    const int expected = (code >= 'a' && code <= 'z') ? code - 32 : code;
    EXPECT_EQ(UpperCaseChar(static_cast<char>(code)), static_cast<char>(expected)) << code;
  }
}

TEST_F(CapitalsTest, UpperCaseOfTexts) {
  EXPECT_EQ(UpperCase("netmail"), "NETMAIL");
  EXPECT_EQ(UpperCase("\x82"), "E");     // é loses its accent
  EXPECT_EQ(UpperCase("\x84"), "\x8E");  // ä becomes Ä
  EXPECT_EQ(UpperCase("Tossed \xC9\xCD\xBB 42"), "TOSSED \xC9\xCD\xBB 42");
  EXPECT_EQ(UpperCase(std::string("a\0b", 3)), std::string("A\0B", 3));  // same length
  EXPECT_EQ(UpperCase(""), "");
  EXPECT_TRUE(EqualsInCapitals("tossed", "TOSSED"));
  EXPECT_TRUE(EqualsInCapitals("DuPlicate", "DUPLICATE"));
  EXPECT_FALSE(EqualsInCapitals("toss", "TOSSED"));
  // A match needs equal lengths: neither a text that is a prefix of the other nor one with a
  // character too many is equal.
  EXPECT_FALSE(EqualsInCapitals("tossedx", "TOSSED"));
}

unsigned char TestMapping(unsigned char code) {
  if (code == 132) return 'A';   // ä without its dots
  if (code == 200) return 201;
  if (code < 128) return '?';  // never asked for: codes below 128 do not go through the mapping
  return code;
}

TEST_F(CapitalsTest, ReplacedMappingServesCodesFrom128) {
  {
    testing::CapitalsMappingScope replaced(TestMapping);
    // 0x84 and 0xC8 are the codes 132 and 200 that TestMapping changes. 0x81 stays, although the
    // built-in table makes it 0x9A, which shows that the replacement serves alone and is not mixed
    // with the table.
    EXPECT_EQ(UpperCase("\x84\xC8\x81x"), "A\xC9\x81X");
    EXPECT_EQ(UpperCase("abc{"), "ABC{");
  }
  // Leaving the block ends the scope object, and the built-in capitals are back without a call to
  // InitCapitals.
  EXPECT_EQ(UpperCase("\x84\xC8\x81x"), "\x8E\xC8\x9AX");
}

// What string_view's starts_with tells, for texts of any length (nothing is cut at 255).
TEST(StartsWith, AsStringViewsStartsWith) {
  // The rows below hold views, so these texts are named locals that outlive the table. They differ
  // only past position 300, so a comparison cut at 255 would wrongly find the longer one to be a
  // prefix.
  const std::string long_text = std::string(300, 'x') + "end";
  const std::string longer_text = long_text + "!";
  const struct {
    std::string_view text, prefix;
  } cases[] = {
      {"Startup using mutil.ini", "Startup using"},
      {"Startup", "Startup using"},
      {"", ""},
      {"abc", ""},
      {"", "a"},
      {"Results:", "Results:"},
      {"results:", "Results:"},
      {std::string_view("a\0b", 3), std::string_view("a\0", 2)},
      {std::string_view("a\0b", 3), std::string_view("a\0c", 3)},
      {long_text, std::string_view(long_text).substr(0, 301)},
      {long_text, longer_text},
  };
  for (const auto& c : cases) EXPECT_EQ(StartsWith(c.text, c.prefix), c.text.starts_with(c.prefix)) << c.text;
  EXPECT_TRUE(StartsWith("Process: Importing EchoMail", "Process:"));
  EXPECT_FALSE(StartsWith("Process", "Process:"));
  EXPECT_TRUE(StartsWith(long_text, long_text.substr(0, 302)));
}

struct ParseCase {
  const char* text;  // "·" marks a blank
  bool ok;
  // A failing position counts from 1 in the text with its leading blanks, and may be one past the
  // end: "··-" fails at 4, where a digit was expected.
  std::int32_t value;  // the number, or the failing position
};

// Hexadecimal digits fill all 32 bits, so $FFFFFFFF reads as -1 and $80000000 as the smallest
// value. Decimal digits must fit as a positive number before the sign applies, which is why
// -2147483648 is among the failures.
TEST(ParseLong, Successes) {
  const ParseCase cases[] = {
      {"·42·", true, 42},
      {"-17", true, -17},
      {"+7", true, 7},
      {"$FF", true, 255},
      {"$ff", true, 255},
      {"-$10", true, -16},
      {"$FFFFFFFF", true, -1},
      {"$80000000", true, -2147483647 - 1},
      {"$7FFFFFFF", true, 2147483647},
      {"$0000000000FF", true, 255},  // leading zeros shift no bit out
      {"2147483647", true, 2147483647},
      {"-2147483647", true, -2147483647},
      {"0", true, 0},
      {"-0", true, 0},
      {"007", true, 7},
      {"···+5···", true, 5},
  };
  for (const ParseCase& c : cases) {
    // No row expects 12345, so a call that leaves the value unset cannot pass by chance.
    std::int32_t value = 12345;
    EXPECT_TRUE(ParseLong(Blanks(c.text), value)) << "'" << c.text << "'";
    EXPECT_EQ(value, c.value) << "'" << c.text << "'";
  }
}

TEST(ParseLong, FailuresReportThePosition) {
  const ParseCase cases[] = {
      {"", false, 1},
      {"···", false, 1},  // trailing blanks are removed first
      {"12x", false, 3},
      {"1·2", false, 2},
      {"2147483648", false, 10},
      {"2147483650", false, 10},
      {"3000000000", false, 10},   // the accumulator is too large before the 10th digit
      {"99999999999", false, 10},
      {"-2147483648", false, 11},
      {"-", false, 2},
      {"··-", false, 4},
      {"$", false, 2},
      {"-$", false, 3},
      {"$G", false, 2},
      {"$-1", false, 2},
      {"$100000000", false, 10},  // the 9th digit would shift a 1 bit out
      {"$FFx", false, 4},
      {"+-5", false, 2},
      {"\t5", false, 1},  // a tab is no blank
      {"5\t", false, 2},
      {"··x", false, 3},
      {"1.5", false, 2},
  };
  for (const ParseCase& c : cases) {
    std::int32_t value = 12345;
    EXPECT_FALSE(ParseLong(Blanks(c.text), value)) << "'" << c.text << "'";
    EXPECT_EQ(value, c.value) << "'" << c.text << "'";
  }
}

TEST(ParseLong, TakesTheFirst255Characters) {
  std::int32_t value = 0;
  // The 250 blanks and "12345" fill the 255 characters exactly, so "678" is neither read nor
  // reported as an error.
  EXPECT_TRUE(ParseLong(std::string(250, ' ') + "12345" + "678", value));
  EXPECT_EQ(value, 12345);
  EXPECT_FALSE(ParseLong(std::string(254, ' ') + "x", value));
  EXPECT_EQ(value, 255);
}

}  // namespace
}  // namespace varnex
