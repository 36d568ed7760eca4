#pragma once
// The conference activity listing: every area with messages tossed into it, two to a row, in
// the conference window page by page and in the display file's conference activity box.

#include <cstdint>
#include <string_view>

#include "figures/area_table.h"
#include "report/display_file.h"
#include "report/run_options.h"
#include "screen/console.h"
#include "screen/window.h"

namespace varnex {

// A page break comes before a visited slot once more than this many entries are on the page,
// so a page holds 24 entries in 12 rows.
inline constexpr std::int32_t kPageEntryLimit = 23;

// The mark in front of a passthrough area's tag as it is shown.
inline constexpr char kShownPassthroughMark = '\x10';

// The conference window's bottom header when passthrough areas are shown (51 characters).
inline constexpr std::string_view kPassthroughLegend =
    " \x10 denotes passthrough area \xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD Press any key ";

// Recolours the legend set into the bottom frame line of a window of the conference window's
// shape, prepared with the legend as its prompt: its leading blank plain blue, the mark light
// magenta, its words white on blue, the double line in the frame's colour; only " Press any
// key " keeps the header colour.
void RecolorPassthroughLegend(Console& console, const ScreenWindow& window);

// The end of a page of a box of the conference box's width in the display file, before the
// next page's header: its blank line, the bottom line given, the pause. And the end of its
// last page.
void WriteListPageBreak(DisplayFile& file, std::string_view bottom);
void WriteListEnd(DisplayFile& file, std::string_view bottom);

// Lists the areas. When passthrough areas are shown, their stored mark is replaced in the
// table by the shown mark and a blank (the tag cut to 30 characters); with hide_passthrough
// they are left out and their tags stay as they are. A table that could not hold every area
// the log counted for (AreaTable::more) ends the listing with one row of its own: how many more
// areas there were and their messages.
void WriteConferenceActivity(Console& console, ScreenWindow& conference_window, DisplayFile& file,
                             const AreaTable& areas, const RunOptions& options);

}  // namespace varnex
