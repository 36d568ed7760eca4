/*
 * Sums message counts per area tag, in tallies that can each cover one stretch of a log. Add sends
 * a count to the slots found for its key, or else to an area the tally keeps itself. Append joins
 * the following stretch's tally, and ApplyTo hands the sums to the table. Build must run before a
 * tally is constructed, because the tally sizes its counts from the index then.
 */
#include "analysis/processor_areas.h"

#include <algorithm>

#include "analysis/wrap_add.h"

namespace varnex {

AreaKey::AreaKey(std::string_view tag) : size_(std::min(tag.size(), kLength)) {
  for (std::size_t i = 0; i < size_; ++i) {
    const char c = tag[i];
    text_[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
}

void ProcessorAreaIndex::Build(const std::vector<std::string>& tags) {
  slots_of_.clear();
  slots_ = tags.size();
  // Tags alike in their first 30 characters share one key, and a count then goes in full to each
  // of their slots.
  for (std::size_t i = 0; i < tags.size(); ++i)
    slots_of_[std::string(AreaKey(tags[i]).view())].push_back(static_cast<std::uint32_t>(i));
}

std::span<const std::uint32_t> ProcessorAreaIndex::Find(const AreaKey& key) const {
  const auto found = slots_of_.find(key.view());
  if (found == slots_of_.end()) return {};
  // The span points into the index, so it lasts only until the next Build.
  return found->second;
}

void ProcessorAreaTally::Add(std::string_view tag, std::int32_t count) {
  const AreaKey key(tag);
  const std::span<const std::uint32_t> slots = index_->Find(key);
  if (slots.empty()) return AddNew(key, tag.substr(0, AreaKey::kLength), count, count != 0);
  for (const std::uint32_t slot : slots) counts_[slot] = WrapAdd(counts_[slot], count);
}

void ProcessorAreaTally::AddNew(const AreaKey& key, std::string_view spelling, std::int32_t count, bool makes_area) {
  const auto found = new_index_.find(key.view());
  if (found != new_index_.end()) {
    NewArea& area = new_areas_[found->second];
    area.tossed = WrapAdd(area.tossed, count);
    return;
  }
  if (!makes_area) return;
  // The size before push_back is the new area's position, so this line must come first.
  new_index_.emplace(std::string(key.view()), new_areas_.size());
  new_areas_.push_back(NewArea{std::string(spelling), count});
}

void ProcessorAreaTally::Append(const ProcessorAreaTally& later) {
  // Both tallies must use the same index, or slot i would mean different areas.
  for (std::size_t i = 0; i < counts_.size(); ++i) counts_[i] = WrapAdd(counts_[i], later.counts_[i]);
  // later's areas were made there by a count other than 0, whatever their sum is now.
  for (const NewArea& area : later.new_areas_) AddNew(AreaKey(area.spelling), area.spelling, area.tossed, true);
}

void ProcessorAreaTally::Clear() {
  std::fill(counts_.begin(), counts_.end(), 0);
  new_areas_.clear();
  new_index_.clear();
}

void ProcessorAreaTally::ApplyTo(AreaTable& table) const {
  // The table numbers its areas from 1: counts_[0] goes to area 1.
  for (std::size_t i = 0; i < counts_.size(); ++i) table.AddTossedAt(static_cast<int>(i + 1), counts_[i]);
  for (const NewArea& area : new_areas_) table.AppendArea(area.spelling, area.tossed);
}

}  // namespace varnex
