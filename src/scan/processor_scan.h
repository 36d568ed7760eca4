#pragma once
// The scan of a log of a processor other than Sorrel: the format's reader over every line,
// into the run's totals and the area table (which holds the processor's list, DefineAreas).

#include "figures/area_table.h"
#include "scan/log_scanner.h"
#include "logformats/processor_lines.h"
#include "files/text_file.h"

namespace varnex {

// Reads the log from where it stands to its end, as ScanLog does for Sorrel's log (chunks on
// every core for a large log, the same figures and sink calls as the scan in order). The
// sessions' dates become mm/dd/yyyy texts in totals (yearless dates placed by today's date).
void ScanProcessorLog(const ProcessorFormat& format, const ProcessorSettings& settings, TextFileReader& log,
                      RunTotals& totals, AreaTable& areas, ScanSink& sink);
void ScanProcessorLogWith(const ScanPlan& plan, const ProcessorFormat& format, const ProcessorSettings& settings,
                          TextFileReader& log, RunTotals& totals, AreaTable& areas, ScanSink& sink);

}  // namespace varnex
