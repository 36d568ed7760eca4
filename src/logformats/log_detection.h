#pragma once
// Which processor wrote a log, from its first bytes, never from its name.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "logformats/log_format.h"
#include "logformats/processor_lines.h"

namespace varnex {

// How much of the log's start detection looks at.
inline constexpr std::size_t kDetectionBytes = 64 * 1024;
// How many non-empty lines the line patterns are counted over.
inline constexpr std::size_t kDetectionLines = 50;

// The formats of the processors other than Sorrel, in the order detection tries them.
std::span<const ProcessorFormat* const> ProcessorFormats();

// The format of the log whose text starts with head (only its first kDetectionBytes are
// looked at, and nothing after a code 26). Lines end at LF, CR LF or CR and are taken by
// their first 255 characters; empty lines are skipped. A Sorrel START TIME line (its first ten
// characters in capitals), which no other processor writes, anywhere among them decides
// Sorrel, so that a line or two that look like another processor's never turn a Sorrel log
// into one; otherwise the first line that is a strong marker of a format decides; otherwise
// the format whose line pattern matches more than half of the first kDetectionLines non-empty
// lines (of all of them, when there are fewer); otherwise Sorrel.
LogFormat DetectLogFormat(std::string_view head);

// The format of the first line of head that is a strong marker (a Sorrel START TIME line
// among them): the processor that plainly wrote the log; none when no line is one.
std::optional<LogFormat> StrongMarkerFormat(std::string_view head);

}  // namespace varnex
