#pragma once
// The message areas of the board's areas file, in file order, each with the messages tossed
// into it over the whole log. Passthrough areas carry PASSTHROUGH_MARK in front of their tag.

#include <array>
#include <cstdint>
#include <string_view>

#include "analysis/tag_index.h"
#include "analysis/wrap_add.h"
#include "text/bounded_text.h"

namespace varnex {

inline constexpr char PASSTHROUGH_MARK = '\x7f';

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
  // file cannot be opened or read.
  void ReadAreasFile(std::string_view name);

  // Adds count to every slot whose tag equals tag, and again to every slot whose tag without
  // its first character equals tag.
  void AddTossed(std::string_view tag, std::int32_t count);
  // The same for a tag whose first TagIndex::kPaddedBytes bytes may be read whatever lies past
  // its end, as for a word of a line of TextFileReader: the tag is then not copied first.
  void AddTossedPadded(std::string_view tag, std::int32_t count) {
    if (index_stale_) RefreshIndex();
    AddHits(index_.FindPadded(tag), count);
  }

  // Slots 1 to 100.
  const AreaEntry& slot(int number) const { return slots_[static_cast<std::size_t>(number - 1)]; }
  void SetTag(int number, std::string_view tag);
  void SetTossed(int number, std::int32_t tossed) { slots_[static_cast<std::size_t>(number - 1)].tossed = tossed; }

  std::int32_t area_count() const { return area_count_; }

 private:
  void RefreshIndex();  // rebuilds the tag index after the tags changed
  // The first hit is added whatever it is (one for a tag that matches nothing adds 0 to slot
  // 1), the rest, seldom any, one by one.
  void AddHits(const TagIndex::Hits& hits, std::int32_t count) {
    std::int32_t& first = slots_[hits.first.slot].tossed;
    first = WrapAddTimes(first, count, hits.first.times);
    if (hits.more_count != 0) AddMoreHits(hits, count);
  }
  void AddMoreHits(const TagIndex::Hits& hits, std::int32_t count);

  std::array<AreaEntry, kSlots> slots_{};
  std::int32_t area_count_ = 0;
  TagIndex index_;
  bool index_stale_ = true;
};

}  // namespace varnex
