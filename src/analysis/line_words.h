#pragma once
// The first words of a log line in one pass: words are separated by runs of blanks, leading
// blanks are skipped, a tab is an ordinary character, and a word the line does not have is
// empty. The words are those of WordAt(n, line, BlankOnly()), found without a new pass over
// the line for every word: the line's non-blank characters are marked in a bit mask, 16
// characters at a time, and the words are read off the mask. Most log lines are at most 64
// characters long and are split here inline; longer ones out of line.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnex {

namespace line_words_detail {

// Bit i set when character i of the 16 at p is not a blank.
inline std::uint64_t NonBlank16(const char* p) {
#if defined(__SSE2__)
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const int blanks = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(' ')));
  return ~static_cast<std::uint64_t>(blanks) & 0xFFFFu;
#else
  std::uint64_t bits = 0;
  for (int i = 0; i < 16; ++i) bits |= static_cast<std::uint64_t>(p[i] != ' ') << i;
  return bits;
#endif
}

}  // namespace line_words_detail

class LineWords {
 public:
  static constexpr std::size_t kMaxWords = 8;
  static constexpr std::size_t kMaxLine = 255;

  // Splits the line (taken by its first 255 characters) into its first `wanted` words, at
  // most kMaxWords.
  LineWords(std::string_view line, std::size_t wanted) : line_(line.data()) {
    const std::size_t length = std::min(line.size(), kMaxLine);
    wanted = std::min(wanted, kMaxWords);
    if (length <= 64)
      SplitShort(length, wanted);
    else
      SplitLong(length, wanted);
  }

  // Word n, 1-based, n from 1 to kMaxWords; empty when the line has fewer words or fewer were
  // wanted.
  std::string_view operator[](std::size_t n) const {
    if (n > count_) return {};
    return std::string_view(line_ + start_[n - 1], length_[n - 1]);
  }

 private:
  // A line of at most 64 characters: one mask. A word starts at a set bit whose left
  // neighbour is clear and ends at a set bit whose right neighbour is clear; the n-th start
  // and the n-th end belong together.
  void SplitShort(std::size_t length, std::size_t wanted) {
    using line_words_detail::NonBlank16;
    std::uint64_t bits = 0;
    if (length >= 16) {
      // Four loads of 16 that together cover the line, the later ones moved back so as to end
      // at its end; where they overlap they give the same bits.
      const std::size_t last = length - 16;
      const std::size_t second = std::min<std::size_t>(16, last), third = std::min<std::size_t>(32, last);
      bits = NonBlank16(line_) | NonBlank16(line_ + second) << second | NonBlank16(line_ + third) << third |
             NonBlank16(line_ + last) << last;
    } else {
      for (std::size_t i = 0; i < length; ++i) bits |= static_cast<std::uint64_t>(line_[i] != ' ') << i;
    }
    std::uint64_t starts = bits & ~(bits << 1);
    std::uint64_t ends = bits & ~(bits >> 1);
    // The count is kept in a local: the byte stores below could otherwise alias the member.
    std::size_t count = 0;
    for (; count < wanted && starts != 0; ++count) {
      const auto start = static_cast<unsigned>(std::countr_zero(starts));
      const auto end = static_cast<unsigned>(std::countr_zero(ends)) + 1;
      start_[count] = static_cast<std::uint8_t>(start);
      length_[count] = static_cast<std::uint8_t>(end - start);
      starts &= starts - 1;
      ends &= ends - 1;
    }
    count_ = count;
  }

  void SplitLong(std::size_t length, std::size_t wanted);

  // Positions rather than views: only the words found are written, nothing is cleared.
  const char* line_;
  std::size_t count_ = 0;
  std::uint8_t start_[kMaxWords];
  std::uint8_t length_[kMaxWords];
};

}  // namespace varnex
