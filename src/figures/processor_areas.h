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
//
// The memory stays bounded whatever the log names. The tally of the whole log makes areas only
// while the table has room (AreaTable::kMaxAreas, the list's areas included); the areas past
// that are counted (told apart by a fingerprint of their key, DistinctKeys) and their messages
// added up (AreaTable::more). The tally of a part of the log (a chunk scanned apart) makes at
// most kPartAreas areas of its own; a part that names more is marked overflowed, and the scan
// then reads it in order into the whole log's tally instead.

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

  // 64 bits that tell keys apart: every bit of every word mixed into all of them (two keys
  // have the same fingerprint by chance only, about once in 2^64).
  std::uint64_t Fingerprint() const;

  std::array<std::uint64_t, 4> words{};
  std::uint32_t size = 0;
};

// How many different fingerprints were added, in bounded memory: exactly up to kMaxKeys of them
// (8 MiB), and once more have come, "at least kMaxKeys".
class DistinctKeys {
 public:
  static constexpr std::size_t kMaxKeys = std::size_t{1} << 20;
  void Add(std::uint64_t fingerprint) {
    pending_.push_back(fingerprint);
    if (pending_.size() == kPending) Merge();
  }
  // The number of different fingerprints added (all of them merged first).
  std::int64_t Count();
  // Whether more were added than Count tells apart.
  bool AtLeast() const { return full_; }
  void Clear();

 private:
  static constexpr std::size_t kPending = std::size_t{1} << 16;
  void Merge();  // the pending fingerprints into the sorted ones
  std::vector<std::uint64_t> sorted_;   // different, ascending
  std::vector<std::uint64_t> pending_;  // in the order added
  bool full_ = false;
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
  void Build(const std::vector<AreaTag>& tags);
  std::span<const std::uint32_t> Find(const AreaKey& key) const;
  std::size_t slots() const { return slots_; }

 private:
  AreaKeyTable keys_;                       // the distinct keys, in the order first defined
  std::vector<std::uint32_t> first_;        // per key number: where its slots begin in slot_list_
  std::vector<std::uint32_t> slot_list_;    // the slots of key 0, then of key 1, ...
  std::size_t slots_ = 0;
};

// What a tally gathers: the whole log's counts, or a part's, to be joined to them.
enum class TallyScope : std::uint8_t { kWholeLog, kPart };

class ProcessorAreaTally {
 public:
  // The most areas of its own the tally of a part makes.
  static constexpr std::size_t kPartAreas = 2048;

  explicit ProcessorAreaTally(const ProcessorAreaIndex& index, TallyScope scope = TallyScope::kWholeLog);
  void Add(std::string_view tag, std::int32_t count);
  // Duplicates in the area of this tag: an area of the list, or one a count already made (a
  // tag of neither adds nothing here).
  void AddDuplicates(std::string_view tag, std::int32_t count);
  // later is the tally of the part that follows (never an overflowed one).
  void Append(const ProcessorAreaTally& later);
  void Clear();
  // A part's tally that met more areas of its own than it makes: it cannot give what the
  // scan in order gives.
  bool overflowed() const { return overflowed_; }
  // Adds the counts to the table's slots, appends the areas the list does not define, and
  // gives the table the count of the areas past its bound.
  void ApplyTo(AreaTable& table);

  // The most memory a part's tally over a table of this many slots takes, about.
  static std::size_t PartBytes(std::size_t slots);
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
    AreaTag spelling;  // of the first line that added a count other than 0
    std::int32_t tossed = 0;
    std::int32_t duplicates = 0;
  };
  // An area made only when makes_area (a count other than 0 comes first to it), and only while
  // there is room for it.
  void AddNew(const AreaKey& key, std::string_view spelling, std::int32_t count, bool makes_area);

  const ProcessorAreaIndex* index_;
  TallyScope scope_;
  std::size_t room_;                  // for areas of its own
  std::vector<std::int32_t> counts_;  // per slot of the table
  std::vector<std::int32_t> duplicates_;  // per slot of the table, once a duplicate is added
  std::vector<NewArea> new_areas_;
  AreaKeyTable new_index_;
  bool overflowed_ = false;
  // The whole log's areas past the table's bound.
  DistinctKeys more_keys_;
  std::int64_t more_messages_ = 0;
};

}  // namespace varnex
