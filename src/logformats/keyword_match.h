#pragma once
// The test UpperCase(piece) == keyword for a piece of a log line and a keyword in capitals,
// made on 16 bytes at once. Whatever capitals mapping is in force, a character below 128 is
// its own capital unless it is one of a..z (the ASCII rule of letter_case.h); so at a letter
// of the keyword exactly the two characters that equal it once bit 5 is set on both match,
// and elsewhere only the keyword's own character. Only where the piece holds a character of
// code 128 or more (which the mapping may turn into a letter) is the mapping asked, character
// by character.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/letter_case.h"
#include "text/text.h"

namespace varnex {

class Keyword {
 public:
  static constexpr std::size_t kMaxSize = 16;

  // The keyword: at most 16 characters, none of them a..z or of code 128 or more.
  consteval explicit Keyword(std::string_view keyword) : text_(keyword) {
    if (keyword.size() > kMaxSize) throw "keyword too long";
    for (std::size_t i = 0; i < keyword.size(); ++i) {
      const auto c = static_cast<unsigned char>(keyword[i]);
      if (IsAsciiSmall(static_cast<char>(c)) || c >= 128) throw "keyword not in capitals";
      const bool letter = IsAsciiCapital(static_cast<char>(c));
      Put(folded_, i, letter ? c | 0x20u : c);
      Put(fold_, i, letter ? 0x20u : 0u);
      Put(within_, i, 0xFFu);
    }
  }

  std::string_view text() const { return text_; }
  std::size_t size() const { return text_.size(); }

  // UpperCase of the size() characters at p equals the keyword; the 16 bytes from p must be
  // readable (those past the piece's end do not count).
  bool MatchesAt(const char* p) const {
    std::uint64_t v[2];
    std::memcpy(v, p, sizeof v);
    const std::uint64_t differ = (((v[0] | fold_[0]) ^ folded_[0]) & within_[0]) |
                                 (((v[1] | fold_[1]) ^ folded_[1]) & within_[1]);
    // Equal but for bit 5 on the letters: every character is below 128 (the keyword's are, and
    // bit 5 does not touch bit 7), so these are the keyword's characters or their small forms.
    if (differ == 0) return true;
    constexpr std::uint64_t kHigh = 0x8080808080808080u;
    if (((v[0] & within_[0]) | (v[1] & within_[1])) & kHigh) return EqualsInCapitals(std::string_view(p, size()), text_);
    return false;
  }

  // The word equals the keyword in capitals; the 16 bytes from its first character readable.
  bool Matches(std::string_view word) const { return word.size() == size() && MatchesAt(word.data()); }

 private:
  // Byte i of the 16 as it lies in memory (the machine is little-endian, as the configuration
  // block already requires).
  static_assert(std::endian::native == std::endian::little);
  static constexpr void Put(std::array<std::uint64_t, 2>& groups, std::size_t i, unsigned byte) {
    groups[i / 8] |= std::uint64_t{byte} << (8 * (i % 8));
  }

  std::string_view text_;
  std::array<std::uint64_t, 2> folded_{};  // the keyword with bit 5 set on its letters
  std::array<std::uint64_t, 2> fold_{};    // bit 5 where the keyword has a letter
  std::array<std::uint64_t, 2> within_{};  // all bits of the keyword's positions
};

}  // namespace varnex
