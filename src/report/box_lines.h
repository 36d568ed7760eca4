#pragma once
// The frame lines of the display file's page header and of its two section boxes, in code
// page 437 with their colour codes. Every box line starts with 3 blanks; the activity summary
// box is 77 visible columns wide, the conference activity box 76.

#include <string>
#include <string_view>

#include "figures/run_figures.h"

namespace varnex {

// The conference activity box and the boxes of its width: the columns between its frame
// lines, and the end of one of its rows in the display file (the right frame line).
inline constexpr std::size_t kListBoxInside = 71;
inline constexpr std::string_view kListBoxRowEnd = "@1A@\xBA@0F@";

// The three lines of the page header's title box (79 visible columns each); the title names
// the processor whose log was read (TitleLine).
std::string PageHeaderTop();
std::string PageHeaderTitle(std::string_view processor = kSorrelProcessor);
std::string PageHeaderBottom();

std::string SummaryBoxTop();
std::string SummaryBoxBlank();
std::string SummaryBoxBottom();

std::string ConferenceBoxTop();
std::string ConferenceBoxBlank();
std::string ConferenceBoxBottom();  // carries the legend of the passthrough mark

// A box of the conference activity box's width with another title (centred in its top line,
// as the conference box's), and its bottom line without the legend: the history pages' boxes.
// Their blank line is ConferenceBoxBlank, and a box that lists areas ends with
// ConferenceBoxBottom.
std::string ListBoxTop(std::string_view title);
std::string ListBoxBottom();

}  // namespace varnex
