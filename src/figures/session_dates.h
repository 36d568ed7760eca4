#pragma once
// The dates of a log's sessions as the log gives them, and how they resolve to full dates.

#include <cstdint>
#include <string>

#include "text/dates.h"

namespace varnex {

// A session's date is a CalendarDay as the log gives it: year 0 when the log's stamp carries
// none, else four digits (a two-digit year read by FullYearFrom1980).

// The dated sessions of a stretch of the log, in order, kept as much as the report needs: the
// first and the latest, and how the first one's year follows from a later one's. A session of
// no year is a year earlier than the next session when its month and day lie after the next
// one's; the latest, when it has no year, is in today's year unless its month and day lie after
// today's, then in the year before. Stretches join end to end (Append), so parts of a log
// scanned apart give what the whole log gives.
class DateTrail {
 public:
  void Add(const CalendarDay& date);
  void Append(const DateTrail& later);
  bool empty() const { return !any_; }
  // The first and the latest dated session's full dates, as "mm/dd/yyyy"; both empty when no
  // session had a date.
  void Resolve(const CalendarDay& today, std::string& first, std::string& last) const;

 private:
  bool any_ = false;
  CalendarDay first_, last_;
  bool anchored_ = false;        // a session with a year follows the first (or is the first)
  std::int16_t anchor_year_ = 0;  // the year of the first such session
  std::uint32_t descents_ = 0;   // years back from that session (or the latest) to the first
};

}  // namespace varnex
