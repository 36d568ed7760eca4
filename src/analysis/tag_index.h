#pragma once
// The slots a log tag adds to, found without a pass over all slots. A slot adds once when its
// tag equals the log tag, and once more when its tag without the first character does (which
// is how a passthrough tag, stored behind its mark, matches the plain tag of the log). The
// index keeps, for every text that can match, the slots it adds to and how often.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnex {

class TagIndex {
 public:
  struct Hit {
    std::uint8_t slot;   // 0-based slot position
    std::uint8_t times;  // 1 or 2
  };

  // Rebuilds the index over the slots' tags, slot 0 first.
  void Build(std::span<const std::string_view> tags);

  // The slots that the log tag adds to, in slot order; empty when none matches.
  std::span<const Hit> Find(std::string_view tag) const;

 private:
  struct Key {
    std::string text;
    std::vector<Hit> hits;
  };

  static std::uint32_t Hash(std::string_view text);
  void Add(std::string_view text, std::uint8_t slot);
  std::int32_t Lookup(std::string_view text) const;  // index into keys_, or -1

  static constexpr std::size_t kBuckets = 512;  // a power of two, over twice the most keys
  std::vector<Key> keys_;
  std::vector<std::int16_t> buckets_ = std::vector<std::int16_t>(kBuckets, -1);
  std::size_t longest_ = 0;
};

}  // namespace varnex
