/*
 * Gathers a log's counts and dates, by session or by joining consecutive stretches, and converts
 * them to and from the totals shown. Counts wrap at 32 bits. The session count also decides which
 * date word is the first, so stretches must be joined in log order.
 */
#include "figures/run_figures.h"

#include <string>

#include "text/wrap_add.h"

namespace varnex {

void LogFigures::LoggedSession(std::string_view date_word) {
  sessions = WrapAdd(sessions, 1);
  last_logged = date_word;
  if (sessions == 1) first_logged = date_word;
}

bool LogFigures::AppendsExactly(const LogFigures& later) const {
  const auto more = static_cast<std::uint32_t>(later.sessions);
  const auto before = static_cast<std::uint32_t>(sessions);
  // The left side is how many sessions bring the count back to 0: from -3, three more still append
  // exactly, but a fourth would make it 1 and replace the first date.
  return more == 0 || before == 0 || (1u - before) - 1u >= more;
}

void LogFigures::Append(const LogFigures& later) {
  // Must run before the counts are added, because a session count of 0 is what shows that no first
  // date is held yet.
  if (later.sessions != 0) {
    if (sessions == 0) first_logged = later.first_logged;
    last_logged = later.last_logged;
  }
  sessions = WrapAdd(sessions, later.sessions);
  tossed = WrapAdd(tossed, later.tossed);
  netmail = WrapAdd(netmail, later.netmail);
  extracted = WrapAdd(extracted, later.extracted);
  duplicates = WrapAdd(duplicates, later.duplicates);
  dates.Append(later.dates);
  calendar.Append(later.calendar);
}

RunTotals ShownTotals(const LogFigures& figures, DateResolution rule, const CalendarDay& today) {
  RunTotals totals;
  static_cast<FigureCounts&>(totals) = figures;
  if (rule == DateResolution::kAsLogged) {
    totals.first_date = figures.first_logged;
    totals.last_date = figures.last_logged;
  } else {
    std::string first, last;
    figures.dates.Resolve(today, first, last);
    totals.first_date = first;
    totals.last_date = last;
  }
  return totals;
}

LogFigures FiguresFrom(const RunTotals& totals) {
  LogFigures figures;
  static_cast<FigureCounts&>(figures) = totals;
  figures.first_logged = totals.first_date;
  figures.last_logged = totals.last_date;
  return figures;
}

}  // namespace varnex
