#include <cstdlib>

#include "figures/run_figures.h"
#include "text/dates.h"

namespace varnex {

std::int32_t ActivityPeriod(const RunTotals& totals) {
  // The log writes its session dates as mm/dd/yyyy.
  constexpr std::string_view kPicture = "mm/dd/yyyy";
  const DayNumber first = DateTextToDay(kPicture, totals.first_date.view());
  const DayNumber last = DateTextToDay(kPicture, totals.last_date.view());
  // A span from or to an unreadable date means nothing: no days are counted then.
  if ((first < 0) != (last < 0)) return 0;
  return std::abs(last - first);
}

}  // namespace varnex
