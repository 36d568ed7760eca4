#pragma once
// The dates of a log's sessions as the log gives them, and how they resolve to full dates.

#include <cstdint>
#include <string>

#include "text/dates.h"

namespace varnex {

// A session's date is a CalendarDay as the log gives it: year 0 when the log's stamp carries
// none, else four digits (a two-digit year read by FullYearFrom1980); its time of day where the
// stamp gives one.

// The years a session's date may name: those that two-digit years name. A header or stamp of
// another year (1979, 2099) dates no session, rather than showing in the report's two digits
// a year that passes for another (99 beside 26).
inline constexpr std::int16_t kFirstSessionYear = 1980, kLastSessionYear = 2079;
constexpr bool MayDateASession(const CalendarDay& date) {
  return date.year == 0 || (date.year >= kFirstSessionYear && date.year <= kLastSessionYear);
}

// How a session of no year is placed from the session after it (later): a year earlier when
// its month and day lie after later's, else in later's year; unless the clock only stepped
// back by less than a day (daylight saving time ending, a clock set right): the session is
// then the day after later's date, and less than a day after its time of day where both have
// one (with the time of day of either unknown, the day after is enough), and in later's year;
// such a step back across the year's end (01/01 00:00:05, then 12/31 23:59:58) puts it in the
// year after later's. The years back: 1, 0 or -1.
std::int64_t YearsBack(const CalendarDay& before, const CalendarDay& later);

// The year a date of no year falls in, going back from the year the order of the sessions
// gives: a leap day only in a leap year (the year itself for any other date).
std::int16_t LeapDayYear(const CalendarDay& date, std::int64_t year);

// The year of the latest session: its own, or, when it has none, today's year unless its month
// and day lie after today's, then the year before (LeapDayYear of that, for a leap day). The
// sessions before it go back from this year.
std::int16_t LatestSessionYear(const CalendarDay& latest, const CalendarDay& today);

// A session's full date as the report writes it: "mm/dd/yyyy".
std::string SessionDateText(std::int16_t year, const CalendarDay& date);

// The dated sessions of a stretch of the log, in order, kept as much as the report needs: the
// first and the latest, and how the first one's year follows from a later one's (YearsBack).
// The latest, when it has no year, is in today's year unless its month and day lie after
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
  std::int64_t descents_ = 0;    // years back from that session (or the latest) to the first
};

}  // namespace varnex
