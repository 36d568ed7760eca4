#pragma once
// The history pages: after the conference listing, when the run read the history, three
// sections in a window of the conference window's place and look, page by page, and as pages
// of the display file in boxes of the conference box's width:
//
// - traffic: one row per day of the period, or per week (Monday to Sunday) when it spans more
//   than 31 days, or per month when it spans more than 31 weeks: the row's first day, its
//   messages processed and duplicates, and a bar of its messages scaled to the busiest row;
// - the busiest areas: the ten with the most messages in the period, with their share of the
//   messages processed and, where the log names them per area, their duplicates;
// - the quiet areas: the areas of the list that received nothing in the period, the longest
//   silent first, each with the last day the history shows a message for it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "figures/run_figures.h"
#include "report/display_file.h"
#include "report/run_options.h"
#include "report/window_set.h"
#include "screen/console.h"

namespace varnex {

// Rows of figures on one page of a section (below its caption and its column headings).
inline constexpr int kHistoryRowsPerPage = 11;
inline constexpr std::size_t kBusiestAreas = 10;
// The widest bar, in columns (each holds two halves).
inline constexpr int kBarColumns = 36;

// How many days the traffic rows group.
enum class TrafficGrain { kDay, kWeek, kMonth };

// The grain of a period that spans that many days: days up to 31, weeks up to 31 weeks (217
// days), months beyond.
TrafficGrain GrainOfSpan(std::int64_t span_days);

// One row of the traffic section: its first day (a week's Monday, a month's first, also when
// the period begins later), and the sums of the days of the period that it holds.
struct TrafficRow {
  DayNumber first = -1;
  std::int32_t sessions = 0;
  std::int32_t messages = 0;
  std::int32_t duplicates = 0;
};

// The rows of the days: every day, week or month from the one of the earliest day to the one
// of the latest, those without days as zeros. Days with no valid number are left out.
std::vector<TrafficRow> TrafficRows(const std::vector<DayFigures>& days, TrafficGrain grain);

// The bar of a count against the busiest row's: code 219 for every whole column and code 221
// for a half, count / busiest of kBarColumns columns rounded to the nearest half; a count above
// 0 shows at least a half. Nothing for a count of 0 or less, or a busiest of 0 or less.
std::string TrafficBar(std::int32_t count, std::int32_t busiest);

// A day number as mm/dd/yy, the report's dates; "--/--/--" for none.
std::string ShortDate(DayNumber day);

// The slots (1-based) of the busiest areas: those with messages in the period (passthrough
// areas left out with hide_passthrough), the most first, slot order among equals; at most
// kBusiestAreas.
std::vector<int> BusiestSlots(const AreaTable& areas, bool hide_passthrough);

// The slots of the quiet areas: the areas of the list (slots 1..area_count()) with a tag and
// no messages in the period (passthrough areas left out with hide_passthrough), those the
// history shows no message for first, then by their last day, the oldest first; slot order
// among equals.
std::vector<int> QuietSlots(const AreaTable& areas, const History& history, bool hide_passthrough);

// Writes the three sections, to the console (each in the history window, made anew by
// ShowHistoryWindow, waiting for a key after every page unless the console is in batch mode)
// and to the display file. Nothing when the run has no history or the listing is left out
// ("/S"). The last section's window stays displayed; the closing notice takes it off.
void WriteHistoryPages(Console& console, WindowSet& windows, DisplayFile& file, const RunFigures& figures,
                       const RunOptions& options);

}  // namespace varnex
