#include "figures/processor_areas.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "text/letter_case.h"
#include "text/wrap_add.h"

namespace varnex {
namespace {

// The k (0 to 8) bytes at p as the low bytes of a word, the others zero, loaded straight from
// the tag: two loads that may overlap (the bytes they share are the same). (Copying the tag
// into a cleared buffer and loading words from it made the processor wait for the stores.)
std::uint64_t LoadUpTo8(const char* p, std::size_t k) {
  if (k == 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
  }
  if (k >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, p, 4);
    std::memcpy(&b, p + k - 4, 4);
    return a | static_cast<std::uint64_t>(b) << (8 * (k - 4));
  }
  if (k >= 2) {
    std::uint16_t a, b;
    std::memcpy(&a, p, 2);
    std::memcpy(&b, p + k - 2, 2);
    return a | static_cast<std::uint64_t>(b) << (8 * (k - 2));
  }
  return k == 1 ? static_cast<unsigned char>(*p) : 0;
}

// Every bit of x into every bit of the result (the finaliser of SplitMix64).
std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9u;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

// The memory a part's area of its own takes, about: its place in the areas (36 bytes) and in
// the keys (40), and two buckets (the table at most half full); the vectors' spare room comes
// on top where they have just grown.
constexpr std::size_t kPartAreaBytes = 36 + 40 + 2 * 8;

}  // namespace

std::uint64_t AreaKey::Fingerprint() const {
  std::uint64_t h = Mix(size + 0x9E3779B97F4A7C15u);
  for (const std::uint64_t word : words) h = Mix(h ^ word);
  return h;
}

std::int64_t DistinctKeys::Count() {
  Merge();
  return static_cast<std::int64_t>(sorted_.size());
}

void DistinctKeys::Clear() {
  sorted_.clear();
  pending_.clear();
  full_ = false;
}

void DistinctKeys::Merge() {
  if (pending_.empty()) return;
  std::sort(pending_.begin(), pending_.end());
  pending_.erase(std::unique(pending_.begin(), pending_.end()), pending_.end());
  // The pending ones not yet known, as many as there is room for.
  std::size_t fresh = 0;
  for (const std::uint64_t key : pending_) {
    if (std::binary_search(sorted_.begin(), sorted_.end(), key)) continue;
    if (sorted_.size() + fresh == kMaxKeys) {
      full_ = true;
      break;
    }
    pending_[fresh++] = key;
  }
  pending_.resize(fresh);
  if (sorted_.capacity() == 0) sorted_.reserve(kMaxKeys);  // never moved: no second copy
  // Both ascending: merged from the back into the grown vector.
  std::size_t out = sorted_.size() + fresh, old = sorted_.size();
  sorted_.resize(out);
  while (fresh > 0) {
    if (old > 0 && sorted_[old - 1] > pending_[fresh - 1])
      sorted_[--out] = sorted_[--old];
    else
      sorted_[--out] = pending_[--fresh];
  }
  pending_.clear();
}

AreaKey::AreaKey(std::string_view tag) : size(static_cast<std::uint32_t>(std::min(tag.size(), kLength))) {
  for (std::size_t i = 0, at = 0; at < size; ++i, at += 8)
    words[i] = AsciiUpper8(LoadUpTo8(tag.data() + at, std::min<std::size_t>(8, size - at)));
}

std::uint32_t AreaKeyTable::Add(const AreaKey& key) {
  const auto number = static_cast<std::uint32_t>(keys_.size());
  keys_.push_back(key);
  if (2 * keys_.size() > buckets_.size()) {
    buckets_.assign(std::max<std::size_t>(16, buckets_.size() * 2), Bucket{});
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(buckets_.size()));
    for (std::uint32_t n = 0; n < keys_.size(); ++n) Place(keys_[n], n);
  } else {
    Place(key, number);
  }
  return number;
}

void AreaKeyTable::Place(const AreaKey& key, std::uint32_t number) {
  const std::uint64_t hash = key.Hash();
  const std::size_t mask = buckets_.size() - 1;
  std::size_t i = hash >> shift_;
  while (buckets_[i].number != kNone) i = (i + 1) & mask;
  buckets_[i] = Bucket{static_cast<std::uint32_t>(hash), number};
}

void AreaKeyTable::Clear() {
  if (keys_.empty()) return;
  keys_.clear();
  std::fill(buckets_.begin(), buckets_.end(), Bucket{});
}

void ProcessorAreaIndex::Build(const std::vector<AreaTag>& tags) {
  keys_.Clear();
  slots_ = tags.size();
  // Each key's slots, in slot order, gathered by key number.
  std::vector<std::uint32_t> key_of(tags.size());
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const AreaKey key(tags[i]);
    std::uint32_t number = keys_.Find(key);
    if (number == AreaKeyTable::kNone) number = keys_.Add(key);
    key_of[i] = number;
  }
  const std::size_t keys = keys_.size();
  first_.assign(keys + 1, 0);
  for (const std::uint32_t number : key_of) ++first_[number + 1];
  for (std::size_t k = 0; k < keys; ++k) first_[k + 1] += first_[k];
  slot_list_.assign(tags.size(), 0);
  std::vector<std::uint32_t> next(first_.begin(), first_.end() - 1);
  for (std::size_t i = 0; i < tags.size(); ++i) slot_list_[next[key_of[i]]++] = static_cast<std::uint32_t>(i);
}

