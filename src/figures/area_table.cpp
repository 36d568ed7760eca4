/*
 * Fills the area slots and keeps a tag index for them. Clear, DefineAreas and SetTag only mark the
 * index stale. The next lookup rebuilds it, so many edits cost one rebuild.
 */
#include "figures/area_table.h"

#include <string>

#include "text/wrap_add.h"

namespace varnex {

void AreaTable::Clear() {
  area_count_ = 0;
  slots_.assign(kSlots, AreaEntry{});
  defined_tags_.clear();
  more_ = MoreAreas{};
  index_stale_ = true;
}

void AreaTable::DefineAreas(const std::vector<AreaDefinition>& areas) {
  const std::size_t kept = std::min(areas.size(), kMaxAreas);
  // Emptied and shrunk before reserving, so that the old storage need not stay beside the new.
  slots_.clear();
  slots_.shrink_to_fit();
  slots_.reserve(kept);
  defined_tags_.clear();
  defined_tags_.shrink_to_fit();
  defined_tags_.reserve(kept);
  for (std::size_t i = 0; i < kept; ++i) {
    const AreaDefinition& area = areas[i];
    AreaEntry entry;
    // The mark takes one of the 30 characters: a 30-character passthrough tag loses its last one
    // here, while defined_tags_ keeps it whole.
    entry.tag = area.passthrough ? std::string(1, PASSTHROUGH_MARK).append(area.tag) : area.tag;
    slots_.push_back(entry);
    defined_tags_.emplace_back(area.tag);
  }
  area_count_ = static_cast<std::int32_t>(kept);
  index_stale_ = true;
}

void AreaTable::AppendArea(std::string_view tag, std::int32_t tossed) {
  AreaEntry entry;
  entry.tag = tag;
  entry.tossed = tossed;
  slots_.push_back(std::move(entry));
}

void AreaTable::SetTag(int number, std::string_view tag) {
  slots_[static_cast<std::size_t>(number - 1)].tag = tag;
  index_stale_ = true;
}

void AreaTable::RefreshIndex() {
  std::array<std::string_view, kSlots> tags;
  // Slots past kSlots are not indexed; a shorter table leaves empty tags at the end.
  for (std::size_t i = 0; i < tags.size() && i < slots_.size(); ++i) tags[i] = slots_[i].tag.view();
  index_.Build(tags);
  index_stale_ = false;
}

}  // namespace varnex
