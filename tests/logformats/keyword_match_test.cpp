#include "logformats/keyword_match.h"

#include <gtest/gtest.h>

#include <string>

#include "common/global_state.h"
#include "text/text.h"

namespace varnex {
namespace {

constexpr Keyword kKeywords[] = {Keyword("DUPLICATE"), Keyword("NETMAIL"),     Keyword("EXTRACTED"),
                                 Keyword("TOSSED"),    Keyword("START TIME"), Keyword("STOP TIME ")};

// The keyword's text with one character replaced, in a buffer with room behind it.
std::string Variant(std::string_view keyword, std::size_t at, int code) {
  std::string text(keyword);
  text[at] = static_cast<char>(code);
  return text;
}

bool MatchesInRoom(const Keyword& keyword, const std::string& text) {
  std::string room = text + std::string(Keyword::kMaxSize, 'E');  // room the test may load
  return keyword.Matches(std::string_view(room.data(), text.size()));
}

// Every keyword with every code at every place, against UpperCase(text) == keyword.
void ExpectSameAsUpperCase() {
  for (const Keyword& keyword : kKeywords) {
    for (std::size_t at = 0; at < keyword.size(); ++at) {
      for (int code = 0; code < 256; ++code) {
        const std::string text = Variant(keyword.text(), at, code);
        ASSERT_EQ(MatchesInRoom(keyword, text), UpperCase(text) == keyword.text())
            << keyword.text() << " with code " << code << " at " << at;
      }
    }
  }
}

TEST(Keyword, AgreesWithUpperCaseForEveryCode) {
  InitCapitals();
  ExpectSameAsUpperCase();
}

// A mapping that turns codes 128 and up into letters and blanks where the built-in one does not.
unsigned char OddCapitals(unsigned char code) {
  if (code >= 0xC0) return static_cast<unsigned char>('A' + (code - 0xC0) % 26);
  if (code == 0xB0) return ' ';
  return code;
}

TEST(Keyword, AgreesWithUpperCaseForAReplacedMapping) {
  testing::CapitalsMappingScope replaced(OddCapitals);
  ExpectSameAsUpperCase();
}

TEST(Keyword, Examples) {
  InitCapitals();
  const Keyword tossed("TOSSED");
  const Keyword stop("STOP TIME ");
  const struct {
    const Keyword& keyword;
    std::string text;
    bool matches;
  } cases[] = {
      {tossed, "TOSSED", true},
      {tossed, "tossed", true},
      {tossed, "ToSsEd", true},
      {tossed, "TOSS\x82" "D", true},    // é has the capital E
      {tossed, "TOSS\x90" "D", false},   // É is its own capital
      {tossed, "TOSSE", false},          // length decides first
      {tossed, "TOSSEDX", false},
      {tossed, "TOSS\x7F" "D", false},  // bit 5 alone does not make a letter: DEL is no E
      {tossed, "TOSS" "\x05" "D", false},
      {stop, "STOP TIME ", true},
      {stop, "stop time ", true},
      {stop, std::string("STOP TIME\0", 10), false},  // bit 5 turns NUL into a blank: only letters fold
      {stop, std::string("STOP\0TIME ", 10), false},
      {stop, "STOP\tTIME ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesInRoom(c.keyword, c.text), c.matches) << c.text;
}

}  // namespace
}  // namespace varnex