std::span<const std::uint32_t> ProcessorAreaIndex::Find(const AreaKey& key) const {
  const std::uint32_t number = keys_.Find(key);
  if (number == AreaKeyTable::kNone) return {};
  return std::span<const std::uint32_t>(slot_list_.data() + first_[number], first_[number + 1] - first_[number]);
}

ProcessorAreaTally::ProcessorAreaTally(const ProcessorAreaIndex& index, TallyScope scope)
    : index_(&index),
      scope_(scope),
      room_(scope == TallyScope::kPart ? kPartAreas : AreaTable::kMaxAreas - std::min(index.slots(), AreaTable::kMaxAreas)),
      counts_(index.slots()) {}

std::size_t ProcessorAreaTally::PartBytes(std::size_t slots) {
  return sizeof(ProcessorAreaTally) + slots * sizeof(std::int32_t) + kPartAreas * kPartAreaBytes;
}

void ProcessorAreaTally::Add(std::string_view tag, std::int32_t count) {
  const AreaKey key(tag);
  const std::span<const std::uint32_t> slots = index_->Find(key);
  if (slots.empty()) return AddNew(key, tag.substr(0, AreaKey::kLength), count, count != 0);
  for (const std::uint32_t slot : slots) counts_[slot] = WrapAdd(counts_[slot], count);
}

void ProcessorAreaTally::AddDuplicates(std::string_view tag, std::int32_t count) {
  const AreaKey key(tag);
  const std::span<const std::uint32_t> slots = index_->Find(key);
  if (slots.empty()) {
    const std::uint32_t found = new_index_.Find(key);
    if (found != AreaKeyTable::kNone) new_areas_[found].duplicates = WrapAdd(new_areas_[found].duplicates, count);
    return;
  }
  if (duplicates_.empty()) duplicates_.assign(counts_.size(), 0);
  for (const std::uint32_t slot : slots) duplicates_[slot] = WrapAdd(duplicates_[slot], count);
}

void ProcessorAreaTally::AddNew(const AreaKey& key, std::string_view spelling, std::int32_t count, bool makes_area) {
  const std::uint32_t found = new_index_.Find(key);
  if (found != AreaKeyTable::kNone) {
    NewArea& area = new_areas_[found];
    area.tossed = WrapAdd(area.tossed, count);
    return;
  }
  if (!makes_area) return;
  if (new_areas_.size() < room_) {
    new_index_.Add(key);  // numbered as new_areas_ is
    new_areas_.push_back(NewArea{AreaTag(spelling), count});
    return;
  }
  // No room: a part leaves the area to the scan in order; the whole log counts it as one more
  // area past the table's bound (a count of 0 made none).
  if (scope_ == TallyScope::kPart) {
    overflowed_ = true;
    return;
  }
  more_keys_.Add(key.Fingerprint());
  more_messages_ += count;
}

void ProcessorAreaTally::Append(const ProcessorAreaTally& later) {
  for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] = WrapAdd(counts_[i], later.counts_[i]);
  if (!later.duplicates_.empty()) {
    if (duplicates_.empty()) duplicates_.assign(counts_.size(), 0);
    for (std::size_t i = 0; i < duplicates_.size(); ++i) duplicates_[i] = WrapAdd(duplicates_[i], later.duplicates_[i]);
  }
  // later's areas were made there by a count other than 0, whatever their sum is now.
  for (const NewArea& area : later.new_areas_) {
    const std::string_view spelling = area.spelling.view();
    AddNew(AreaKey(spelling), spelling, area.tossed, true);
    const std::uint32_t joined = new_index_.Find(AreaKey(spelling));
    if (joined != AreaKeyTable::kNone)
      new_areas_[joined].duplicates = WrapAdd(new_areas_[joined].duplicates, area.duplicates);
  }
}

void ProcessorAreaTally::Clear() {
  std::fill(counts_.begin(), counts_.end(), 0);
  duplicates_.clear();
  new_areas_.clear();
  new_index_.Clear();
  overflowed_ = false;
  more_keys_.Clear();
  more_messages_ = 0;
}

void ProcessorAreaTally::ApplyTo(AreaTable& table) {
  for (std::size_t i = 0; i < counts_.size(); ++i) table.AddTossedAt(static_cast<int>(i + 1), counts_[i]);
  table.ReserveSlots(static_cast<std::size_t>(table.size()) + new_areas_.size());
  for (const NewArea& area : new_areas_) table.AppendArea(area.spelling.view(), area.tossed);
  MoreAreas more;
  more.areas = more_keys_.Count();
  more.at_least = more_keys_.AtLeast();
  more.messages = more_messages_;
  table.SetMore(more);
}

}  // namespace varnex
