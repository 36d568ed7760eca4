#pragma once
// The files of the run's history: the live log alone, or, with its rotated predecessors
// (files/rotated_logs.h), the set oldest first by content. Each predecessor is read as the
// live log's format: one whose first strong marker is another processor's (the board changed
// processor) is left out, and so is every file the set leaves out; a note names each. Every
// file is opened once, when the history is gathered, and read as it was then by each reading,
// whatever a rotation renames or removes meanwhile.

#include <string>
#include <string_view>
#include <vector>

#include "logformats/processor_lines.h"
#include "scan/history_scan.h"

namespace varnex {

struct HistoryFiles {
  std::vector<HistoryFile> files;  // oldest first; the live log last
  std::vector<std::string> notes;  // one line for each file left out
};

// The history of the log named log_name (as configured): with rotated, its predecessors too.
// IoError (naming the log as resolved) when the live log cannot be opened.
HistoryFiles GatherHistory(std::string_view log_name, bool rotated, const ProcessorFormat& format);

// The format of the newest predecessor that holds anything, for a live log that is empty (just
// rotated); none when there is none.
std::optional<LogFormat> FormatOfNewestPredecessor(std::string_view log_name);

}  // namespace varnex
