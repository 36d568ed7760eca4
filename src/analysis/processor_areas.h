#pragma once
// The area counts of a processor's log. A log's tag, cut to 30 characters, adds to every area
// of the list whose tag (without the passthrough mark, also cut to 30) equals it, letter case
// ignored, as the processors compare tags. A tag that no area of the list has makes an area of
// its own, after the list's areas, in the order of the first line that adds a count other
// than 0 to it and under that line's spelling.
//
// A tally gathers the counts of a stretch of the log; tallies of consecutive stretches join
// end to end (Append) into what one tally of the whole log would hold, and the table takes the
// result (ApplyTo).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "analysis/area_table.h"

namespace varnex {

// The tag as areas are compared: its first 30 characters, a..z as A..Z.
class AreaKey {
 public:
  static constexpr std::size_t kLength = 30;
  explicit AreaKey(std::string_view tag);
  std::string_view view() const { return std::string_view(text_, size_); }

 private:
  char text_[kLength];
  std::size_t size_;
};

struct TransparentHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// From compared tags to the table's slots (0-based).
class ProcessorAreaIndex {
 public:
  // The table's areas as its list defined them (DefineAreas: tags without the mark).
  void Build(const std::vector<std::string>& tags);
  std::span<const std::uint32_t> Find(const AreaKey& key) const;
  std::size_t slots() const { return slots_; }

 private:
  std::unordered_map<std::string, std::vector<std::uint32_t>, TransparentHash, std::equal_to<>> slots_of_;
  std::size_t slots_ = 0;
};

class ProcessorAreaTally {
 public:
  explicit ProcessorAreaTally(const ProcessorAreaIndex& index) : index_(&index), counts_(index.slots()) {}
  void Add(std::string_view tag, std::int32_t count);
  void Append(const ProcessorAreaTally& later);
  void Clear();
  // Adds the counts to the table's slots and appends the areas the list does not define.
  void ApplyTo(AreaTable& table) const;

 private:
  struct NewArea {
    std::string spelling;  // of the first line that added a count other than 0
    std::int32_t tossed = 0;
  };
  // An area made only when makes_area (a count other than 0 comes first to it).
  void AddNew(const AreaKey& key, std::string_view spelling, std::int32_t count, bool makes_area);

  const ProcessorAreaIndex* index_;
  std::vector<std::int32_t> counts_;  // per slot of the table
  std::vector<NewArea> new_areas_;
  std::unordered_map<std::string, std::size_t, TransparentHash, std::equal_to<>> new_index_;
};

}  // namespace varnex
