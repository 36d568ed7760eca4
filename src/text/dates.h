#pragma once
// Calendar dates as day numbers, so that dates can be compared and subtracted: day 0 is
// 1 January 1600 and the count runs on by the Gregorian calendar; -1 stands for an invalid date.
// Valid dates lie in the years 1600 to 3999.
//
// Every operation that takes a year reads a two-digit year (0..99) as 1900..1999 first.
// Negative years are not two-digit years: they stay as they are and so are invalid.

#include <cstdint>
#include <string_view>

namespace varnex {

using DayNumber = std::int32_t;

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

DayNumber CalendarToDay(std::int16_t day, std::int16_t month, std::int16_t year);
bool IsValidDate(std::int16_t day, std::int16_t month, std::int16_t year);
// 31, 30, or 28/29 for February; 0 for a month number outside 1..12.
std::int16_t DaysInMonth(std::int16_t month, std::int16_t year);
bool IsLeapYear(std::int16_t year);

// The date of a day number (CalendarToDay's inverse); false for a number that is no valid date.
bool DayToCalendar(DayNumber number, std::int16_t& day, std::int16_t& month, std::int16_t& year);
// The day of the week of a day number: 0 Monday .. 6 Sunday.
int WeekdayOf(DayNumber number);

}  // namespace varnex
