#pragma once
// The scan of a log, whatever its format, into the run's figures: the format's reader over
// every line, in order, or in chunks on every core for a large log.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "figures/area_table.h"
#include "figures/run_figures.h"
#include "figures/session_calendar.h"
#include "files/text_file.h"
#include "logformats/processor_lines.h"
#include "logformats/scan_sink.h"

namespace varnex {

// How a scan is spread over threads.
struct ScanPlan {
  unsigned threads = 0;             // 0: the whole log in order on the calling thread
  std::uint64_t chunk_bytes = 0;    // the bytes each chunk starts from (at least 1)
  std::size_t block_size = TextFileReader::kBlockSize;  // what each thread's reader reads at once
  // The most chunk summaries waiting for the fold at once (from one to four per thread); 0:
  // four per thread.
  std::size_t summaries = 0;
};

inline constexpr unsigned kMaxScanThreads = 16;

// The most bytes of malformed counts a chunk of the chunked scan holds until its turn to be
// passed on comes; a chunk with more is scanned again in order by the calling thread, so that
// a log full of them cannot fill the memory.
inline constexpr std::size_t kMaxHeldMessageBytes = 64 * 1024;

// About the most memory the area counts of the chunk summaries waiting for the fold take: a
// list of many areas leaves fewer summaries waiting (never fewer than one per thread).
inline constexpr std::size_t kMaxSummaryAreaBytes = 16u << 20;

// The plan ScanLog takes for a log of this many bytes still to read: a thread for each core
// the process may run on (at most kMaxScanThreads), none for a log too small to gain by them.
ScanPlan PlanScan(std::uint64_t bytes);
// The plan for what the log has still to read from where it stands (none for a log that can
// only be read in order, a gzip log's text).
ScanPlan PlanScanOf(TextFileReader& log);

// Reads the log from where it stands to its end with the format's reader, adding to totals and
// to the areas of the table (which holds the areas file's areas; for a processor's list the
// areas the log names and the list lacks are appended while the table has room, and those past
// its bound counted in AreaTable::more). The sessions' dates become the
// totals' dates by the format's rule (yearless dates placed by today's date). A malformed
// count goes to the sink (once for each test of the line that needs it) and adds nothing. A
// large log is cut into chunks of whole lines that threads scan at once; the results, the
// sink's calls and their order are those of the scan in order, and the sink hears from the
// calling thread only. A log that grows while it is scanned is read as far as it reached when
// the scan began.
void ScanLogWith(const ScanPlan& plan, const ProcessorFormat& format, const ProcessorSettings& settings,
                 TextFileReader& log, RunTotals& totals, AreaTable& areas, ScanSink& sink);

// One log read from several files, oldest first, as if they were joined end to end: the
// reader's state carries from file to file, and a code 26 that ends the log (Sorrel's) ends
// them all.
// The figures add to start; the sink hears that the scan starts once, before the first file's
// first line.
class LogScan {
 public:
  LogScan(const ProcessorFormat& format, const ProcessorSettings& settings, AreaTable& areas, ScanSink& sink,
          const RunTotals& start = {}, bool keep_calendar = false);
  ~LogScan();
  LogScan(const LogScan&) = delete;
  LogScan& operator=(const LogScan&) = delete;
  // The file's lines from where it stands, with the plan; false once the log has ended.
  bool Read(const ScanPlan& plan, TextFileReader& log);
  // The reader as it stands (at the end of the files read so far), and the sessions so far.
  std::unique_ptr<ProcessorLines> ReaderState() const;
  std::int64_t SessionsSoFar() const;
  // The totals as shown, the area counts added to the table, and, when it was kept, every
  // session's date in order.
  void Finish(RunTotals& totals, SessionCalendar* calendar = nullptr);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The run's scan: the plan for what the log has still to read, into the run's figures, which
// then name the format's processor as their source.
void ScanLog(const ProcessorFormat& format, const ProcessorSettings& settings, TextFileReader& log,
             RunFigures& figures, ScanSink& sink);

}  // namespace varnex
