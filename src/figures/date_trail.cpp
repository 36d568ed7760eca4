#include <cstdio>

#include "figures/session_dates.h"
#include "text/dates.h"

namespace varnex {
namespace {

int MonthDay(const CalendarDay& date) { return date.month * 32 + date.day; }

// The year a date of no year falls in, going back from the year the order of the sessions
// gives: a leap day only in a leap year.
std::int16_t YearOf(const CalendarDay& date, std::int64_t year) {
  if (date.month == 2 && date.day == 29)
    while (!IsGregorianLeapYear(year)) --year;
  return static_cast<std::int16_t>(year);
}

std::string DateText(std::int16_t year, const CalendarDay& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(date.month),
                static_cast<unsigned>(date.day), static_cast<int>(year));
  return text;
}

}  // namespace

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
  if (!anchored_) {
    // Going back from later's first session to this trail's latest one.
    descents_ += (MonthDay(last_) > MonthDay(later.first_) ? 1u : 0u) + later.descents_;
    anchored_ = later.anchored_;
    anchor_year_ = later.anchor_year_;
  }
  last_ = later.last_;
}

void DateTrail::Resolve(const CalendarDay& today, std::string& first, std::string& last) const {
  first.clear();
  last.clear();
  if (!any_) return;
  const std::int16_t last_year =
      last_.year != 0 ? last_.year : YearOf(last_, today.year - (MonthDay(last_) > MonthDay(today) ? 1 : 0));
  const std::int16_t from = anchored_ ? anchor_year_ : last_year;
  const std::int16_t first_year =
      first_.year != 0 ? first_.year : YearOf(first_, from - static_cast<std::int64_t>(descents_));
  first = DateText(first_year, first_);
  last = DateText(last_year, last_);
}

}  // namespace varnex
