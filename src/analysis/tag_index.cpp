#include "analysis/tag_index.h"

#include <cassert>
#include <cstring>

namespace varnex {

namespace {

std::uint64_t Load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

std::uint32_t Load4(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t group) {
  h = (h ^ group) * 0xFF51AFD7ED558CCDu;
  return h ^ (h >> 29);
}

}  // namespace

std::uint32_t TagIndex::Hash(std::string_view text) {
  // Every character takes part, in loads of fixed size (the last ones overlapping), so that
  // a lookup costs a few multiplications whatever the tag.
  const char* p = text.data();
  const std::size_t n = text.size();
  std::uint64_t h = 0x9E3779B97F4A7C15u ^ n;
  if (n >= 8) {
    std::size_t i = 0;
    for (; i + 8 < n; i += 8) h = Mix(h, Load8(p + i));
    h = Mix(h, Load8(p + n - 8));
  } else if (n >= 4) {
    h = Mix(h, (std::uint64_t{Load4(p)} << 32) | Load4(p + n - 4));
  } else if (n > 0) {
    const auto byte = [](char c) { return std::uint64_t{static_cast<unsigned char>(c)}; };
    h = Mix(h, byte(p[0]) | byte(p[n / 2]) << 8 | byte(p[n - 1]) << 16);
  }
  h *= 0xC4CEB9FE1A85EC53u;
  return static_cast<std::uint32_t>(h >> 32);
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
