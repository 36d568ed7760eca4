#pragma once
// The slots a log tag adds to, found without a pass over all slots. A slot adds once when its
// tag equals the log tag, and once more when its tag without the first character does (which
// is how a passthrough tag, stored behind its mark, matches the plain tag of the log). The
// index keeps, for every text that can match, the slots it adds to and how often, in an
// open-addressed hash table that is rebuilt whenever the tags change.
//
// A text is looked at as 32 bytes: its characters, then zeros. A lookup loads the tag in four
// groups of 8 bytes, clears what lies past its end, hashes the four groups and compares them
// with a stored text's: a few instructions whatever the tag, and nearly always one probe.

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace varnex {

class TagIndex {
 public:
  // The longest text a slot can carry; longer log tags match nothing.
  static constexpr std::size_t kMaxKey = 32;
  // What FindPadded may read from the tag's first character on.
  static constexpr std::size_t kPaddedBytes = kMaxKey;

  struct Hit {
    std::uint8_t slot;   // 0-based slot position
    std::uint8_t times;  // 1 or 2
  };

  // Rebuilds the index over the slots' tags (at most 128 tags of at most 32 characters),
  // slot 0 first.
  void Build(std::span<const std::string_view> tags);

  // The slots that the log tag adds to, in slot order; empty when none matches.
  std::span<const Hit> Find(std::string_view tag) const {
    if (tag.size() > longest_) return {};  // longer than any slot's tag: nothing can match
    std::array<char, kPaddedBytes> copy{};
    if (!tag.empty()) std::memcpy(copy.data(), tag.data(), tag.size());
    return FindPadded(std::string_view(copy.data(), tag.size()));
  }

  // Find for a tag whose first kPaddedBytes bytes may be read, whatever lies past its end
  // (a word of a line of TextFileReader, which keeps room behind every line).
  std::span<const Hit> FindPadded(std::string_view tag) const {
    const std::size_t n = tag.size();
    if (n > longest_) return {};
    const Groups text = Load(tag.data(), n);
    for (std::uint32_t b = Hash(text, n);; b = (b + 1) & kBucketMask) {
      const std::uint16_t k = buckets_[b];
      if (k == kFree) return {};
      const Key& key = keys_[k];
      if (key.length == n && Same(key.text, text))
        return std::span<const Hit>(hits_.data() + key.first_hit, key.hit_count);
    }
  }

 private:
  // A power of two, some ten times the most keys: a lookup nearly always ends at its first
  // bucket, whether its key is there or the bucket is free.
  static constexpr std::uint32_t kBucketBits = 11;
  static constexpr std::uint32_t kBuckets = 1u << kBucketBits;
  static constexpr std::uint32_t kBucketMask = kBuckets - 1;
  static constexpr std::uint16_t kFree = 0xFFFF;

  using Groups = std::array<std::uint64_t, kMaxKey / 8>;
  struct Key {
    Groups text{};  // the characters, then zeros
    std::uint32_t length = 0;
    std::uint16_t first_hit = 0;
    std::uint16_t hit_count = 0;
  };

  // The n characters at p (32 bytes readable) as four groups, the bytes past n cleared.
  static Groups Load(const char* p, std::size_t n) {
    Groups g;
    std::memcpy(g.data(), p, kMaxKey);
    std::uint64_t keep[kMaxKey / 8];
    std::memcpy(keep, kKeepMask + kMaxKey - n, kMaxKey);
    for (std::size_t i = 0; i < g.size(); ++i) g[i] &= keep[i];
    return g;
  }
  static bool Same(const Groups& a, const Groups& b) {
    return ((a[0] ^ b[0]) | (a[1] ^ b[1]) | (a[2] ^ b[2]) | (a[3] ^ b[3])) == 0;
  }
  static std::uint32_t Hash(const Groups& g, std::size_t n) {
    const auto rotate = [](std::uint64_t v, int by) { return v << by | v >> (64 - by); };
    std::uint64_t h = g[0] ^ rotate(g[1], 21) ^ rotate(g[2], 42) ^ rotate(g[3], 11) ^ n;
    h *= 0x9E3779B97F4A7C15u;
    return static_cast<std::uint32_t>(h >> (64 - kBucketBits));  // the product's top bits
  }

  // kMaxKey bytes of 0xFF, then kMaxKey zeros: from kMaxKey - n on, n bytes kept.
  static const unsigned char kKeepMask[2 * kMaxKey];

  std::array<std::uint16_t, kBuckets> buckets_ = MakeFree();
  std::vector<Key> keys_;
  std::vector<Hit> hits_;
  std::size_t longest_ = 0;

  static std::array<std::uint16_t, kBuckets> MakeFree() {
    std::array<std::uint16_t, kBuckets> b;
    b.fill(kFree);
    return b;
  }
};

}  // namespace varnex
