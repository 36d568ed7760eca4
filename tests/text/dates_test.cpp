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
