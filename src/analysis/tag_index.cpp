#include "analysis/tag_index.h"

#include <cassert>

namespace varnex {

std::uint32_t TagIndex::Hash(std::string_view text) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 16777619u;
  }
  return h;
}

std::int32_t TagIndex::Lookup(std::string_view text) const {
  for (std::size_t b = Hash(text) & (kBuckets - 1);; b = (b + 1) & (kBuckets - 1)) {
    const std::int16_t k = buckets_[b];
    if (k < 0) return -1;
    if (keys_[static_cast<std::size_t>(k)].text == text) return k;
  }
}

void TagIndex::Add(std::string_view text, std::uint8_t slot) {
  std::int32_t k = Lookup(text);
  if (k < 0) {
    assert(keys_.size() < kBuckets / 2);
    std::size_t b = Hash(text) & (kBuckets - 1);
    while (buckets_[b] >= 0) b = (b + 1) & (kBuckets - 1);
    k = static_cast<std::int32_t>(keys_.size());
    buckets_[b] = static_cast<std::int16_t>(k);
    keys_.push_back(Key{std::string(text), {}});
    if (text.size() > longest_) longest_ = text.size();
  }
  std::vector<Hit>& hits = keys_[static_cast<std::size_t>(k)].hits;
  if (!hits.empty() && hits.back().slot == slot)
    ++hits.back().times;  // both tests hold on this slot (an empty tag)
  else
    hits.push_back(Hit{slot, 1});
}

void TagIndex::Build(std::span<const std::string_view> tags) {
  assert(tags.size() <= kBuckets / 4 && tags.size() <= 256);
  keys_.clear();
  buckets_.assign(kBuckets, -1);
  longest_ = 0;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const std::string_view tag = tags[i];
    const auto slot = static_cast<std::uint8_t>(i);
    Add(tag, slot);
    // Without its first character; for an empty tag that is the empty text again.
    Add(tag.empty() ? tag : tag.substr(1), slot);
  }
}

std::span<const TagIndex::Hit> TagIndex::Find(std::string_view tag) const {
  if (tag.size() > longest_) return {};  // longer than any slot's tag: nothing can match
  const std::int32_t k = Lookup(tag);
  if (k < 0) return {};
  return keys_[static_cast<std::size_t>(k)].hits;
}

}  // namespace varnex
