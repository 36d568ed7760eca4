/*
 * Turns date texts and day, month and year triples into a running day count and back.
 * DateTextToDay cuts the fields out of the text, fills gaps from the recorded today and hands the
 * result to CalendarToDay, on whose arithmetic DayToCalendar also relies to search for a date.
 * Today is the one piece of shared state: it is read from the clock on first use and then stays,
 * even past midnight, until CaptureToday or SetTodayForTesting replaces it.
 */
#include "text/dates.h"

#include <ctime>
#include <limits>
#include <string>

#include "text/letter_case.h"
#include "text/text.h"

namespace varnex {
namespace {

constexpr std::size_t kMaxDateText = 40;
constexpr std::int16_t kFirstYear = 1600;
constexpr std::int16_t kLastYear = 3999;

struct Today {
  bool known = false;
  std::int16_t year = 0;
  std::int16_t month = 0;
  std::int16_t day = 1;
};
constinit Today g_today;

const Today& CurrentToday() {
  if (!g_today.known) CaptureToday();
  return g_today;
}

// One field of the picture, marked by `letter` (given in small letters) in either case.
std::int32_t ReadField(std::string_view picture, std::string_view text, char letter, std::int32_t fallback) {
  std::size_t at = 0;
  while (at < picture.size() && AsciiLower(picture[at]) != letter) ++at;
  if (at == picture.size() || text.size() != picture.size()) return fallback;
  std::string collected;
  for (; at < picture.size() && AsciiLower(picture[at]) == letter; ++at) {
    if (text[at] != ' ') collected += text[at];
  }
  if (collected.empty()) return -1;
  std::int32_t value = 0;
  // A failed ParseLong leaves an error position in value, so that must not be passed on as the
  // field.
  if (!ParseLong(collected, value)) return -1;
  return value;
}

// A field value that a calendar field cannot hold makes the date invalid.
std::int16_t AsCalendarField(std::int32_t value) {
  if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max()) return -1;
  return static_cast<std::int16_t>(value);
}

}  // namespace

void CaptureToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) {
    g_today = {true, 2000, 1, 1};  // a clock that cannot be read: a fixed, valid month
    return;
  }
  g_today = {true, static_cast<std::int16_t>(local.tm_year + 1900), static_cast<std::int16_t>(local.tm_mon + 1),
             static_cast<std::int16_t>(local.tm_mday)};
}

void SetTodayForTesting(std::int16_t year, std::int16_t month, std::int16_t day) {
  g_today = {true, year, month, day};
}

void TodayDate(std::int16_t& year, std::int16_t& month, std::int16_t& day) {
  const Today& today = CurrentToday();
  year = today.year;
  month = today.month;
  day = today.day;
}

DayNumber DateTextToDay(std::string_view picture, std::string_view text) {
  // Cutting comes before the length comparison in ReadField, so a picture of 45 characters and a
  // text of 50 count as equally long.
  picture = picture.substr(0, kMaxDateText);
  text = text.substr(0, kMaxDateText);
  const Today& today = CurrentToday();
  const std::int16_t month = AsCalendarField(ReadField(picture, text, 'm', today.month));
  const std::int16_t day = AsCalendarField(ReadField(picture, text, 'd', 1));
  const std::int16_t year = AsCalendarField(ReadField(picture, text, 'y', today.year));
  if (!IsValidDate(day, month, year)) return -1;
  return CalendarToDay(day, month, year);
}

DayNumber CalendarToDay(std::int16_t day, std::int16_t month, std::int16_t year) {
  year = FullYearIn1900s(year);
  if (!IsValidDate(day, month, year)) return -1;
  // These two months belong to the March-based year 1599, where c is -1 and the division rounds
  // towards zero: 1 January 1600 would come out as 1 instead of 0.
  if (year == kFirstYear && month <= 2) return month == 1 ? day - 1 : day + 30;
  // Count the year from March, so that the leap day ends it.
  const std::int32_t m = month > 2 ? month - 3 : month + 9;
  const std::int32_t y = month > 2 ? year : year - 1;
  const std::int32_t c = y - kFirstYear;
  // The terms are the days of the years within the century, of the whole centuries, of the months
  // since March, and the day. For 1 March 1601 that is 365 + 0 + 0 + 1 + 59 = 425.
  return ((c % 100) * 1461) / 4 + ((c / 100) * 146097) / 4 + (153 * m + 2) / 5 + day + 59;
}

bool IsValidDate(std::int16_t day, std::int16_t month, std::int16_t year) {
  year = FullYearIn1900s(year);
  if (day < 1 || year < kFirstYear || year > kLastYear || month < 1 || month > 12) return false;
  return day <= DaysInMonth(month, year);
}

std::int16_t DaysInMonth(std::int16_t month, std::int16_t year) {
  return static_cast<std::int16_t>(MonthLength(month, month == 2 && IsLeapYear(year)));
}

bool IsLeapYear(std::int16_t year) {
  year = FullYearIn1900s(year);
  return IsGregorianLeapYear(year) && year % 4000 != 0;
}

// Dividing by 366 never overshoots the year, so the search only steps upwards: day 731 starts at
// 1601 and moves on to 1602. The stop at kLastYear is needed because CalendarToDay gives -1 for
// the year 4000, which would pass the comparison. On false the outputs are left untouched.
bool DayToCalendar(DayNumber number, std::int16_t& day, std::int16_t& month, std::int16_t& year) {
  if (number < 0 || number > CalendarToDay(31, 12, kLastYear)) return false;
  // The year from the mean year's length, then corrected by a year either way.
  std::int16_t y = static_cast<std::int16_t>(kFirstYear + number / 366);
  while (y < kLastYear && CalendarToDay(1, 1, static_cast<std::int16_t>(y + 1)) <= number) ++y;
  std::int16_t m = 12;
  while (m > 1 && CalendarToDay(1, m, y) > number) --m;
  year = y;
  month = m;
  day = static_cast<std::int16_t>(number - CalendarToDay(1, m, y) + 1);
  return true;
}

// 1 January 1600 was a Saturday.
int WeekdayOf(DayNumber number) { return static_cast<int>((number % 7 + 5) % 7); }

}  // namespace varnex
