#include "analysis/area_table.h"

#include <string>

#include "analysis/wrap_add.h"
#include "files/text_file.h"
#include "text/char_set.h"
#include "text/text.h"

namespace varnex {

void AreaTable::Clear() {
  area_count_ = 0;
  for (AreaEntry& entry : slots_) entry = AreaEntry{};
  index_stale_ = true;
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
  for (std::size_t i = 0; i < slots_.size(); ++i) tags[i] = slots_[i].tag.view();
  index_.Build(tags);
  index_stale_ = false;
}

}  // namespace varnex
