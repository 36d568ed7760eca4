#pragma once
// The slots a log tag adds to, found without a pass over all slots. A slot adds once when its
// tag equals the log tag, and once more when its tag without the first character does (which
// is how a passthrough tag, stored behind its mark, matches the plain tag of the log). The
// index keeps, for every text that can match, the slots it adds to and how often, in an
// open-addressed hash table that is rebuilt whenever the tags change. A lookup is one hash
// over the tag and, nearly always, one probe.

#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace varnex {

class TagIndex {
 public:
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
    const std::uint32_t hash = Hash(tag);
    for (std::uint32_t b = hash & kBucketMask;; b = (b + 1) & kBucketMask) {
      const Bucket& bucket = buckets_[b];
      if (bucket.key < 0) return {};
      if (bucket.hash != hash) continue;
      const Key& key = keys_[static_cast<std::size_t>(bucket.key)];
      if (std::string_view(key.text, key.length) == tag)
        return std::span<const Hit>(hits_.data() + key.first_hit, key.hit_count);
    }
  }

  // Every character takes part, in loads of fixed size (the last ones overlapping), so that a
  // hash costs a few multiplications whatever the tag.
  static std::uint32_t Hash(std::string_view text) {
    const char* p = text.data();
    const std::size_t n = text.size();
    std::uint64_t h = 0x9E3779B97F4A7C15u ^ n;
    if (n >= 8) {
      std::size_t i = 0;
      for (; i + 8 < n; i += 8) h = Mix(h, Load<std::uint64_t>(p + i));
      h = Mix(h, Load<std::uint64_t>(p + n - 8));
    } else if (n >= 4) {
      h = Mix(h, std::uint64_t{Load<std::uint32_t>(p)} << 32 | Load<std::uint32_t>(p + n - 4));
    } else if (n > 0) {
      const auto byte = [](char c) { return std::uint64_t{static_cast<unsigned char>(c)}; };
      h = Mix(h, byte(p[0]) | byte(p[n / 2]) << 8 | byte(p[n - 1]) << 16);
    }
    h *= 0xC4CEB9FE1A85EC53u;
    return static_cast<std::uint32_t>(h >> 32);
  }

 private:
  static constexpr std::size_t kMaxKey = 32;
  static constexpr std::uint32_t kBuckets = 512;  // a power of two, over twice the most keys
  static constexpr std::uint32_t kBucketMask = kBuckets - 1;

  struct Bucket {
    std::uint32_t hash = 0;
    std::int16_t key = -1;  // into keys_, -1 for a free bucket
  };
  struct Key {
    std::uint8_t length = 0;
    char text[kMaxKey] = {};
    std::uint16_t first_hit = 0;
    std::uint16_t hit_count = 0;
  };

  template <typename T>
  static T Load(const char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static std::uint64_t Mix(std::uint64_t h, std::uint64_t group) {
    h = (h ^ group) * 0xFF51AFD7ED558CCDu;
    return h ^ (h >> 29);
  }

  std::vector<Bucket> buckets_ = std::vector<Bucket>(kBuckets);
  std::vector<Key> keys_;
  std::vector<Hit> hits_;
  std::size_t longest_ = 0;
};

}  // namespace varnex
