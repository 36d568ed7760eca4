#include "figures/session_calendar.h"

namespace varnex {

void SessionCalendar::Add(const CalendarDay* date) {
  ++sessions_;
  const bool dated = date != nullptr;
  Push(Run{dated ? *date : CalendarDay{}, dated, 1, dated ? date->time : CalendarDay::kNoTime});
}

void SessionCalendar::Append(const SessionCalendar& later) {
  for (const Run& run : later.runs_) Push(run);
  sessions_ += later.sessions_;
}

void SessionCalendar::Push(const Run& run) {
  if (!runs_.empty() && runs_.back().dated == run.dated && (!run.dated || runs_.back().date.SameDay(run.date))) {
    runs_.back().sessions += run.sessions;
    runs_.back().last_time = run.last_time;
  } else {
    runs_.push_back(run);
  }
}

// Going back from the latest run: a dated run keeps its year; a yearless one is placed from
// the next dated run by YearsBack (its last session's time of day against that run's first
// session's), the latest from today's date (LatestSessionYear, a leap day's leap year the one
// the runs before it go back from); a leap day only in a leap year, as the summary's dates
// place it.
std::vector<DayNumber> SessionCalendar::Resolve(const CalendarDay& today) const {
  std::vector<DayNumber> days(runs_.size(), -1);
  bool later = false;
  std::int64_t next_year = 0;
  CalendarDay next;  // the next dated run's first session
  for (std::size_t i = runs_.size(); i-- > 0;) {
    const Run& run = runs_[i];
    if (!run.dated) continue;
    std::int64_t year;
    if (run.date.year != 0) {
      year = run.date.year;
    } else if (later) {
      CalendarDay last = run.date;
      last.time = run.last_time;
      year = next_year - YearsBack(last, next);
    } else {
      year = LatestSessionYear(run.date, today);
    }
    later = true;
    next_year = year;
    next = run.date;
    const std::int16_t shown = run.date.year != 0 ? run.date.year : LeapDayYear(run.date, year);
    days[i] = CalendarToDay(static_cast<std::int16_t>(run.date.day), static_cast<std::int16_t>(run.date.month), shown);
  }
  return days;
}

}  // namespace varnex
