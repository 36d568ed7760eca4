#include "logformats/line_words.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "text/char_set.h"
#include "text/text.h"

namespace varnex {
namespace {

// The line with the 64 readable bytes behind it that every line of TextFileReader has; they
// are no blanks, so a word that ran into them would show.
struct PaddedLine {
  explicit PaddedLine(std::string_view line) : bytes(std::string(line) + std::string(64, 'p')), size(line.size()) {}
  std::string_view view() const { return std::string_view(bytes.data(), size); }
  std::string bytes;
  std::size_t size;
};

TEST(LineWords, Examples) {
  struct Case {
    std::string line;
    std::vector<std::string> words;  // words 1 to 8, "" for the missing ones
  };
  const Case cases[] = {
      {"", {"", "", "", "", "", "", "", ""}},
      {"     ", {"", "", "", "", "", "", "", ""}},
      {"#  12 ECHO msgs TOSSED into area FIDO_NET",
       {"#", "12", "ECHO", "msgs", "TOSSED", "into", "area", "FIDO_NET"}},
      {"  a\tb  c ", {"a\tb", "c", "", "", "", "", "", ""}},
      {"1 2 3 4 5 6 7 8 9 10", {"1", "2", "3", "4", "5", "6", "7", "8"}},
      // Words across the 16- and 64-character steps of the mask.
      {std::string(15, ' ') + "ab" + std::string(47, ' ') + "cd" + std::string(10, ' ') + "e",
       {"ab", "cd", "e", "", "", "", "", ""}},
      // 63 characters, the longest line split inline: its last word ends at its last character.
      {std::string(61, 'x') + " y", {std::string(61, 'x'), "y", "", "", "", "", "", ""}},
      {"a" + std::string(61, ' ') + "b", {"a", "b", "", "", "", "", "", ""}},
      {std::string(63, 'x') + " y", {std::string(63, 'x'), "y", "", "", "", "", "", ""}},
      {std::string(64, 'x') + " y", {std::string(64, 'x'), "y", "", "", "", "", "", ""}},
      {"a " + std::string(70, 'x'), {"a", std::string(70, 'x'), "", "", "", "", "", ""}},
      // Only the first 255 characters count.
      {std::string(250, ' ') + "abcdefgh", {"abcde", "", "", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    const PaddedLine line(c.line);
    const LineWords words(line.view(), 8);
    for (std::size_t n = 1; n <= 8; ++n) EXPECT_EQ(words[n], c.words[n - 1]) << "word " << n << " of '" << c.line << "'";
  }
}

TEST(LineWords, SameWordsAsWordAt) {
  // Lines of every length up to past the cut, mostly blanks and a few word characters (a tab
  // among them), so that words of one character, runs of blanks and words across the mask's
  // steps all occur.
  std::mt19937 random(4711);
  const std::string pieces = "   ab\t";
  for (int round = 0; round < 20000; ++round) {
    std::string line(random() % 300, ' ');
    const bool sparse = random() % 2 == 0;
    for (char& c : line) c = sparse && random() % 4 != 0 ? ' ' : pieces[random() % pieces.size()];
    const std::size_t wanted = 1 + random() % 8;
    const PaddedLine padded(line);
    const LineWords words(padded.view(), wanted);
    for (std::size_t n = 1; n <= 8; ++n) {
      const std::string_view expected =
          n <= wanted ? WordAt(static_cast<std::uint8_t>(n), padded.view(), BlankOnly()) : "";
      ASSERT_EQ(words[n], expected) << "word " << n << " of " << wanted << " in '" << line << "'";
      // A view into the line itself, as WordAt gives it.
      if (!expected.empty()) {
        ASSERT_EQ(words[n].data(), expected.data());
      }
    }
  }
}

}  // namespace
}  // namespace varnex
