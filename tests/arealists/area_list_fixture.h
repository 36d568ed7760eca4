#pragma once
// What the area-list tests share: a list's text with LF line ends, as the processors' files
// have them on Linux, and the tags a reading defined, "P:" before a passthrough one's.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "arealists/area_lists.h"

namespace varnex::testing {

inline std::string UnixLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) text.append(line).push_back('\n');
  return text;
}

inline std::vector<std::string> Tags(const AreaList& list) {
  std::vector<std::string> tags;
  for (const AreaDefinition& area : list.areas) tags.push_back((area.passthrough ? "P:" : "") + area.tag);
  return tags;
}

}  // namespace varnex::testing
