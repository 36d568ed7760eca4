/*
 * Works out the full dates of a log's first and latest session when session dates may lack the
 * year. A trail grows in log order, by single sessions (Add) or whole stretches (Append), counting
 * the year changes from its first session up to the first one that carries a year, or to the
 * latest if none does. Resolve subtracts that count from the carried year, or from one placed by
 * today's date.
 */
#include <cstdio>

#include "figures/session_dates.h"
#include "text/dates.h"

namespace varnex {
namespace {

// 32 exceeds any day of the month, so the numbers sort as the calendar does: 01/31 gives 63, 02/01
// gives 65.
int MonthDay(const CalendarDay& date) { return date.month * 32 + date.day; }


// Whether later is the day after earlier (the year unknown: 02/28 is followed by 02/29 or by
// 03/01, 12/31 by 01/01).
bool IsDayAfter(const CalendarDay& earlier, const CalendarDay& later) {
  if (later.day == earlier.day + 1) return later.month == earlier.month;
  if (later.day != 1) return false;
  const bool month_end =
      earlier.day == MonthLength(earlier.month, true) || (earlier.month == 2 && earlier.day == 28);
  return month_end && later.month == earlier.month % 12 + 1;
}


}  // namespace

std::int16_t LeapDayYear(const CalendarDay& date, std::int64_t year) {
  if (date.month == 2 && date.day == 29)
    while (!IsGregorianLeapYear(year)) --year;
  return static_cast<std::int16_t>(year);
}

std::int16_t LatestSessionYear(const CalendarDay& latest, const CalendarDay& today) {
  if (latest.year != 0) return latest.year;
  // A yearless date later in the calendar than today falls in the previous year: 12/30 seen on
  // 01/02/2024 gives 2023.
  return LeapDayYear(latest, today.year - (MonthDay(latest) > MonthDay(today) ? 1 : 0));
}

std::string SessionDateText(std::int16_t year, const CalendarDay& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(date.month),
                static_cast<unsigned>(date.day), static_cast<int>(year));
  return text;
}

std::int64_t YearsBack(const CalendarDay& before, const CalendarDay& later) {
  const bool clock_step = IsDayAfter(later, before) &&
                          (before.time == CalendarDay::kNoTime || later.time == CalendarDay::kNoTime ||
                           before.time < later.time);
  // Going back a single day counts as a clock step, not as nearly a year passing, unless the times
  // of day contradict it: 01/01 followed by 12/31 gives -1, while 12/30 followed by 01/02 gives 1
  // below.
  if (clock_step) return before.month == 1 && later.month == 12 ? -1 : 0;
  return MonthDay(before) > MonthDay(later) ? 1 : 0;
}

void DateTrail::Add(const CalendarDay& date) {
  DateTrail one;
  one.any_ = true;
  one.first_ = one.last_ = date;
  one.anchored_ = date.year != 0;
  one.anchor_year_ = date.year;
  Append(one);
}

void DateTrail::Append(const DateTrail& later) {
  if (!later.any_) return;
  if (!any_) {
    *this = later;
    return;
  }
  // Once a year is known, the distance back to the first session is settled, and later stretches
  // move only last_.
  if (!anchored_) {
    // Going back from later's first session to this trail's latest one.
    descents_ += YearsBack(last_, later.first_) + later.descents_;
    anchored_ = later.anchored_;
    anchor_year_ = later.anchor_year_;
  }
  last_ = later.last_;
}

void DateTrail::Resolve(const CalendarDay& today, std::string& first, std::string& last) const {
  first.clear();
  last.clear();
  if (!any_) return;
  const std::int16_t last_year = LatestSessionYear(last_, today);
  const std::int16_t from = anchored_ ? anchor_year_ : last_year;
  const std::int16_t first_year =
      first_.year != 0 ? first_.year : LeapDayYear(first_, from - descents_);
  first = SessionDateText(first_year, first_);
  last = SessionDateText(last_year, last_);
}

}  // namespace varnex
