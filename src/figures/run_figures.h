#pragma once
// What a run found in the log, as one record: the figures of the log (or of a stretch of it)
// as the scan gathers them, the totals as the report shows them, the areas with their counts,
// and where it all came from. The scan fills it; every writer (the screen windows, the display
// file, the batch text) only reads it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "figures/area_table.h"
#include "figures/history.h"
#include "figures/session_calendar.h"
#include "figures/session_dates.h"
#include "text/bounded_text.h"

namespace varnex {

// How a log's session dates become the dates the report shows.
enum class DateResolution : std::uint8_t {
  kAsLogged,  // the date word as the log wrote it (Sorrel's mm/dd/yyyy)
  kCalendar,  // the sessions' dates placed in the calendar (DateTrail), as mm/dd/yyyy
};

// The counts of a log (or of a stretch of it), in 32-bit wrap-around arithmetic.
struct FigureCounts {
  std::int32_t sessions = 0;
  std::int32_t tossed = 0;  // the messages processed
  std::int32_t netmail = 0;
  std::int32_t extracted = 0;
  std::int32_t duplicates = 0;
};

// The figures of a log or of a stretch of it. Counts add in 32-bit wrap-around arithmetic;
// stretches join end to end (Append), so parts of a log scanned apart give what the whole log
// gives.
struct LogFigures : FigureCounts {
  DateTrail dates;  // the sessions' dates, for DateResolution::kCalendar
  SessionCalendar calendar;  // every session's date in order, when the scan keeps them (the history)
  // The date words as logged, for DateResolution::kAsLogged: the first is the one of the
  // session that made the count 1, the latest the one of the latest session.
  Text255 first_logged, last_logged;

  // A session whose date word is as the log wrote it.
  void LoggedSession(std::string_view date_word);
  // Whether Append gives exactly what reading the later stretch on from here gives: not when
  // the session count would pass 1 at a later session of that stretch than its first (2^32
  // sessions on, or from a count that did not start at 0), since the first logged date is
  // then that session's.
  bool AppendsExactly(const LogFigures& later) const;
  void Append(const LogFigures& later);
};

// The totals as the report shows them.
struct RunTotals : FigureCounts {
  Text255 first_date;  // mm/dd/yyyy of the first session, as resolved
  Text255 last_date;   // and of the latest session
};

// The log's figures as the report shows them: the counts, and the first and latest session's
// dates resolved by the rule (yearless dates placed by today's date).
RunTotals ShownTotals(const LogFigures& figures, DateResolution rule, const CalendarDay& today);

// Figures that go on from these totals (a scan that adds to figures it was given).
LogFigures FiguresFrom(const RunTotals& totals);

// Whole days from the first to the latest session's date (0 or more).
std::int32_t ActivityPeriod(const RunTotals& totals);

// The name of the processor whose log the report was first written for, and whose texts it
// keeps word for word.
inline constexpr std::string_view kSorrelProcessor = "Sorrel";

// Where a run's figures came from, with the names the report's texts give them.
struct FiguresSource {
  std::string_view processor = kSorrelProcessor;  // the processor's name as the report writes it
  // Where the processor tosses messages into and extracts them from, as the report writes it
  // in the place of the board software's name ("Kestrel!" for Sorrel's log): a phrase that
  // reads after "into" and "from".
  std::string_view message_base = "Kestrel!";
  // The form of the areas file the run read, as the report names it: "AREAS.BBS",
  // "fidoconfig", "squish.cfg" or "prefs".
  std::string_view area_list = "AREAS.BBS";
  std::string log_name;  // the log as the run named it

  // A Sorrel log's report keeps every text exactly as it always read.
  bool SorrelTexts() const { return processor == kSorrelProcessor; }
};

// What a run found.
struct RunFigures {
  FiguresSource source;
  RunTotals totals;
  AreaTable areas;
  std::optional<History> history;  // when the run reads the history (/R, /L, /J)
};

}  // namespace varnex
