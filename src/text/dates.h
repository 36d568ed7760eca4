#pragma once
// Calendar dates as day numbers, so that dates can be compared and subtracted: day 0 is
// 1 January 1600 and the count runs on by the Gregorian calendar; -1 stands for an invalid date.
// Valid dates lie in the years 1600 to 3999.
//
// The day numbers, DateTextToDay and the calendar functions after it are the configuration's
// calendar (the date pictures): every operation that takes a year reads a two-digit year
// (0..99) as 1900..1999 first (FullYearIn1900s); negative years are not two-digit years: they
// stay as they are and so are invalid.
//
// The calendar's rules themselves live here once: the Gregorian leap years, the months'
// lengths and both rules for two-digit years (the configuration's and the processors' log
// stamps'), for every part of the system that reads dates.

#include <cstdint>
#include <string_view>

namespace varnex {

using DayNumber = std::int32_t;

// A day of the calendar as a log's time stamp or the clock gives it: year 0 when it carries
// none (a stamp of day and month only); with the time of day the stamp gives, which places a
// session of no year across a clock set back (figures/session_dates.h).
struct CalendarDay {
  static constexpr std::int32_t kNoTime = -1;
  std::int16_t year = 0;   // four digits, or 0
  std::uint8_t month = 0;  // 1..12
  std::uint8_t day = 0;    // 1..31
  std::int32_t time = kNoTime;  // seconds after midnight; kNoTime where the stamp gives none
  bool operator==(const CalendarDay&) const = default;
  bool SameDay(const CalendarDay& other) const {
    return year == other.year && month == other.month && day == other.day;
  }
};

// The Gregorian rule, years taken as they are: divisible by 4, and not by 100 unless by 400.
// Year 0 is one, so that 29 February stands in a date of no year.
constexpr bool IsGregorianLeapYear(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The length of month 1..12: 31, 30, or for February 28 (29 in a leap year); 0 for any other
// month number.
constexpr int MonthLength(int month, bool leap_year) {
  switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 4: case 6: case 9: case 11: return 30;
    case 2: return leap_year ? 29 : 28;
    default: return 0;
  }
}

// Two-digit years, by the two rules the system reads them with.
// The configuration's date pictures: 0..99 is 1900..1999; any other year stays as it is.
constexpr std::int16_t FullYearIn1900s(std::int16_t year) {
  return year >= 0 && year < 100 ? static_cast<std::int16_t>(1900 + year) : year;
}
// The processors' log stamps: 80..99 is 1980..1999, any other (0..79) 2000 + it.
constexpr std::int16_t FullYearFrom1980(int two_digits) {
  return static_cast<std::int16_t>(two_digits >= 80 && two_digits <= 99 ? 1900 + two_digits : 2000 + two_digits);
}

// Records today's year and month from the system clock; the defaults for date texts that carry
// no month or year field, or do not match their picture's length. Until it is first called,
// the first use of the defaults records them.
void CaptureToday();
void SetTodayForTesting(std::int16_t year, std::int16_t month, std::int16_t day = 1);
// Today's date as CaptureToday recorded it.
void TodayDate(std::int16_t& year, std::int16_t& month, std::int16_t& day);

// Reads a date out of a text by a picture such as "mm/dd/yyyy": each field ("m", "d", "y", in
// either case) is the run of its letter that starts at the letter's first position in the
// picture. The text's characters at those positions, blanks left out, are read as an integer.
// A text that is not as long as the picture gives the first day of today's month; a field the
// picture lacks takes its default (today's month and year, day 1); a blank or non-numeric
// field gives -1. Both texts are taken by their first 40 characters.
DayNumber DateTextToDay(std::string_view picture, std::string_view text);

// The configuration's calendar, two-digit years read as 1900..1999.
DayNumber CalendarToDay(std::int16_t day, std::int16_t month, std::int16_t year);
bool IsValidDate(std::int16_t day, std::int16_t month, std::int16_t year);
// MonthLength, February's by IsLeapYear.
std::int16_t DaysInMonth(std::int16_t month, std::int16_t year);
// The Gregorian rule after FullYearIn1900s, with one more: a year divisible by 4000 is none
// (beyond the last valid year, 3999).
bool IsLeapYear(std::int16_t year);

// The date of a day number (CalendarToDay's inverse); false for a number that is no valid date.
bool DayToCalendar(DayNumber number, std::int16_t& day, std::int16_t& month, std::int16_t& year);
// The day of the week of a day number: 0 Monday .. 6 Sunday.
int WeekdayOf(DayNumber number);

}  // namespace varnex
