#include <gtest/gtest.h>

#include "figures/run_figures.h"
#include "common/global_state.h"
#include "text/dates.h"

namespace varnex {
namespace {

struct PeriodCase {
  const char* first;
  const char* last;
  std::int32_t days;
};

std::int32_t Period(const char* first, const char* last) {
  RunTotals totals;
  totals.first_date = first;
  totals.last_date = last;
  return ActivityPeriod(totals);
}

TEST(ActivityPeriod, DaysBetweenTheSessionDates) {
  testing::TodayScope today(1991, 3);
  const PeriodCase cases[] = {
      {"03/01/1991", "03/15/1991", 14},
      {"01/15/1991", "03/20/1991", 64},
      {"12/31/1990", "01/01/1991", 1},
      {"02/28/1992", "03/01/1992", 2},  // 1992 is a leap year
      {"02/28/1991", "03/01/1991", 1},
      {"02/28/1900", "03/01/1900", 1},  // 1900 is not
      {"02/28/2000", "03/01/2000", 2},  // 2000 is
      {"03/15/1991", "03/01/1991", 14},  // the latest session dated before the first
      {"03/12/1991", "03/12/1991", 0},
      {"01/01/1600", "12/31/3999", 876581},
      {" 3/ 1/1991", "03/15/1991", 14},  // blanks inside a field are left out
  };
  for (const PeriodCase& c : cases) EXPECT_EQ(Period(c.first, c.last), c.days) << c.first << " " << c.last;
}

TEST(ActivityPeriod, TextsThatAreNoDates) {
  // A text that is not ten characters long reads as the first day of the current month.
  testing::TodayScope today(1991, 3);
  const PeriodCase cases[] = {
      {"", "", 0},                      // no session at all
      {"03/01/91", "03/15/91", 0},      // two-digit years
      {"", "03/15/1991", 14},           // 03/01/1991 against the 15th
      {"03/31/1991", "y", 30},
      // Exactly one date that reads as invalid: the span means nothing and counts no days.
      {"02/30/1991", "03/01/1991", 0},  // no such day
      {"03/01/1991", "13/01/1991", 0},  // no such month
      {"03/01/1991", "03/xx/1991", 0},  // not a number
      {"03/01/1991", "03/  /1991", 0},  // a field of blanks
      {"", "02/30/1991", 0},
      {"02/30/1991", "13/01/1991", 0},  // both invalid
  };
  for (const PeriodCase& c : cases) EXPECT_EQ(Period(c.first, c.last), c.days) << c.first << " " << c.last;
}

TEST(ActivityPeriod, UndatedSessionsFollowTheCurrentMonth) {
  {
    testing::TodayScope today(1992, 2);
    EXPECT_EQ(Period("", "03/01/1992"), 29);  // 02/01/1992 to 03/01/1992 in a leap year
  }
  testing::TodayScope today(1991, 2);
  EXPECT_EQ(Period("", "03/01/1992"), 394);  // from 02/01/1991: 365 days, then the 29 of February 1992
}

}  // namespace
}  // namespace varnex
