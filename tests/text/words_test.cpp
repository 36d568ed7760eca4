// Words between blanks and tabs, as the processors' logs and area lists separate them: the one
// home of what the readers and the area lists' lines each had of their own.

#include "text/words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnex {
namespace {

TEST(BlankOrTabWords, WordsBetweenBlanksAndTabs) {
  EXPECT_EQ(TrimBlanksAndTabs(" \t a b\t "), "a b");
  EXPECT_EQ(TrimBlanksAndTabs(" \t"), "");
  const WordSplit s = FirstWord("\t echo  area X");
  EXPECT_EQ(s.word, "echo");
  EXPECT_EQ(s.rest, "  area X");
  EXPECT_EQ(FirstWord(s.rest).word, "area");
  const WordSplit none = FirstWord("  ");
  EXPECT_EQ(none.word, "");
  EXPECT_EQ(none.rest, "");
}

// Only the blank and the tab separate: other codes below 33 (which TrimLeading of text.h takes
// off an AREAS.BBS line) are characters of a word.
TEST(BlankOrTabWords, OnlyBlanksAndTabsSeparate) {
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    EXPECT_EQ(IsBlankOrTab(c), code == ' ' || code == '\t') << code;
    EXPECT_EQ(IsDigit(c), code >= '0' && code <= '9') << code;
  }
  const struct {
    std::string_view text, skipped, trailing_trimmed, trimmed;
  } cases[] = {
      {"", "", "", ""},
      {" \t ", "", "", ""},
      {"\t a b \t", "a b \t", "\t a b", "a b"},
      {"\r a\n", "\r a\n", "\r a\n", "\r a\n"},
      {"\v x \f", "\v x \f", "\v x \f", "\v x \f"},
      {"word", "word", "word", "word"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SkipBlanksAndTabs(c.text), c.skipped) << c.text;
    EXPECT_EQ(TrimTrailingBlanksAndTabs(c.text), c.trailing_trimmed) << c.text;
    EXPECT_EQ(TrimBlanksAndTabs(c.text), c.trimmed) << c.text;
  }
}

TEST(BlankOrTabWords, AllDigitsAtAPlace) {
  const std::string_view stamp = "2026-12-24 19:33:45";
  EXPECT_TRUE(AllDigitsAt(stamp, 0, 4));
  EXPECT_FALSE(AllDigitsAt(stamp, 0, 5));  // the hyphen
  EXPECT_TRUE(AllDigitsAt(stamp, 5, 2));
  EXPECT_TRUE(AllDigitsAt(stamp, 17, 2));
  EXPECT_FALSE(AllDigitsAt(stamp, 9, 2));  // a digit and a blank
  EXPECT_TRUE(AllDigitsAt(stamp, 4, 0));   // none to look at
  EXPECT_FALSE(AllDigitsAt("1/", 0, 2));
  EXPECT_FALSE(AllDigitsAt(":5", 0, 2));   // the codes just outside 0-9
}

TEST(BlankOrTabWords, NextWordGoesOnAfterEachWord) {
  const struct {
    std::string_view text;
    std::vector<std::string_view> words;
  } cases[] = {
      {"EchoArea  FIDO.TALK\t/msg/fido -pass", {"EchoArea", "FIDO.TALK", "/msg/fido", "-pass"}},
      {"\t\tlead", {"lead"}},
      {"trail \t", {"trail"}},
      {"", {}},
      {" \t ", {}},
      {"a\rb c", {"a\rb", "c"}},
  };
  for (const auto& c : cases) {
    std::string_view rest = c.text;
    std::vector<std::string_view> words;
    for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) words.push_back(word);
    EXPECT_EQ(words, c.words) << c.text;
    EXPECT_EQ(rest, "") << c.text;
  }
  std::string_view rest = "one two";
  EXPECT_EQ(NextWord(rest), "one");
  EXPECT_EQ(rest, " two");
}

}  // namespace
}  // namespace varnex
