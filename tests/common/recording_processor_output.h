#pragma once
// A processor reader's output for tests: the totals, and every area count and malformed count
// in the order the reader gave them.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logformats/processor_lines.h"

namespace varnex::testing {

class RecordingProcessorOutput : public ProcessorOutput {
 public:
  void AreaAdded(std::string_view tag, std::int32_t count) override { areas.emplace_back(std::string(tag), count); }
  void MalformedCount(std::string_view word) override { malformed.emplace_back(word); }

  std::vector<std::pair<std::string, std::int32_t>> areas;
  std::vector<std::string> malformed;
};

}  // namespace varnex::testing
