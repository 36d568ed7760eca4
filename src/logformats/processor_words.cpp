#include "logformats/processor_words.h"

#include <algorithm>

#include "text/dates.h"
#include "text/letter_case.h"
#include "text/text.h"

namespace varnex {

bool ProcessorSettings::IsNetmailTag(std::string_view tag) const {
  for (const std::string& netmail : netmail_tags)
    if (EqualIgnoringAsciiCase(tag, netmail)) return true;
  return false;
}

namespace processor_words {
namespace {

constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::string_view kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The digits of text from at: their number and how many there are (at most max; none when
// the next character is a digit too, so a longer number is not read as a shorter one).
struct Number {
  int value = 0;
  std::size_t length = 0;
};
Number DigitsAt(std::string_view text, std::size_t at, std::size_t min, std::size_t max) {
  Number n;
  while (at + n.length < text.size() && IsDigit(text[at + n.length])) {
    if (n.length == max) return {};
    n.value = n.value * 10 + (text[at + n.length] - '0');
    ++n.length;
  }
  return n.length >= min ? n : Number{};
}

bool Before(std::string_view text, std::size_t at, char c) { return at < text.size() && text[at] == c; }

// A year ends where no digit, ':' or '.' follows: "24 Dec 19:33" holds no year 19.
bool YearEnds(std::string_view text, std::size_t at) {
  return at >= text.size() || (!IsDigit(text[at]) && text[at] != ':' && text[at] != '.');
}

// Year 0 (the stamp gives none) is a leap year by the rule: 29 February stands.
std::optional<CalendarDay> Checked(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > MonthLength(month, IsGregorianLeapYear(year))) return std::nullopt;
  return CalendarDay{static_cast<std::int16_t>(year), static_cast<std::uint8_t>(month),
                     static_cast<std::uint8_t>(day)};
}

// A two- or four-digit year at at; 0 (and no length) when there is none.
Number YearAt(std::string_view text, std::size_t at) {
  Number year = DigitsAt(text, at, 2, 4);
  if (year.length == 3 || year.length == 0 || !YearEnds(text, at + year.length)) return {};
  if (year.length == 2) year.value = FullYearFrom1980(year.value);
  return year;
}

// The forms that begin with a digit at at: yyyy-mm-dd, mm/dd/yy[yy], DD Mon [YY]YY (the day
// may be written with one digit, the separators blanks or hyphens).
std::optional<CalendarDay> DateFromDigit(std::string_view text, std::size_t at) {
  const Number first = DigitsAt(text, at, 1, 4);
  std::size_t p = at + first.length;
  if (first.length == 4 && Before(text, p, '-')) {
    const Number month = DigitsAt(text, p + 1, 1, 2);
    if (month.length == 0 || !Before(text, p + 1 + month.length, '-')) return std::nullopt;
    const std::size_t day_at = p + 2 + month.length;
    const Number day = DigitsAt(text, day_at, 1, 2);
    if (day.length == 0) return std::nullopt;
    return Checked(first.value, month.value, day.value);
  }
  if (first.length == 0 || first.length > 2) return std::nullopt;
  if (Before(text, p, '/')) {
    const Number day = DigitsAt(text, p + 1, 1, 2);
    if (day.length == 0 || !Before(text, p + 1 + day.length, '/')) return std::nullopt;
    const Number year = YearAt(text, p + 2 + day.length);
    if (year.length == 0) return std::nullopt;
    return Checked(year.value, first.value, day.value);
  }
  // DD Mon [YY]YY
  if (p >= text.size() || (text[p] != ' ' && text[p] != '-')) return std::nullopt;
  const char separator = text[p];
  if (p + 4 >= text.size() || text[p + 4] != separator) return std::nullopt;
  const int month = MonthNumber(text.substr(p + 1, 3));
  if (month == 0) return std::nullopt;
  const Number year = YearAt(text, p + 5);
  if (year.length == 0) return std::nullopt;
  return Checked(year.value, month, first.value);
}

// Mon DD [YYYY] at at (a day of one digit may stand after a second blank; ", " may stand
// before the year, or the time of day as strftime's %c writes it).
std::optional<CalendarDay> DateFromMonth(std::string_view text, std::size_t at) {
  if (at > 0 && IsAsciiLetter(text[at - 1])) return std::nullopt;
  const int month = MonthNumber(text.substr(at, 3));
  if (month == 0 || !Before(text, at + 3, ' ')) return std::nullopt;
  std::size_t p = at + 4;
  if (Before(text, p, ' ')) ++p;
  const Number day = DigitsAt(text, p, 1, 2);
  if (day.length == 0) return std::nullopt;
  p += day.length;
  if (p < text.size() && (text[p] == ':' || text[p] == '.')) return std::nullopt;  // a time, not a day
  std::size_t year_at = p;
  if (Before(text, year_at, ',')) ++year_at;
  if (Before(text, year_at, ' ')) {
    const Number year = DigitsAt(text, year_at + 1, 4, 4);
    if (year.length == 4 && YearEnds(text, year_at + 5)) return Checked(year.value, month, day.value);
    // The C library's own form (strftime's %c): "Mon DD HH:MM:SS YYYY".
    std::size_t time_end = year_at + 1;
    while (time_end < text.size() && (IsDigit(text[time_end]) || text[time_end] == ':')) ++time_end;
    const std::string_view time = text.substr(year_at + 1, time_end - year_at - 1);
    if (time.size() >= 4 && time.find(':') != std::string_view::npos && Before(text, time_end, ' ')) {
      const Number after_time = DigitsAt(text, time_end + 1, 4, 4);
      if (after_time.length == 4 && YearEnds(text, time_end + 5)) return Checked(after_time.value, month, day.value);
    }
  }
  return Checked(0, month, day.value);
}

// The first time of day in text, H:MM or HH:MM with :SS or not, as seconds after midnight;
// CalendarDay::kNoTime when it holds none.
std::int32_t TimeOfDayIn(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!IsDigit(text[at]) || (at > 0 && IsDigit(text[at - 1]))) continue;
    const Number hours = DigitsAt(text, at, 1, 2);
    std::size_t p = at + hours.length;
    if (hours.length == 0 || !Before(text, p, ':')) continue;
    const Number minutes = DigitsAt(text, p + 1, 2, 2);
    if (minutes.length == 0) continue;
    p += 3;
    Number seconds;
    if (Before(text, p, ':')) seconds = DigitsAt(text, p + 1, 2, 2);
    if (hours.value > 23 || minutes.value > 59 || seconds.value > 60) {
      at = p + (seconds.length != 0 ? 2 : 0);  // no part of it begins a time of day
      continue;
    }
    return (hours.value * 60 + minutes.value) * 60 + std::min(seconds.value, 59);
  }
  return CalendarDay::kNoTime;
}

}  // namespace

