#pragma once
// The program's title, as the title box on the screen and the display file's page header show
// it, and the closing notice's header: one home for the name, the version and the notice.

#include <cstddef>
#include <string>
#include <string_view>

#include "figures/run_figures.h"

namespace varnex {

// "│ VARNEX ", the ownership notice in a field of notice_field columns, "  Sorrel Log Analyzer - ",
// the version, a blank and the beta mark, three blanks, "│" (code page 437). The log of another
// processor names it in Sorrel's place; the line keeps its columns, and the words after the
// notice theirs: a shorter name is led by more blanks, a longer one takes blanks from the end
// of the notice's field.
std::string TitleLine(std::size_t notice_field, std::string_view beta_mark,
                      std::string_view processor = kSorrelProcessor);

// The field of the ownership notice on the screen's 80 columns and in the display file's 79.
inline constexpr std::size_t kScreenNoticeField = 32;
inline constexpr std::size_t kFileNoticeField = 31;
inline constexpr std::string_view kScreenBetaMark = "<BETA>";
inline constexpr std::string_view kFileBetaMark = "(BETA)";

// " VARNEX v1.0 <beta> ": the closing notice window's header.
std::string NoticeHeader();

}  // namespace varnex
