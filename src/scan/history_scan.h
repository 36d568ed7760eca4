#pragma once
// The run's history: the log, or the log and its rotated predecessors, read as one log, and
// what the period shows (every day's figures, each area's last day and duplicates). The files
// are read twice: once as the run's scan reads them (every core, the sessions' dates kept in
// order, which places every yearless date once the whole history is known), then in order,
// each run of figure lines given to the day of its session.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "figures/run_figures.h"
#include "files/text_file.h"
#include "logformats/processor_lines.h"
#include "logformats/scan_sink.h"

namespace varnex {

// One file of the history, oldest first: its name as resolved, and how to open a reader of
// its text (each reading makes its own, of the same bytes).
struct HistoryFile {
  std::string name;
  std::function<std::unique_ptr<TextFileReader>()> open;
};

struct HistoryRequest {
  std::optional<std::int32_t> period_days;  // /Ln: today and the n - 1 days before it
  DayNumber today = -1;
};

// Fills figures (source, totals, areas, history) from the files. With a period, every figure
// of the totals and the areas counts the period only: a session is in it when its date is,
// and the figure lines of its run count with it (the lines after its marker when markers open
// runs, the lines before it when they close them); lines of no session and sessions of no
// readable date are left out. Without one, the totals and areas are the whole history's.
void ScanHistory(const ProcessorFormat& format, const ProcessorSettings& settings,
                 const std::vector<HistoryFile>& files, const HistoryRequest& request, RunFigures& figures,
                 ScanSink& sink);

}  // namespace varnex