int MonthNumber(std::string_view three) {
  if (three.size() != 3) return 0;
  for (std::size_t i = 0; i < 12; ++i)
    if (three == kMonths[i]) return static_cast<int>(i) + 1;
  return 0;
}

bool IsWeekday(std::string_view three) {
  for (const std::string_view day : kWeekdays)
    if (three == day) return true;
  return false;
}

std::optional<std::int32_t> ReadCountByParseLong(std::string_view word, ProcessorOutput& out) {
  std::int32_t value = 0;
  if (ParseLong(word, value)) return value;
  out.MalformedCount(word);
  return std::nullopt;
}

std::optional<CalendarDay> FindUsualDate(std::string_view stamp) {
  for (std::size_t at = 0; at < stamp.size(); ++at) {
    const char c = stamp[at];
    std::optional<CalendarDay> date;
    if (IsDigit(c)) {
      if (at > 0 && IsDigit(stamp[at - 1])) continue;  // inside a number
      date = DateFromDigit(stamp, at);
    } else if (c >= 'A' && c <= 'S') {
      date = DateFromMonth(stamp, at);
    }
    if (!date) continue;
    date->time = TimeOfDayIn(stamp);
    return date;
  }
  return std::nullopt;
}

}  // namespace processor_words
}  // namespace varnex
