#include "figures/tag_index.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace varnex {

const unsigned char TagIndex::kKeepMask[2 * kMaxKey] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

void TagIndex::Build(std::span<const std::string_view> tags) {
  assert(tags.size() <= 128);
  // Every text that matches some slot, with the slot: the tag itself, and the tag without its
  // first character (for an empty tag that is the empty text again, so an empty slot is hit
  // twice by the empty text).
  struct Entry {
    std::string_view text;
    std::uint8_t slot;
  };
  std::vector<Entry> entries;
  entries.reserve(tags.size() * 2);
  for (std::size_t i = 0; i < tags.size(); ++i) {
    assert(tags[i].size() <= kMaxKey);
    const std::string_view tag = tags[i].substr(0, kMaxKey);
    const auto slot = static_cast<std::uint8_t>(i);
    entries.push_back({tag, slot});
    entries.push_back({tag.empty() ? tag : tag.substr(1), slot});
  }
  // Equal texts together, each group in slot order.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.text < b.text; });

  buckets_.fill(kNone);
  keys_.assign(1, NoneKey());
  more_.clear();
  longest_ = 0;
  for (std::size_t i = 0; i < entries.size();) {
    // The group of equal texts, its slots in order; a slot that both tests reach adds twice.
    std::vector<Hit> hits;
    std::size_t j = i;
    for (; j < entries.size() && entries[j].text == entries[i].text; ++j) {
      if (!hits.empty() && hits.back().slot == entries[j].slot)
        ++hits.back().times;
      else
        hits.push_back(Hit{entries[j].slot, 1});
    }
    Key key;
    key.length = static_cast<std::uint32_t>(entries[i].text.size());
    char text[kMaxKey] = {};
    entries[i].text.copy(text, key.length);
    key.text = Load(text, key.length);
    key.hits.first = hits.front();
    key.hits.more_from = static_cast<std::uint16_t>(more_.size());
    key.hits.more_count = static_cast<std::uint16_t>(hits.size() - 1);
    more_.insert(more_.end(), hits.begin() + 1, hits.end());

    std::uint32_t b = Hash(key.text, key.length);
    while (buckets_[b] != kNone) b = (b + 1) & kBucketMask;
    buckets_[b] = static_cast<std::uint16_t>(keys_.size());
    keys_.push_back(key);
    longest_ = std::max(longest_, entries[i].text.size());
    i = j;
  }
}

}  // namespace varnex
