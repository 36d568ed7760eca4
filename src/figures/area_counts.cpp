/*
 * Passes each call to the one tally the matching rule built, fixed slots or list tags. An
 * AreaMatch is made first, and the AreaCounts of each stretch draw on it. ApplyTo then adds the
 * joined counts to the table.
 */
#include "figures/area_counts.h"

namespace varnex {

AreaMatch::AreaMatch(AreaMatching rule, AreaTable& table) : AreaMatch(rule, table, table.defined_tags()) {}

AreaMatch::AreaMatch(AreaMatching rule, AreaTable& table, const std::vector<AreaTag>& list_tags) : rule_(rule) {
  // The table must outlive the match here, as only a pointer to its index is kept.
  if (rule == AreaMatching::kSlotTags)
    slot_index_ = &table.index();
  else
    list_index_.Build(list_tags);
}

AreaMatch AreaMatch::AfterScan(AreaMatching rule, AreaTable& table) {
  if (rule != AreaMatching::kListTags) return AreaMatch(rule, table);
  std::vector<AreaTag> tags = table.defined_tags();
  // With 3 listed tags and 5 slots, the tags of slots 4 and 5 are added.
  for (int slot = static_cast<int>(tags.size()) + 1; slot <= table.size(); ++slot) tags.emplace_back(table.slot(slot).tag.view());
  return AreaMatch(rule, table, tags);
}

std::size_t AreaMatch::PartBytes() const {
  if (rule_ == AreaMatching::kSlotTags) return sizeof(AreaTally);
  return ProcessorAreaTally::PartBytes(list_index_.slots());
}

AreaCounts::AreaCounts(const AreaMatch& match, TallyScope scope) {
  if (match.rule_ == AreaMatching::kSlotTags)
    slots_.emplace(*match.slot_index_);
  else
    list_.emplace(match.list_index_, scope);
}

void AreaCounts::Append(const AreaCounts& later) {
  // Both sides must follow the same rule, since later's tally is dereferenced unchecked.
  if (slots_)
    slots_->Append(*later.slots_);
  else
    list_->Append(*later.list_);
}

void AreaCounts::Clear() {
  if (slots_)
    slots_->Clear();
  else
    list_->Clear();
}

void AreaCounts::ApplyTo(AreaTable& table) {
  if (slots_)
    table.AddCounts(slots_->counts());
  else
    list_->ApplyTo(table);
}

}  // namespace varnex
