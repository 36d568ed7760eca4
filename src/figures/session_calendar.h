#pragma once
// The sessions' dates in log order, as the log gives them, kept as runs of sessions of one
// date (a log of years holds a few thousand runs, whatever its number of sessions; the times
// of day of a run's first and last session are kept, which the placing of dates needs), and
// each run's full date once the whole log is known: a yearless session is placed as DateTrail
// places it (YearsBack from a later session, or from today for the latest).

#include <cstdint>
#include <vector>

#include "figures/session_dates.h"
#include "text/dates.h"

namespace varnex {

class SessionCalendar {
 public:
  struct Run {
    CalendarDay date;    // its first session's (with that session's time of day)
    bool dated = false;  // false: sessions whose marker gave no readable date
    std::int64_t sessions = 0;
    std::int32_t last_time = CalendarDay::kNoTime;  // the time of day of its last session
  };

  void Add(const CalendarDay* date);
  void Append(const SessionCalendar& later);
  const std::vector<Run>& runs() const { return runs_; }
  std::int64_t sessions() const { return sessions_; }

  // Each run's day number (-1 for an undated run), placed by today's date.
  std::vector<DayNumber> Resolve(const CalendarDay& today) const;

 private:
  // The run after the last: joined to it when of the same day (or both undated).
  void Push(const Run& run);

  std::vector<Run> runs_;
  std::int64_t sessions_ = 0;
};

}  // namespace varnex
