// The session dates' trail: the first and the latest session's full dates, years inferred where
// the log gives none, and trails of parts of a log joined end to end.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "figures/session_calendar.h"
#include "logformats/processor_lines.h"
#include "text/dates.h"

namespace varnex {
namespace {

using Dates = std::vector<CalendarDay>;

constexpr CalendarDay D(int year, int month, int day) {
  return CalendarDay{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(month),
                     static_cast<std::uint8_t>(day)};
}
constexpr CalendarDay NoYear(int month, int day) { return D(0, month, day); }
// A date of no year with its time of day.
constexpr CalendarDay NoYearAt(int month, int day, int hours, int minutes, int seconds) {
  CalendarDay date = NoYear(month, day);
  date.time = (hours * 60 + minutes) * 60 + seconds;
  return date;
}

DateTrail TrailOf(const Dates& dates, std::size_t from, std::size_t to) {
  DateTrail trail;
  for (std::size_t i = from; i < to; ++i) trail.Add(dates[i]);
  return trail;
}

struct Resolved {
  std::string first, last;
  bool operator==(const Resolved&) const = default;
};

Resolved ResolveOn(const DateTrail& trail, const CalendarDay& today) {
  Resolved r;
  trail.Resolve(today, r.first, r.last);
  return r;
}

void PrintTo(const Resolved& r, std::ostream* os) { *os << r.first << " .. " << r.last; }

constexpr CalendarDay kChristmasEve{2026, 12, 24};
constexpr CalendarDay kNewYear{2026, 1, 1};

TEST(DateTrail, FirstAndLatestDates) {
  const struct {
    const char* what;
    Dates dates;
    CalendarDay today;
    Resolved want;
  } cases[] = {
      {"no session with a date", {}, kChristmasEve, {"", ""}},
      {"one dated session", {D(2013, 11, 10)}, kChristmasEve, {"11/10/2013", "11/10/2013"}},
      {"dated sessions keep their years", {D(1999, 12, 31), D(2000, 1, 1)}, kChristmasEve,
       {"12/31/1999", "01/01/2000"}},
      {"the latest without a year: today's year", {NoYear(12, 24)}, kChristmasEve, {"12/24/2026", "12/24/2026"}},
      {"the latest after today's month and day: the year before", {NoYear(12, 28)}, kChristmasEve,
       {"12/28/2025", "12/28/2025"}},
      {"today the first of the year", {NoYear(1, 1), NoYear(1, 2)}, kNewYear, {"01/01/2025", "01/02/2025"}},
      {"across a new year", {NoYear(12, 30), NoYear(1, 2)}, kChristmasEve, {"12/30/2025", "01/02/2026"}},
      {"the same day twice is the same year", {NoYear(5, 10), NoYear(5, 10)}, kChristmasEve,
       {"05/10/2026", "05/10/2026"}},
      {"one year back for every step back in the calendar",
       {NoYear(11, 1), NoYear(3, 1), NoYear(10, 1), NoYear(2, 1)}, kChristmasEve, {"11/01/2024", "02/01/2026"}},
      {"a dated session anchors the ones before it",
       {NoYear(12, 30), D(2020, 1, 2), NoYear(6, 1)}, kChristmasEve, {"12/30/2019", "06/01/2026"}},
      {"the first dated session anchors them, not a later one",
       {NoYear(12, 1), D(2010, 1, 1), D(2015, 1, 1)}, kChristmasEve, {"12/01/2009", "01/01/2015"}},
      {"a dated latest session", {NoYear(6, 1), NoYear(5, 3), D(2019, 5, 1)}, kChristmasEve,
       {"06/01/2017", "05/01/2019"}},
      {"a dated first session", {D(2001, 1, 1), NoYear(3, 1)}, kChristmasEve, {"01/01/2001", "03/01/2026"}},
      {"a leap day without a year falls in a leap year", {NoYear(2, 29)}, kChristmasEve,
       {"02/29/2024", "02/29/2024"}},
      {"a first leap day too", {NoYear(2, 29), NoYear(3, 1)}, CalendarDay{2025, 12, 24},
       {"02/29/2024", "03/01/2025"}},
      {"the sessions before a latest leap day go back from its year", {NoYear(3, 2), NoYear(2, 29)},
       kChristmasEve, {"03/02/2023", "02/29/2024"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveOn(TrailOf(c.dates, 0, c.dates.size()), c.today), c.want) << c.what;
}

// A clock that steps back by less than a day (daylight saving time ending, a clock set right)
// is no year gone by; a step back of more is. Where a date has no time of day, a step back of
// one day's date is the clock's.
TEST(DateTrail, ClockStepsBackAcrossMidnight) {
  const struct {
    const char* what;
    Dates dates;
    Resolved want;
  } cases[] = {
      {"seconds back across midnight", {NoYearAt(5, 11, 0, 0, 5), NoYearAt(5, 10, 23, 59, 58)},
       {"05/11/2026", "05/10/2026"}},
      {"an hour back across midnight", {NoYearAt(10, 25, 0, 30, 0), NoYearAt(10, 24, 23, 40, 0)},
       {"10/25/2026", "10/24/2026"}},
      // (Today being 12/24/2026, the latest 12/31 is of 2025.)
      {"seconds back across the year's end", {NoYearAt(1, 1, 0, 0, 5), NoYearAt(12, 31, 23, 59, 58)},
       {"01/01/2026", "12/31/2025"}},
      {"across the year's end, dates alone", {NoYear(1, 1), NoYear(12, 31)}, {"01/01/2026", "12/31/2025"}},
      {"a day's date back, dates alone", {NoYear(5, 11), NoYear(5, 10)}, {"05/11/2026", "05/10/2026"}},
      {"a day's date back, one time of day unknown", {NoYearAt(5, 11, 12, 0, 0), NoYear(5, 10)},
       {"05/11/2026", "05/10/2026"}},
      {"into a month's last day", {NoYearAt(7, 1, 0, 0, 1), NoYearAt(6, 30, 23, 59, 59)},
       {"07/01/2026", "06/30/2026"}},
      {"from March 1 to February 28 or 29", {NoYear(3, 1), NoYear(2, 28)}, {"03/01/2026", "02/28/2026"}},
      {"a whole day back is a year", {NoYearAt(5, 11, 10, 0, 0), NoYearAt(5, 10, 10, 0, 0)},
       {"05/11/2025", "05/10/2026"}},
      {"23 hours back is the clock's", {NoYearAt(5, 11, 9, 0, 0), NoYearAt(5, 10, 10, 0, 0)},
       {"05/11/2026", "05/10/2026"}},
      {"25 hours back is a year", {NoYearAt(5, 11, 11, 0, 0), NoYearAt(5, 10, 10, 0, 0)},
       {"05/11/2025", "05/10/2026"}},
      {"two days' dates back are a year", {NoYear(5, 12), NoYear(5, 10)}, {"05/12/2025", "05/10/2026"}},
      {"two days' dates back across the year's end are no clock's step", {NoYear(1, 2), NoYear(12, 31)},
       {"01/02/2025", "12/31/2025"}},
      {"back within the day", {NoYearAt(5, 10, 23, 0, 0), NoYearAt(5, 10, 22, 0, 0)},
       {"05/10/2026", "05/10/2026"}},
      {"a step back between years that go forward",
       {NoYear(12, 30), NoYearAt(1, 2, 0, 0, 9), NoYearAt(1, 1, 23, 59, 0), NoYear(6, 1)},
       {"12/30/2025", "06/01/2026"}},
      {"a dated session after the step", {NoYearAt(1, 1, 0, 0, 5), NoYearAt(12, 31, 23, 59, 58), D(2020, 1, 3)},
       {"01/01/2020", "01/03/2020"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ResolveOn(TrailOf(c.dates, 0, c.dates.size()), kChristmasEve), c.want) << c.what;
}

// The history's calendar places every session as the trail places the first and the latest:
// the same steps back of the clock, also where sessions of one day (a run of the calendar)
// stand at several times of day.
TEST(DateTrail, TheCalendarPlacesDatesAsTheTrail) {
  const Dates sequences[] = {
      {NoYearAt(5, 11, 0, 0, 5), NoYearAt(5, 10, 23, 59, 58)},
      {NoYearAt(1, 1, 0, 0, 5), NoYearAt(12, 31, 23, 59, 58)},
      {NoYearAt(5, 11, 1, 0, 0), NoYearAt(5, 11, 11, 0, 0), NoYearAt(5, 10, 10, 0, 0)},  // 25 hours back
      {NoYearAt(5, 11, 11, 0, 0), NoYearAt(5, 11, 9, 0, 0), NoYearAt(5, 10, 10, 0, 0)},  // 23 hours back
      {NoYear(12, 30), NoYearAt(1, 2, 0, 0, 9), NoYearAt(1, 1, 23, 59, 0), NoYear(6, 1)},
      {NoYear(5, 12), NoYear(5, 11), NoYear(5, 10), NoYear(3, 1), NoYear(2, 28)},
      {NoYearAt(1, 1, 0, 0, 5), NoYearAt(12, 31, 23, 59, 58), D(2020, 1, 3)},
      // A yearless leap day last: the earlier sessions go back from its leap year.
      {NoYear(2, 28), NoYear(2, 29)},
      {NoYear(2, 28), NoYear(2, 29), NoYear(3, 1)},
  };
  for (const Dates& dates : sequences) {
    const Resolved trail = ResolveOn(TrailOf(dates, 0, dates.size()), kChristmasEve);
    SessionCalendar calendar;
    for (const CalendarDay& date : dates) calendar.Add(&date);
    const std::vector<DayNumber> days = calendar.Resolve(kChristmasEve);
    ASSERT_FALSE(days.empty());
    EXPECT_EQ(days.front(), DateTextToDay("mm/dd/yyyy", trail.first)) << trail.first;
    EXPECT_EQ(days.back(), DateTextToDay("mm/dd/yyyy", trail.last)) << trail.last;
  }
}

// A leap day without a year goes back to a year that has one by the Gregorian rule as it is:
// across 2100 (none) to 2096, into 2000 (one), past 1900 (none) to 1896; and years read from
// the stamps as they are, 4000 a leap year too.
TEST(DateTrail, LeapDaysGoBackByTheGregorianRule) {
  const struct {
    const char* what;
    Dates dates;
    CalendarDay today;
    Resolved want;
  } cases[] = {
      {"2100 has none", {NoYear(2, 29)}, CalendarDay{2101, 6, 1}, {"02/29/2096", "02/29/2096"}},
      {"2000 has one", {NoYear(2, 29)}, CalendarDay{2000, 6, 1}, {"02/29/2000", "02/29/2000"}},
      {"2004, before a dated session", {NoYear(2, 29), D(2005, 1, 1)}, kChristmasEve, {"02/29/2004", "01/01/2005"}},
      {"1900 has none", {NoYear(2, 29), NoYear(1, 1), D(1901, 1, 1)}, kChristmasEve, {"02/29/1896", "01/01/1901"}},
      {"4000 has one", {NoYear(2, 29), D(4000, 3, 1)}, kChristmasEve, {"02/29/4000", "03/01/4000"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveOn(TrailOf(c.dates, 0, c.dates.size()), c.today), c.want) << c.what;
}

// The trails of a log's parts, joined in order, are the whole log's: for every way of cutting
// each sequence into three parts (empty parts too).
TEST(DateTrail, PartsJoinedAreTheWhole) {
  const Dates sequences[] = {
      {NoYear(12, 30), NoYear(1, 2), NoYear(6, 1), NoYear(1, 15), NoYear(12, 31)},
      {NoYear(11, 1), D(2020, 3, 1), NoYear(2, 1), NoYear(12, 1), D(2022, 1, 1), NoYear(1, 1)},
      {D(2013, 11, 10), NoYear(12, 28), NoYear(1, 3), D(2014, 1, 3)},
      {NoYear(2, 29), NoYear(3, 1), NoYear(2, 28), NoYear(2, 29)},
      {NoYear(5, 10), NoYear(5, 10), NoYear(5, 9), D(1999, 12, 31), NoYear(1, 1)},
      {NoYearAt(1, 1, 0, 0, 5), NoYearAt(12, 31, 23, 59, 58), NoYear(6, 1), NoYearAt(6, 2, 0, 1, 0),
       NoYearAt(6, 1, 23, 0, 0), NoYear(1, 1), NoYear(12, 31)},
  };
  for (const Dates& dates : sequences) {
    const std::size_t n = dates.size();
    const DateTrail whole = TrailOf(dates, 0, n);
    for (std::size_t i = 0; i <= n; ++i) {
      for (std::size_t j = i; j <= n; ++j) {
        DateTrail joined = TrailOf(dates, 0, i);
        joined.Append(TrailOf(dates, i, j));
        joined.Append(TrailOf(dates, j, n));
        EXPECT_EQ(joined.empty(), whole.empty());
        for (const CalendarDay& today : {kChristmasEve, kNewYear, CalendarDay{2025, 6, 1}})
          EXPECT_EQ(ResolveOn(joined, today), ResolveOn(whole, today))
              << "sequence of " << n << " cut at " << i << " and " << j;
      }
    }
  }
}

}  // namespace
}  // namespace varnex
