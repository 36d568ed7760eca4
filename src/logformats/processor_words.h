#pragma once
// Pieces the processors' lines share: month and weekday names, two-digit years, the dates of
// the usual time stamps, words separated by blanks and tabs, and counts read as the Sorrel
// scan reads them.

#include <cstdint>
#include <optional>
#include <string_view>

#include "logformats/processor_lines.h"

namespace varnex::processor_words {

// "Jan".."Dec" (exactly that letter case) as 1..12, else 0.
int MonthNumber(std::string_view three);
// "Sun".."Sat" (exactly that letter case).
bool IsWeekday(std::string_view three);

// A two-digit year: 19yy from 80 to 99, 20yy otherwise.
std::int16_t FullYear(int two_digits);

// Inline: the readers test every character of some lines with these.
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }  // a blank or a tab

// The text without blanks and tabs at either end.
std::string_view Trim(std::string_view text);

// The first word of text (blanks and tabs separate) and the text after it.
struct Split {
  std::string_view word, rest;
};
Split FirstWord(std::string_view text);

// The count of a figure: ParseLong of the word (blanks around it allowed). On failure the
// word goes to out as a malformed count and the result is none.
std::optional<std::int32_t> ReadCount(std::string_view word, ProcessorOutput& out);

// The date in a configurable time stamp, where it holds one of the usual forms: yyyy-mm-dd,
// mm/dd/yy or mm/dd/yyyy (month first), DD Mon YY or DD Mon YYYY, Mon DD or Mon DD YYYY (no
// year: year 0), with the time of day that the stamp holds (H:MM or HH:MM, with :SS or not)
// as its time. None when the stamp holds none of them, or an impossible date.
std::optional<SessionDate> FindUsualDate(std::string_view stamp);

}  // namespace varnex::processor_words
