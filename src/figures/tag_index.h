#pragma once
// The slots a log tag adds to, found without a pass over all slots. A slot adds once when its
// tag equals the log tag, and once more when its tag without the first character does (which
// is how a passthrough tag, stored behind its mark, matches the plain tag of the log). The
// index keeps, for every text that can match, the slots it adds to and how often, in an
// open-addressed hash table that is rebuilt whenever the tags change.
//
// A text is looked at as 32 bytes: its characters, then zeros. A lookup loads the tag in two
// halves of 16 bytes, clears what lies past its end, hashes them and compares them with a
// stored text's: a few instructions whatever the tag, and nearly always one probe. A tag that
// matches nothing gets an answer too, one that adds nothing, so that the caller makes the
// same moves whether the tag matched or not.

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "text/byte_mask.h"  // VARNEX_SSE2

namespace varnex {

class TagIndex {
 public:
  // The longest text a slot can carry; longer log tags match nothing.
  static constexpr std::size_t kMaxKey = 32;
  // What FindPadded may read from the tag's first character on.
  static constexpr std::size_t kPaddedBytes = kMaxKey;

  struct Hit {
    std::uint8_t slot = 0;   // 0-based slot position
    std::uint8_t times = 0;  // 1 or 2; 0 in the answer for a tag that matches nothing
  };
  // The slots a text adds to, in slot order: the first, then any more.
  struct Hits {
    Hit first;
    std::uint16_t more_from = 0, more_count = 0;  // in more()
  };

  // Rebuilds the index over the slots' tags (at most 128 tags of at most 32 characters),
  // slot 0 first.
  void Build(std::span<const std::string_view> tags);

  // The slots that the log tag adds to (for a tag that matches nothing, first.times is 0). Its
  // first kPaddedBytes bytes must be readable, whatever lies past its end (a word of a line of
  // TextFileReader, which keeps room behind every line).
  const Hits& FindPadded(std::string_view tag) const {
    const std::size_t n = tag.size();
    if (n > longest_) return keys_[kNone].hits;
    const Text text = Load(tag.data(), n);
    // A free bucket leads to the key that matches nothing; the search ends there as it does
    // at the tag's own key, so the usual lookup takes one turn of the loop either way.
    for (std::uint32_t b = Hash(text, n);; b = (b + 1) & kBucketMask) {
      const std::uint16_t k = buckets_[b];
      const Key& key = keys_[k];
      // One test for both ends of the search, so that its branch goes the same way for both.
      const int free = k == kNone, found = (key.length == n) & Same(key.text, text);
      if (free | found) return key.hits;
    }
  }

  // The further hits of texts that add to more than one slot.
  std::span<const Hit> more(const Hits& hits) const {
    return std::span<const Hit>(more_.data() + hits.more_from, hits.more_count);
  }

 private:
  // A power of two, some ten times the most keys: a lookup nearly always ends at its first
  // bucket, whether its key is there or the bucket is free.
  static constexpr std::uint32_t kBucketBits = 11;
  static constexpr std::uint32_t kBuckets = 1u << kBucketBits;
  static constexpr std::uint32_t kBucketMask = kBuckets - 1;
  static constexpr std::uint16_t kNone = 0;  // keys_[0] matches nothing; free buckets hold it

#if defined(VARNEX_SSE2)
  struct Text {
    __m128i low, high;  // characters 1-16 and 17-32
  };
#else
  using Text = std::array<std::uint64_t, kMaxKey / 8>;
#endif
  struct Key {
    Text text{};  // the characters, then zeros
    std::uint32_t length = 0;
    Hits hits;
  };

  // The n characters at p (32 bytes readable), the bytes past n cleared.
  static Text Load(const char* p, std::size_t n) {
    const unsigned char* keep = kKeepMask + kMaxKey - n;
#if defined(VARNEX_SSE2)
    const auto load = [](const void* at) { return _mm_loadu_si128(static_cast<const __m128i*>(at)); };
    return Text{_mm_and_si128(load(p), load(keep)), _mm_and_si128(load(p + 16), load(keep + 16))};
#else
    Text text, mask;
    std::memcpy(text.data(), p, kMaxKey);
    std::memcpy(mask.data(), keep, kMaxKey);
    for (std::size_t i = 0; i < text.size(); ++i) text[i] &= mask[i];
    return text;
#endif
  }
  static bool Same(const Text& a, const Text& b) {
#if defined(VARNEX_SSE2)
    const __m128i equal = _mm_and_si128(_mm_cmpeq_epi8(a.low, b.low), _mm_cmpeq_epi8(a.high, b.high));
    return _mm_movemask_epi8(equal) == 0xFFFF;
#else
    return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3])) == 0;
#endif
  }
  // The 32 bytes folded into 64 bits, then one multiplication; the product's top bits.
  static std::uint32_t Hash(const Text& text, std::size_t n) {
#if defined(VARNEX_SSE2)
    const __m128i folded = _mm_xor_si128(text.low, _mm_slli_si128(text.high, 3));
    const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(folded));
    const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(folded, folded)));
#else
    const std::uint64_t low = text[0] ^ text[2], high = text[1] ^ text[3];
#endif
    std::uint64_t h = low ^ (high << 29 | high >> 35) ^ n;
    h *= 0x9E3779B97F4A7C15u;
    return static_cast<std::uint32_t>(h >> (64 - kBucketBits));
  }

  // kMaxKey bytes of 0xFF, then kMaxKey zeros: from kMaxKey - n on, n bytes kept.
  static const unsigned char kKeepMask[2 * kMaxKey];

  std::array<std::uint16_t, kBuckets> buckets_{};  // all kNone
  std::vector<Key> keys_ = std::vector<Key>(1, NoneKey());
  std::vector<Hit> more_;
  std::size_t longest_ = 0;

  // Matches nothing: no text is that long.
  static Key NoneKey() {
    Key key;
    key.length = kMaxKey + 1;
    return key;
  }
};

}  // namespace varnex
