#pragma once
// The message areas of the board's areas file, in file order, each with the messages tossed
// into it over the whole log. Passthrough areas carry PASSTHROUGH_MARK in front of their tag.
//
// For a Sorrel log the table has 100 slots, filled from AREAS.BBS (ReadSorrelAreasFile), and log
// tags match as AddTossed says. For the other processors it holds every area of the
// processor's list (DefineAreas), then the areas the log counts for that the list does not
// define (AppendArea); their counts come from a ProcessorAreaTally (processor_areas.h). So that
// neither a list nor a log of any size fills the memory, it holds at most kMaxAreas of them;
// the areas past that bound that the log counts for are kept as one count of areas and one of
// their messages (more()), which the listing shows on its last line.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "figures/tag_index.h"
#include "text/wrap_add.h"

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

// An area's tag as the table keeps it: at most 30 characters, in place (a table of a hundred
// thousand areas holds no text apart from its slots). A longer value keeps its first 30.
class AreaTag {
 public:
  static constexpr std::size_t kCapacity = 30;
  AreaTag() = default;
  AreaTag(std::string_view text) { assign(text); }  // NOLINT: as the tags it stands for
  AreaTag& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  void assign(std::string_view text) {
    size_ = static_cast<std::uint8_t>(std::min(text.size(), kCapacity));
    if (size_ != 0) std::memcpy(chars_.data(), text.data(), size_);  // an empty view may hold no pointer
  }
  std::string_view view() const { return std::string_view(chars_.data(), size_); }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }  // NOLINT
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](std::size_t i) const { return chars_[i]; }
  friend bool operator==(const AreaTag& a, std::string_view b) { return a.view() == b; }

 private:
  std::array<char, kCapacity> chars_{};
  std::uint8_t size_ = 0;
};

struct AreaEntry {
  AreaTag tag;
  std::int32_t tossed = 0;
  // Whether the tag carries the passthrough mark.
  bool passthrough() const { return !tag.empty() && tag[0] == PASSTHROUGH_MARK; }
};

// The areas past the table's bound that the log counted messages for: how many (at least, when
// more of them were met than can be told apart in bounded memory), and their messages.
struct MoreAreas {
  std::int64_t areas = 0;
  bool at_least = false;
  std::int64_t messages = 0;
  bool operator==(const MoreAreas&) const = default;
};

// An area as a list defines it.
struct AreaDefinition {
  std::string tag;  // as the list spells it (not cut)
  bool passthrough = false;
};

class AreaTable {
 public:
  static constexpr int kSlots = 100;
  // The most areas a table of a processor's list holds, the list's and the log's together.
  static constexpr std::size_t kMaxAreas = 100000;

  // area_count 0; 100 slots, each an empty tag and a count of 0.
  void Clear();

  // The areas of a processor's list, in its order, one slot each, up to kMaxAreas of them:
  // area_count is their number (SetAreaCount may give the number of all the list defines); a
  // passthrough area's tag is led by PASSTHROUGH_MARK. Tags are kept to 30 characters.
  void DefineAreas(const std::vector<AreaDefinition>& areas);
  // The tags of the list's areas as DefineAreas took them, without the mark (to 30 characters,
  // as areas compare).
  const std::vector<AreaTag>& defined_tags() const { return defined_tags_; }
  // One more slot after the others, for an area the log counts for and the list does not
  // define; it is not counted in area_count.
  void AppendArea(std::string_view tag, std::int32_t tossed);
  // Room for this many slots in all, so that appending up to there takes no more memory.
  void ReserveSlots(std::size_t total) { slots_.reserve(total); }
  // The areas past kMaxAreas that the log counted messages for.
  const MoreAreas& more() const { return more_; }
  void SetMore(const MoreAreas& more) { more_ = more; }
  void AddTossedAt(int number, std::int32_t count) {
    AreaEntry& entry = slots_[static_cast<std::size_t>(number - 1)];
    entry.tossed = WrapAdd(entry.tossed, count);
  }
  // The number of slots (100 for AREAS.BBS read by ReadSorrelAreasFile).
  int size() const { return static_cast<int>(slots_.size()); }

  // Sorrel's AREAS.BBS reading counts every area line, also those past the last slot.
  void SetAreaCount(std::int32_t count) { area_count_ = count; }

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
  // Adds counts gathered apart, slot by slot (as far as the table has slots: a table of a
  // processor's list may have fewer than the 100 a Sorrel log's tags count for).
  void AddCounts(const std::array<std::int32_t, kSlots>& counts) {
    const std::size_t slots = std::min(counts.size(), slots_.size());
    for (std::size_t i = 0; i < slots; ++i) slots_[i].tossed = WrapAdd(slots_[i].tossed, counts[i]);
  }

  // Slots 1 to size().
  const AreaEntry& slot(int number) const { return slots_[static_cast<std::size_t>(number - 1)]; }
  void SetTag(int number, std::string_view tag);
  void SetTossed(int number, std::int32_t tossed) { slots_[static_cast<std::size_t>(number - 1)].tossed = tossed; }

  std::int32_t area_count() const { return area_count_; }

 private:
  void RefreshIndex();  // rebuilds the tag index after the tags changed
  void AddHits(const TagIndex::Hits& hits, std::int32_t count) {
    AddTagHits(index_, hits, count, [this](std::size_t slot) -> std::int32_t& { return slots_[slot].tossed; });
  }

  std::vector<AreaEntry> slots_ = std::vector<AreaEntry>(kSlots);
  std::int32_t area_count_ = 0;
  std::vector<AreaTag> defined_tags_;
  MoreAreas more_;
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
  void Append(const AreaTally& later) {
    for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] = WrapAdd(counts_[i], later.counts_[i]);
  }
  const std::array<std::int32_t, AreaTable::kSlots>& counts() const { return counts_; }

 private:
  const TagIndex* index_;
  std::array<std::int32_t, AreaTable::kSlots> counts_{};
};

}  // namespace varnex
