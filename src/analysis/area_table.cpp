#include "analysis/area_table.h"

#include <string>

#include "analysis/area_lists.h"

#include "analysis/wrap_add.h"
#include "files/text_file.h"
#include "text/char_set.h"
#include "text/text.h"

namespace varnex {

void AreaTable::Clear() {
  area_count_ = 0;
  slots_.assign(kSlots, AreaEntry{});
  defined_tags_.clear();
  index_stale_ = true;
}

void AreaTable::DefineAreas(const std::vector<AreaDefinition>& areas) {
  slots_.clear();
  slots_.reserve(areas.size());
  defined_tags_.clear();
  for (const AreaDefinition& area : areas) {
    AreaEntry entry;
    entry.tag = area.passthrough ? std::string(1, PASSTHROUGH_MARK).append(area.tag) : area.tag;
    slots_.push_back(std::move(entry));
    defined_tags_.push_back(area.tag);
  }
  area_count_ = static_cast<std::int32_t>(areas.size());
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

void AreaTable::ReadAreasFile(std::string_view name, const std::function<void()>& between_blocks) {
  area_count_ = 0;
  TextFileReader file(name);
  file.ReadLine();  // the header line, whatever it holds
  int next_slot = 1;
  file.ForEachLine(
      [&](std::string_view read) {
        const std::string line = TrimLeading(read);
        if (line.empty() || line.front() == ';') return;
        // An area line: the path (or a word beginning with a capital P for a passthrough
        // area), then the tag. Lines past the last slot still count as areas; their tags have
        // no slot.
        area_count_ = WrapAdd(area_count_, 1);
        if (next_slot > kSlots) return;
        const std::string_view tag = WordAt(2, line, BlankOnly());
        if (line.front() == 'P')
          SetTag(next_slot, std::string(1, PASSTHROUGH_MARK).append(tag));
        else
          SetTag(next_slot, tag);
        ++next_slot;
      },
      between_blocks);
}

void AreaTable::RefreshIndex() {
  std::array<std::string_view, kSlots> tags;
  for (std::size_t i = 0; i < tags.size() && i < slots_.size(); ++i) tags[i] = slots_[i].tag.view();
  index_.Build(tags);
  index_stale_ = false;
}

}  // namespace varnex
