#pragma once
// The report's texts for the log of a processor other than Sorrel. A wording holds marks for
// the names the run's figures carry (FiguresSource): "%P" the processor, "%B" the board's
// message base, "%L" the form of the areas file. Each text keeps the columns of the Sorrel text
// it stands for: a wording that comes out shorter is followed by blanks, and one that would
// come out longer gives way to a shorter wording of the same sense.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "figures/run_figures.h"

namespace varnex {

// The wording with the source's names in place of its marks.
std::string FillWording(std::string_view wording, const FiguresSource& source);

// The first of the wordings (longest first; empty ones are passed over) that, filled in, takes
// at most width columns, followed by blanks up to width; when none does, the last one cut to
// width.
std::string FittedWording(std::span<const std::string_view> wordings, const FiguresSource& source,
                          std::size_t width);

}  // namespace varnex
