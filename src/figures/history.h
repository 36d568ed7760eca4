#pragma once
// What a run found over time: the figures of each day and of each area in the period the run
// reports, and where the history came from. Filled by the scan when the run asks for the
// history (a rotated set, a period, the JSON file); read by the history pages and the JSON
// writer, which show the same figures as the summary and the listing of the same run.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "text/dates.h"

namespace varnex {

// The figures of one day of the period (every day from the first to the latest, a day without
// sessions as zeros).
struct DayFigures {
  DayNumber day = -1;          // text/dates.h day number
  std::int32_t sessions = 0;   // sessions dated that day
  std::int32_t messages = 0;   // messages processed in their runs
  std::int32_t duplicates = 0;
};

// An area's figures in the period, slot by slot as the run's area table holds them (the list's
// areas, then those the list lacks).
struct AreaHistory {
  std::int32_t duplicates = 0;  // counted where the log names duplicates per area
  DayNumber last_day = -1;      // the last day the whole history shows a message for it; -1 none
};

struct History {
  // The period: the number of days asked for (/L), or none for the whole history.
  std::optional<std::int32_t> period_days;
  DayNumber first = -1, last = -1;  // the first and the latest session in the period; -1 none
  DayNumber history_first = -1;     // the first dated session of the whole history; -1 none
  std::vector<DayFigures> days;     // from first to last (with /L: every day of the period)
  std::vector<AreaHistory> areas;   // one per slot of the run's area table
  bool area_duplicates_known = false;  // the log names duplicates per area (SBBSecho, Squish, CrashMail)
  std::vector<std::string> logs;       // the files read, resolved, oldest first
  std::vector<std::string> notes;      // one line each: a file left out and why

  // The history of the area in the table's slot (from 1); nothing known past the slots read.
  AreaHistory AreaAt(int slot) const {
    const auto index = static_cast<std::size_t>(slot - 1);
    return index < areas.size() ? areas[index] : AreaHistory{};
  }
};

}  // namespace varnex
