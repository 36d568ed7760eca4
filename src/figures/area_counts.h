#pragma once
// The area counts of a log, gathered apart from the table by each stretch of a scan and joined
// end to end, by the rule of the log's format:
// - kSlotTags (Sorrel): the table's 100 slots; a tag adds to every slot whose tag equals it,
//   and again to every slot whose tag without its first character (the passthrough mark)
//   does (AreaTable::AddTossed);
// - kListTags (the other processors): the tag, cut to 30 characters, adds to every area of the
//   list whose tag equals it, letter case ignored; a tag the list lacks makes an area of its
//   own after the list's (ProcessorAreaTally).

#include <cstdint>
#include <optional>
#include <string_view>

#include "figures/area_table.h"
#include "figures/processor_areas.h"

namespace varnex {

enum class AreaMatching : std::uint8_t { kSlotTags, kListTags };

// How a scan's tags find the table's areas; made once per scan, before its stretches.
class AreaMatch {
 public:
  AreaMatch(AreaMatching rule, AreaTable& table);
  // For a table the scan has filled: a tag finds the slot of an area the list lacks too, as the
  // scan appended it (so that a later reading of the same lines numbers every area as the
  // table does).
  static AreaMatch AfterScan(AreaMatching rule, AreaTable& table);
  AreaMatching rule() const { return rule_; }
  // The most memory the counts of a part of the log take, about.
  std::size_t PartBytes() const;

 private:
  friend class AreaCounts;
  // kListTags: the index built once from list_tags.
  AreaMatch(AreaMatching rule, AreaTable& table, const std::vector<AreaTag>& list_tags);
  AreaMatching rule_;
  const TagIndex* slot_index_ = nullptr;  // kSlotTags: the table's own index
  ProcessorAreaIndex list_index_;         // kListTags
};

class AreaCounts {
 public:
  // A part's counts hold a bounded number of areas of their own (ProcessorAreaTally).
  explicit AreaCounts(const AreaMatch& match, TallyScope scope = TallyScope::kWholeLog);
  // The tag must be a word of a line of TextFileReader (kSlotTags reads past its end).
  void Add(std::string_view tag, std::int32_t count) {
    if (slots_)
      slots_->AddTossed(tag, count);
    else
      list_->Add(tag, count);
  }
  // Duplicates counted per area, where a log names them (kListTags only).
  void AddDuplicates(std::string_view tag, std::int32_t count) {
    if (list_) list_->AddDuplicates(tag, count);
  }
  void Append(const AreaCounts& later);
  // Slot by slot as ApplyTo numbers them (0-based).
  std::size_t slot_count() const { return slots_ ? slots_->counts().size() : list_->slot_count(); }
  std::int32_t CountAt(std::size_t slot) const { return slots_ ? slots_->counts()[slot] : list_->CountAt(slot); }
  std::int32_t DuplicatesAt(std::size_t slot) const { return slots_ ? 0 : list_->DuplicatesAt(slot); }
  void Clear();
  // A part's counts that met more areas than they hold: the scan reads that part in order.
  bool overflowed() const { return list_ && list_->overflowed(); }
  // Adds the counts to the table (and appends the areas the list does not define, and gives it
  // the count of those past its bound).
  void ApplyTo(AreaTable& table);

 private:
  std::optional<AreaTally> slots_;
  std::optional<ProcessorAreaTally> list_;
};

}  // namespace varnex
