#pragma once
// The area counts of a processor's log. A log's tag, cut to 30 characters, adds to every area
// of the list whose tag (without the passthrough mark, also cut to 30) equals it, letter case
// ignored, as the processors compare tags. A tag that no area of the list has makes an area of
// its own, after the list's areas, in the order of the first line that adds a count other
// than 0 to it and under that line's spelling.
//
// A tally gathers the counts of a stretch of the log; tallies of consecutive stretches join
// end to end (Append) into what one tally of the whole log would hold, and the table takes the
// result (ApplyTo). Some logs name an area on every message (MUTIL), so a tag is found with a
// few instructions: its first 30 characters in capitals as four 64-bit words, one hash of
// them, an open-addressed table.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/area_table.h"

namespace varnex {

// The tag as areas are compared: its first 30 characters, a..z as A..Z, then zeros.
struct AreaKey {
  static constexpr std::size_t kLength = 30;
  explicit AreaKey(std::string_view tag);
  bool operator==(const AreaKey& other) const {
    return ((words[0] ^ other.words[0]) | (words[1] ^ other.words[1]) | (words[2] ^ other.words[2]) |
            (words[3] ^ other.words[3]) | (size ^ other.size)) == 0;
  }
  // The table takes its buckets from the hash's top bits, where every bit of every word has
  // an effect (tags often differ only in their last characters); the four products are
  // independent of each other.
  std::uint64_t Hash() const {
    return (words[0] * 0x9E3779B97F4A7C15u) ^ (words[1] * 0xC2B2AE3D27D4EB4Fu) ^
           (words[2] * 0x165667B19E3779F9u) ^ ((words[3] ^ size) * 0xD6E8FEB86659FD93u);
  }

  std::array<std::uint64_t, 4> words{};
  std::uint32_t size = 0;
};

// Keys numbered 0, 1, 2, ... in the order they were added, found through an open-addressed
// table of small buckets (a check of the hash and the key's number: a hub's 1,500 areas fit
// in 32 KiB), the keys themselves apart.
class AreaKeyTable {
 public:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  std::uint32_t Find(const AreaKey& key) const {
    if (buckets_.empty()) return kNone;
    const std::uint64_t hash = key.Hash();
    const auto check = static_cast<std::uint32_t>(hash);
    const std::size_t mask = buckets_.size() - 1;
    for (std::size_t i = hash >> shift_;; i = (i + 1) & mask) {
      const Bucket bucket = buckets_[i];
      if (bucket.number == kNone) return kNone;
      if (bucket.check == check && keys_[bucket.number] == key) return bucket.number;
    }
  }
  // A key not in the table: its number is the count of keys before it.
  std::uint32_t Add(const AreaKey& key);
  std::size_t size() const { return keys_.size(); }
  void Clear();

 private:
  struct Bucket {
    std::uint32_t check = 0;  // the hash's low bits
    std::uint32_t number = kNone;
  };
  void Place(const AreaKey& key, std::uint32_t number);
  std::vector<Bucket> buckets_;  // a power of two of them, at most half used
  std::vector<AreaKey> keys_;
  unsigned shift_ = 64;  // the hash's top bits number the buckets
};

// From compared tags to the table's slots (0-based).
class ProcessorAreaIndex {
 public:
  // The table's areas as its list defined them (DefineAreas: tags without the mark).
  void Build(const std::vector<std::string>& tags);
  std::span<const std::uint32_t> Find(const AreaKey& key) const;
  std::size_t slots() const { return slots_; }

 private:
  AreaKeyTable keys_;                       // the distinct keys, in the order first defined
  std::vector<std::uint32_t> first_;        // per key number: where its slots begin in slot_list_
  std::vector<std::uint32_t> slot_list_;    // the slots of key 0, then of key 1, ...
  std::size_t slots_ = 0;
};

class ProcessorAreaTally {
 public:
  explicit ProcessorAreaTally(const ProcessorAreaIndex& index) : index_(&index), counts_(index.slots()) {}
  void Add(std::string_view tag, std::int32_t count);
  // Duplicates in the area of this tag: an area of the list, or one a count already made (a
  // tag of neither adds nothing here).
  void AddDuplicates(std::string_view tag, std::int32_t count);
  void Append(const ProcessorAreaTally& later);
  void Clear();
  // Adds the counts to the table's slots and appends the areas the list does not define.
  void ApplyTo(AreaTable& table) const;
  // Slot by slot as ApplyTo numbers them (0-based): the list's, then the new areas.
  std::size_t slot_count() const { return counts_.size() + new_areas_.size(); }
  std::int32_t CountAt(std::size_t slot) const {
    return slot < counts_.size() ? counts_[slot] : new_areas_[slot - counts_.size()].tossed;
  }
  std::int32_t DuplicatesAt(std::size_t slot) const {
    if (slot >= counts_.size()) return new_areas_[slot - counts_.size()].duplicates;
    return slot < duplicates_.size() ? duplicates_[slot] : 0;
  }

 private:
  struct NewArea {
    std::string spelling;  // of the first line that added a count other than 0
    std::int32_t tossed = 0;
    std::int32_t duplicates = 0;
  };
  // An area made only when makes_area (a count other than 0 comes first to it).
  void AddNew(const AreaKey& key, std::string_view spelling, std::int32_t count, bool makes_area);

  const ProcessorAreaIndex* index_;
  std::vector<std::int32_t> counts_;  // per slot of the table
  std::vector<std::int32_t> duplicates_;  // per slot of the table, once a duplicate is added
  std::vector<NewArea> new_areas_;
  AreaKeyTable new_index_;
};

}  // namespace varnex
