// Sorrel's AREAS.BBS: 100 slots, the tag the second word of an area line.

#include <string>

#include "arealists/area_lists.h"
#include "files/text_file.h"
#include "text/char_set.h"
#include "text/text.h"
#include "text/wrap_add.h"

namespace varnex {

void ReadSorrelAreasFile(std::string_view name, AreaTable& table, const std::function<void()>& between_blocks) {
  std::int32_t area_count = 0;
  table.SetAreaCount(0);
  TextFileReader file(name, LineEnds::kCrUnlessNone);
  file.ReadLine();  // the header line, whatever it holds
  int next_slot = 1;
  file.ForEachLine(
      [&](std::string_view read) {
        const std::string line = TrimLeading(read);
        if (line.empty() || line.front() == ';') return;
        // An area line: the path (or a word beginning with a capital P for a passthrough
        // area), then the tag. Lines past the last slot still count as areas; their tags have
        // no slot.
        area_count = WrapAdd(area_count, 1);
        table.SetAreaCount(area_count);
        if (next_slot > AreaTable::kSlots) return;
        const std::string_view tag = WordAt(2, line, BlankOnly());
        if (line.front() == 'P')
          table.SetTag(next_slot, std::string(1, PASSTHROUGH_MARK).append(tag));
        else
          table.SetTag(next_slot, tag);
        ++next_slot;
      },
      between_blocks);
}

}  // namespace varnex
