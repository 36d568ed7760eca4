#pragma once
// The message areas of the board's areas file, in file order, each with the messages tossed
// into it over the whole log. Passthrough areas carry PASSTHROUGH_MARK in front of their tag.

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "analysis/tag_index.h"
#include "analysis/wrap_add.h"
#include "text/bounded_text.h"

namespace varnex {

inline constexpr char PASSTHROUGH_MARK = '\x7f';

// A tag's hits applied to per-slot counts: count_of(slot) is the count of the 0-based slot.
template <typename CountOf>
inline void AddTagHits(const TagIndex& index, const TagIndex::Hits& hits, std::int32_t count, CountOf&& count_of) {
  // The first hit is added whatever it is (one for a tag that matches nothing adds 0 to slot
  // 1), the rest, seldom any, one by one.
  std::int32_t& first = count_of(hits.first.slot);
  first = WrapAddTimes(first, count, hits.first.times);
  if (hits.more_count != 0) [[unlikely]] {
    for (const TagIndex::Hit hit : index.more(hits)) {
      std::int32_t& tossed = count_of(hit.slot);
      tossed = WrapAddTimes(tossed, count, hit.times);
    }
  }
}

struct AreaEntry {
  BoundedText<30> tag;
  std::int32_t tossed = 0;
};

class AreaTable {
 public:
  static constexpr int kSlots = 100;

  // area_count 0; every slot an empty tag and a count of 0.
  void Clear();

  // Reads the areas file: the first line is skipped, ";" lines and empty lines too; an area
  // line's tag is its second word, marked when the line begins with "P". IoError when the
  // file cannot be opened or read. between_blocks() is called after each block of the file
  // (but the first) is read, where the caller may look for a pending Ctrl-Break and end the
  // reading by throwing, as the log's scan does.
  void ReadAreasFile(std::string_view name, const std::function<void()>& between_blocks = [] {});

  // Adds count to every slot whose tag equals tag, and again to every slot whose tag without
  // its first character equals tag. The tag's first TagIndex::kPaddedBytes bytes must be
  // readable whatever lies past its end, as for a word of a line of TextFileReader.
  void AddTossed(std::string_view tag, std::int32_t count) {
    if (index_stale_) RefreshIndex();
    AddHits(index_.FindPadded(tag), count);
  }

  // The index from tags to slots, for counts gathered apart from the table (AreaTally); valid
  // until the tags change.
  const TagIndex& index() {
    if (index_stale_) RefreshIndex();
    return index_;
  }
  // Adds counts gathered apart, slot by slot.
  void AddCounts(const std::array<std::int32_t, kSlots>& counts) {
    for (std::size_t i = 0; i < slots_.size(); ++i) slots_[i].tossed = WrapAdd(slots_[i].tossed, counts[i]);
  }

  // Slots 1 to 100.
  const AreaEntry& slot(int number) const { return slots_[static_cast<std::size_t>(number - 1)]; }
  void SetTag(int number, std::string_view tag);
  void SetTossed(int number, std::int32_t tossed) { slots_[static_cast<std::size_t>(number - 1)].tossed = tossed; }

  std::int32_t area_count() const { return area_count_; }

 private:
  void RefreshIndex();  // rebuilds the tag index after the tags changed
  void AddHits(const TagIndex::Hits& hits, std::int32_t count) {
    AddTagHits(index_, hits, count, [this](std::size_t slot) -> std::int32_t& { return slots_[slot].tossed; });
  }

  std::array<AreaEntry, kSlots> slots_{};
  std::int32_t area_count_ = 0;
  TagIndex index_;
  bool index_stale_ = true;
};

// Tossed counts per slot gathered apart from the table, as AddTossed would add them, by
// one part of a scan that runs on several threads; the table takes them with AddCounts.
class AreaTally {
 public:
  explicit AreaTally(const TagIndex& index) : index_(&index) {}
  void AddTossed(std::string_view tag, std::int32_t count) {
    AddTagHits(*index_, index_->FindPadded(tag), count, [this](std::size_t slot) -> std::int32_t& { return counts_[slot]; });
  }
  void Clear() { counts_.fill(0); }
  const std::array<std::int32_t, AreaTable::kSlots>& counts() const { return counts_; }

 private:
  const TagIndex* index_;
  std::array<std::int32_t, AreaTable::kSlots> counts_{};
};

}  // namespace varnex
