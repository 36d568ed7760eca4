#pragma once
// What a run found in the log: its totals and the dates of its sessions.

#include <cstdint>

#include "figures/session_dates.h"
#include "text/bounded_text.h"

namespace varnex {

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

// The run's figures from a processor's log (or from a stretch of it). Counts add in 32-bit
// wrap-around arithmetic.
struct ProcessorTotals {
  std::int32_t sessions = 0;
  std::int32_t tossed = 0;  // messages processed
  std::int32_t netmail = 0;
  std::int32_t extracted = 0;
  std::int32_t duplicates = 0;
  DateTrail dates;

  void Append(const ProcessorTotals& later);
};

// Whole days from the first to the latest session's date (0 or more).
std::int32_t ActivityPeriod(const RunTotals& totals);

}  // namespace varnex
