#pragma once
// The first words of a log line, as the scan reads them: words are separated by runs of
// blanks, leading blanks are skipped, a tab is an ordinary character, and a word the line does
// not have is empty. The words are those of WordAt(n, line, BlankOnly()) (the plain reference),
// found without a new pass over the line for every word: the line's blanks are marked in bit
// masks, 64 characters at a time, and the words are read off the masks. Every line must be one
// of TextFileReader's, followed by at least 64 readable bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/byte_mask.h"

namespace varnex {

// The words of a line of at most 63 characters, one after the other, read off two masks of
// its positions: its blanks, with every position past its end counted as one, and the first
// characters of its words. A word runs from its first character to the next blank, which the
// blank mask always has (at the latest the position just past the line). Skipping a word
// clears one bit, so the scan passes the words it does not need for two instructions each.
// Most log lines are this short and are split inline.
class ShortLineWords {
 public:
  // One less than the mask's width: the position just past the line must fit in it too.
  static constexpr std::size_t kMaxLength = 63;

  explicit ShortLineWords(std::string_view line)
      : line_(line.data()), blanks_(EqualMask64(line_, ' ') | ~std::uint64_t{0} << line.size()),
        starts_(~blanks_ & (blanks_ << 1 | 1)) {}

  bool More() const { return starts_ != 0; }
  // The next word; only when there is More.
  std::string_view Next() {
    const std::size_t start = LowestSetBit(starts_);
    Skip();
    return std::string_view(line_ + start, LowestSetBit(blanks_ >> start));
  }
  // Past the next word (none left: nothing changes).
  void Skip() { starts_ &= starts_ - 1; }

 private:
  const char* line_;
  std::uint64_t blanks_;  // set: a blank, or past the line's end
  std::uint64_t starts_;  // set: a word's first character
};

// The first words of a line of any length, all at once; a line of more than 63 characters
// takes up to four masks, out of line.
class LineWords {
 public:
  static constexpr std::size_t kMaxWords = 8;
  static constexpr std::size_t kMaxLine = 255;

  // Splits the line (taken by its first 255 characters) into its first `wanted` words, at
  // most kMaxWords.
  LineWords(std::string_view line, std::size_t wanted) : line_(line.data()) {
    const std::size_t length = std::min(line.size(), kMaxLine);
    wanted = std::min(wanted, kMaxWords);
    if (length > ShortLineWords::kMaxLength) {
      SplitLong(length, wanted);
      return;
    }
    ShortLineWords words(line.substr(0, length));
    for (; count_ < wanted && words.More(); ++count_) {
      const std::string_view word = words.Next();
      start_[count_] = static_cast<std::uint8_t>(word.data() - line_);
      length_[count_] = static_cast<std::uint8_t>(word.size());
    }
  }

  // Word n, 1-based, n from 1 to kMaxWords; empty when the line has fewer words or fewer were
  // wanted.
  std::string_view operator[](std::size_t n) const {
    if (n > count_) return {};
    return std::string_view(line_ + start_[n - 1], length_[n - 1]);
  }

 private:
  void SplitLong(std::size_t length, std::size_t wanted);

  // Positions rather than views: only the words found are written, nothing is cleared.
  const char* line_;
  std::size_t count_ = 0;
  std::uint8_t start_[kMaxWords];
  std::uint8_t length_[kMaxWords];
};

}  // namespace varnex
