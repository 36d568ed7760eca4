#pragma once
// Scopes for the program-wide state that tests replace: the capitals mapping and today's date.
// The program's own state comes back when the scope ends, also when a failed assertion ends
// the test early, so that no later test sees what one test set.

#include <cstdint>

#include "text/dates.h"
#include "text/text.h"

namespace varnex::testing {

class CapitalsMappingScope {
 public:
  explicit CapitalsMappingScope(CapitalsMapping mapping) { SetCapitalsMapping(mapping); }
  ~CapitalsMappingScope() { InitCapitals(); }
  CapitalsMappingScope(const CapitalsMappingScope&) = delete;
  CapitalsMappingScope& operator=(const CapitalsMappingScope&) = delete;
};

class TodayScope {
 public:
  TodayScope(std::int16_t year, std::int16_t month, std::int16_t day = 1) { SetTodayForTesting(year, month, day); }
  ~TodayScope() { CaptureToday(); }
  TodayScope(const TodayScope&) = delete;
  TodayScope& operator=(const TodayScope&) = delete;
};

}  // namespace varnex::testing
