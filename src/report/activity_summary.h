#pragma once
// The activity summary: the run's totals in the summary window and as the first page of the
// display file.

#include <cstdint>
#include <string>
#include <string_view>

#include "figures/run_figures.h"
#include "config/config_block.h"
#include "report/display_file.h"
#include "screen/console.h"
#include "screen/window.h"

namespace varnex {

// A count in six right-aligned positions; six stars when it needs more.
std::string FormatCount(std::int32_t value);

// The duplicates' share of the messages processed, by "###.##"; 0.00 when nothing was processed.
std::string DuplicatePercentText(std::int32_t duplicates, std::int32_t tossed);

// The two session dates with their 7th and 8th characters removed (the century of
// mm/dd/yyyy), joined by " - ".
std::string DateRangeText(std::string_view first_date, std::string_view last_date);

// Shows the summary in its window (animated, waiting for a key unless in batch mode) and
// appends the summary page to the display file. For a log of another processor than Sorrel the
// wording names that processor, its message base and the areas file's form (the figures'
// source), each line in the columns of the Sorrel line.
void WriteActivitySummary(Console& console, ScreenWindow& summary_window, DisplayFile& file,
                          const RunFigures& figures, const ConfigBlock& config);

}  // namespace varnex
