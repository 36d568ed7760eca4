#pragma once
// The scan of the mail processor's log into sessions and counts.

#include <cstdint>

#include "analysis/area_table.h"
#include "support/bounded_text.h"

namespace varnex {

class Console;
class TextFileReader;

struct RunTotals {
  std::int32_t sessions = 0;
  std::int32_t tossed = 0;  // the messages processed
  std::int32_t netmail = 0;
  std::int32_t extracted = 0;
  std::int32_t duplicates = 0;
  Text255 first_date;  // date word of the START TIME line of the first session
  Text255 last_date;   // and of the latest session
};

struct SessionCounters {
  std::int32_t tossed = 0;
  std::int32_t extracted = 0;
  std::int32_t duplicates = 0;
};

void ClearCounters(RunTotals& totals, SessionCounters& session);

// Reads the log from where it stands to its end. A malformed count writes "ERROR!" and the
// word on the console (in colour 11) and adds nothing.
void ScanLog(TextFileReader& log, RunTotals& totals, SessionCounters& session, AreaTable& areas,
             Console& console);

// Whole days from the first to the latest session's date (0 or more).
std::int32_t ActivityPeriod(const RunTotals& totals);

}  // namespace varnex
