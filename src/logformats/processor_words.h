#pragma once
// Pieces the processors' lines share: month and weekday names, the dates of the usual time
// stamps (two-digit years read by FullYearFrom1980 of text/dates.h) and counts read as the
// Sorrel scan reads them. Their words are separated by blanks and tabs: text/words.h.

#include <cstdint>
#include <optional>
#include <string_view>

#include "logformats/plain_count.h"
#include "logformats/processor_lines.h"
#include "text/words.h"

namespace varnex::processor_words {

// "Jan".."Dec" (exactly that letter case) as 1..12, else 0.
int MonthNumber(std::string_view three);
// "Sun".."Sat" (exactly that letter case).
bool IsWeekday(std::string_view three);

// The count of a figure: ParseLong of the word (blanks around it allowed). On failure the
// word goes to out as a malformed count and the result is none. The usual count, one to nine
// digits, is read inline; any other word by ParseLong.
std::optional<std::int32_t> ReadCountByParseLong(std::string_view word, ProcessorOutput& out);
inline std::optional<std::int32_t> ReadCount(std::string_view word, ProcessorOutput& out) {
  if (std::int32_t value; ReadDigitCount(word, value)) return value;
  return ReadCountByParseLong(word, out);
}

// The date in a configurable time stamp, where it holds one of the usual forms: yyyy-mm-dd,
// mm/dd/yy or mm/dd/yyyy (month first), DD Mon YY or DD Mon YYYY, Mon DD or Mon DD YYYY (no
// year: year 0), with the time of day that the stamp holds (H:MM or HH:MM, with :SS or not)
// as its time. None when the stamp holds none of them, or an impossible date.
std::optional<CalendarDay> FindUsualDate(std::string_view stamp);

}  // namespace varnex::processor_words
