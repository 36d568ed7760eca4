#include "text/dates.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "common/blank_marks.h"
#include "common/global_state.h"

namespace varnex {
namespace {

using testing::Blanks;

// Day numbers worked out by hand from 1 January 1600 = 0.
constexpr DayNumber k15Jan1991 = 142824;
constexpr DayNumber k5Jan1991 = 142814;
constexpr DayNumber k1Feb1992 = 143206;
constexpr DayNumber k15Jan1995 = 144285;
constexpr DayNumber k1Jun1995 = 144422;
constexpr DayNumber k15Jun1995 = 144436;
constexpr DayNumber k29Feb2000 = 146156;

struct DayCase {
  std::int16_t day, month, year;
  DayNumber expected;
};

TEST(CalendarToDay, KnownDayNumbers) {
  const DayCase cases[] = {
      {1, 1, 1600, 0},      {31, 1, 1600, 30},    {1, 2, 1600, 31},    {29, 2, 1600, 59},
      {1, 3, 1600, 60},     {1, 1, 2000, 146097}, {15, 1, 1991, k15Jan1991}, {31, 12, 3999, 876581},
      {29, 2, 2000, k29Feb2000}, {1, 6, 1995, k1Jun1995}, {1, 2, 1992, k1Feb1992},
  };
  for (const DayCase& c : cases) {
    EXPECT_EQ(CalendarToDay(c.day, c.month, c.year), c.expected) << c.day << "." << c.month << "." << c.year;
  }
}

TEST(CalendarToDay, NeighbouringDaysDifferByOne) {
  EXPECT_EQ(CalendarToDay(1, 3, 1992) - CalendarToDay(28, 2, 1992), 2);
  EXPECT_EQ(CalendarToDay(1, 3, 1991) - CalendarToDay(28, 2, 1991), 1);
  EXPECT_EQ(CalendarToDay(1, 1, 1991) - CalendarToDay(31, 12, 1990), 1);

  // Every valid date of the whole range, in calendar order, is one day after the one before.
  DayNumber previous = -1;
  for (int year = 1600; year <= 3999; ++year) {
    for (int month = 1; month <= 12; ++month) {
      const auto y = static_cast<std::int16_t>(year), m = static_cast<std::int16_t>(month);
      for (int day = 1; day <= DaysInMonth(m, y); ++day) {
        const DayNumber number = CalendarToDay(static_cast<std::int16_t>(day), m, y);
        ASSERT_EQ(number, previous + 1) << day << "." << month << "." << year;
        previous = number;
      }
    }
  }
  EXPECT_EQ(previous, 876581);
}

TEST(CalendarToDay, InvalidDatesGiveMinusOne) {
  const DayCase cases[] = {
      {29, 2, 1900, -1}, {30, 2, 2000, -1}, {31, 4, 1991, -1}, {0, 1, 1991, -1},  {32, 1, 1991, -1},
      {1, 0, 1991, -1},  {1, 13, 1991, -1}, {31, 12, 1599, -1}, {1, 1, 4000, -1}, {-1, 1, 1991, -1},
      {1, -1, 1991, -1}, {1, 1, -5, -1},    {1, 1, -100, -1},   {1, 1, 32767, -1},
  };
  for (const DayCase& c : cases) {
    EXPECT_EQ(CalendarToDay(c.day, c.month, c.year), -1) << c.day << "." << c.month << "." << c.year;
    EXPECT_FALSE(IsValidDate(c.day, c.month, c.year)) << c.day << "." << c.month << "." << c.year;
  }
}

TEST(CalendarToDay, TwoDigitYearsFallInThe1900s) {
  EXPECT_EQ(CalendarToDay(15, 1, 91), k15Jan1991);
  EXPECT_EQ(CalendarToDay(1, 1, 0), CalendarToDay(1, 1, 1900));
  EXPECT_EQ(CalendarToDay(31, 12, 99), CalendarToDay(31, 12, 1999));
  EXPECT_EQ(CalendarToDay(1, 1, 100), -1);  // three digits: the year 100 itself
  EXPECT_TRUE(IsValidDate(29, 2, 96));
  EXPECT_FALSE(IsValidDate(29, 2, 0));  // 1900
  EXPECT_TRUE(IsLeapYear(96));
  EXPECT_FALSE(IsLeapYear(0));
  EXPECT_EQ(DaysInMonth(2, 92), 29);
  EXPECT_EQ(DaysInMonth(2, 0), 28);
}

TEST(IsLeapYear, GregorianRules) {
  const struct {
    std::int16_t year;
    bool leap;
  } cases[] = {{1600, true},  {1700, false}, {1800, false}, {1900, false}, {2000, true},
               {1991, false}, {1992, true},  {1996, true},  {2100, false}, {2400, true},
               {3996, true},  {3900, false}};
  for (const auto& c : cases) EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
}

TEST(DaysInMonth, LengthsOfEveryMonth) {
  const std::int16_t common[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    const auto m = static_cast<std::int16_t>(month);
    EXPECT_EQ(DaysInMonth(m, 1991), common[month - 1]) << month;
    EXPECT_EQ(DaysInMonth(m, 1992), month == 2 ? 29 : common[month - 1]) << month;
  }
  EXPECT_EQ(DaysInMonth(0, 1991), 0);
  EXPECT_EQ(DaysInMonth(13, 1991), 0);
  EXPECT_EQ(DaysInMonth(-1, 1991), 0);
}

// The calendar's rules, each in its one home: the Gregorian leap years as they are, the
// months' lengths, and the two rules for two-digit years, the configuration's (every year of
// 00..99 in the 1900s) and the processors' log stamps' (1980 to 2079).
TEST(CalendarRules, GregorianLeapYearsAsTheyAre) {
  const struct {
    std::int64_t year;
    bool leap;
  } cases[] = {{1900, false}, {2000, true}, {2004, true}, {2100, false}, {1600, true}, {2023, false},
               {4000, true},  {0, true},    {96, true},   {100, false},  {-4, true},   {-100, false}};
  for (const auto& c : cases) EXPECT_EQ(IsGregorianLeapYear(c.year), c.leap) << c.year;
}

TEST(CalendarRules, TheConfigurationsLeapYearsReadTwoDigitsAndStopAt4000) {
  // Where it differs from the rule as it is: two-digit years are 19yy, and 4000 is no leap year.
  const struct {
    std::int16_t year;
    bool leap;
  } cases[] = {{1900, false}, {2000, true}, {2004, true}, {2100, false}, {0, false},
               {4, true},     {96, true},   {99, false},  {4000, false}, {8000, false}};
  for (const auto& c : cases) EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
}

TEST(CalendarRules, MonthLengths) {
  const int common[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    EXPECT_EQ(MonthLength(month, false), common[month - 1]) << month;
    EXPECT_EQ(MonthLength(month, true), month == 2 ? 29 : common[month - 1]) << month;
    // The configuration's lengths are the same, February's by its own leap years.
    EXPECT_EQ(DaysInMonth(static_cast<std::int16_t>(month), 2000), MonthLength(month, true)) << month;
    EXPECT_EQ(DaysInMonth(static_cast<std::int16_t>(month), 2100), MonthLength(month, false)) << month;
    EXPECT_EQ(DaysInMonth(static_cast<std::int16_t>(month), 4000), MonthLength(month, false)) << month;
  }
  for (const int month : {0, 13, -1, 100}) {
    EXPECT_EQ(MonthLength(month, false), 0) << month;
    EXPECT_EQ(MonthLength(month, true), 0) << month;
  }
}

TEST(CalendarRules, TwoDigitYearsUnderEachRule) {
  const struct {
    std::int16_t year;
    std::int16_t configuration;  // FullYearIn1900s
    std::int16_t log_stamp;      // FullYearFrom1980
  } cases[] = {{0, 1900, 2000}, {1, 1901, 2001}, {79, 1979, 2079}, {80, 1980, 1980}, {99, 1999, 1999}};
  for (const auto& c : cases) {
    EXPECT_EQ(FullYearIn1900s(c.year), c.configuration) << c.year;
    EXPECT_EQ(FullYearFrom1980(c.year), c.log_stamp) << c.year;
  }
  // The configuration's rule leaves every other year as it is.
  for (const std::int16_t year : {-1, -100, 100, 1600, 1999, 2000, 3999, 32767})
    EXPECT_EQ(FullYearIn1900s(year), year) << year;
  // Under the configuration's rule 29 February 00 is none (1900), 80 and 96 have one.
  EXPECT_FALSE(IsValidDate(29, 2, 0));
  EXPECT_TRUE(IsValidDate(29, 2, 80));
  EXPECT_FALSE(IsValidDate(29, 2, 79));
  EXPECT_EQ(CalendarToDay(29, 2, 0), -1);
  EXPECT_EQ(CalendarToDay(1, 3, 80) - CalendarToDay(28, 2, 80), 2);
}

// Date texts are read with today fixed at June 1995; afterwards the clock's month is back.
class DateTextToDayTest : public ::testing::Test {
 protected:
  testing::TodayScope today_{1995, 6};
};

struct TextCase {
  const char* picture;
  const char* text;  // "·" marks a blank
  DayNumber expected;
};

void ExpectAll(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    EXPECT_EQ(DateTextToDay(Blanks(c.picture), Blanks(c.text)), c.expected)
        << "picture '" << c.picture << "' text '" << c.text << "'";
  }
}

TEST_F(DateTextToDayTest, ReadsTheFieldsAtThePicturesPositions) {
  ExpectAll({
      {"mm/dd/yyyy", "01/15/1991", k15Jan1991},
      {"mm/dd/yyyy", "01-15-1991", k15Jan1991},  // separators are not compared
      {"mm/dd/yyyy", "01x15y1991", k15Jan1991},
      {"mm/dd/yyyy", "·1/·5/1991", k5Jan1991},  // blanks inside a field are dropped
      {"mm/dd/yyyy", "1·/5·/1991", k5Jan1991},
      {"mm/dd/yyyy", "01/15/··91", k15Jan1991},  // a two-digit year
      {"mm/dd/yyyy", "02/29/2000", k29Feb2000},
      {"dd.mm.yyyy", "15.01.1991", k15Jan1991},
      {"yyyy-mm-dd", "1991-01-15", k15Jan1991},
      {"DD/MM/YY", "15/01/91", k15Jan1991},  // field letters in either case
      {"Mm/dD/yYyY", "01/15/1991", k15Jan1991},
      {"mm/dd/yyyy/m", "01/15/1991/9", k15Jan1991},  // a field is the first run of its letter
      {"mm/dd/yyyy", "+1/15/1991", k15Jan1991},      // fields are read as integers
  });
}

TEST_F(DateTextToDayTest, MissingFieldsTakeTheirDefaults) {
  ExpectAll({
      {"mm/dd", "01/15", k15Jan1995},  // today's year
      {"dd", "15", k15Jun1995},        // today's month and year
      {"mm/yyyy", "02/1992", k1Feb1992},  // day 1
      {"", "", k1Jun1995},
      {"ab", "cd", k1Jun1995},
  });
}

TEST_F(DateTextToDayTest, TextOfAnotherLengthGivesTheFirstOfTodaysMonth) {
  ExpectAll({
      {"mm/dd/yyyy", "1/15/1991", k1Jun1995},
      {"mm/dd/yyyy", "", k1Jun1995},
      {"mm/dd/yyyy", "01/15/1991·", k1Jun1995},
  });
}

TEST_F(DateTextToDayTest, InvalidDatesAndFieldsGiveMinusOne) {
  ExpectAll({
      {"mm/dd/yyyy", "02/29/1900", -1},  // 1900 is not a leap year
      {"mm/dd/yyyy", "13/01/1991", -1},
      {"mm/dd/yyyy", "00/10/1991", -1},
      {"mm/dd/yyyy", "01/15/1599", -1},
      {"mm/dd/yyyy", "01/15/4000", -1},
      {"mm/dd/yyyy", "01/1x/1991", -1},  // not a number
      {"mm/dd/yyyy", "01/··/1991", -1},  // nothing in the field
      {"mm/dd/yyyy", "01/15/····", -1},
      {"mm/dd/yyyy", "-1/15/1991", -1},
      {"mm/dd/yyyy", "01/15/··-5", -1},  // a negative year is no two-digit year
      // A year too large for a calendar field must not wrap round into a valid one
      // (67527 is 65536 + 1991).
      {"mm/dd/yyyyyyyy", "01/15/00067527", -1},
  });
}

TEST_F(DateTextToDayTest, TextsAreTakenByTheirFirst40Characters) {
  const std::string picture = "mm/dd/yyyy" + std::string(31, ' ');  // 41 characters
  EXPECT_EQ(DateTextToDay(picture, "01/15/1991" + std::string(35, 'x')), k15Jan1991);
  EXPECT_EQ(DateTextToDay(picture, "01/15/1991" + std::string(29, 'x')), k1Jun1995);  // 39
}

TEST(CaptureToday, DefaultsComeFromTheClock) {
  // Without a call to CaptureToday the first use records the clock's date as well.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ASSERT_NE(localtime_r(&now, &local), nullptr);
  const DayNumber first_of_month = CalendarToDay(1, static_cast<std::int16_t>(local.tm_mon + 1),
                                                 static_cast<std::int16_t>(local.tm_year + 1900));
  EXPECT_EQ(DateTextToDay("mm/dd/yyyy", ""), first_of_month);
  CaptureToday();
  EXPECT_EQ(DateTextToDay("mm/dd/yyyy", ""), first_of_month);
}

}  // namespace
}  // namespace varnex
