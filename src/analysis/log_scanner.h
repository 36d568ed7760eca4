#pragma once
// The scan of the mail processor's log into sessions and counts.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analysis/area_table.h"
#include "files/text_file.h"
#include "text/bounded_text.h"

namespace varnex {

// What the scan tells its caller besides the counts. The caller presents it (the run shows
// malformed counts on the console in the scan's colour); the scan itself shows nothing.
class ScanSink {
 public:
  virtual ~ScanSink() = default;
  // Once, after the log's first block is read and before its first line is scanned.
  virtual void ScanStarts() {}
  // A count that is no number, as the word stands in the line; it counts as nothing.
  virtual void MalformedCount(std::string_view word) = 0;
  // After each block of the log: where the caller may look for a pending Ctrl-Break.
  virtual void BetweenBlocks() {}
};

struct RunTotals {
  std::int32_t sessions = 0;
  std::int32_t tossed = 0;  // the messages processed
  std::int32_t netmail = 0;
  std::int32_t extracted = 0;
  std::int32_t duplicates = 0;
  Text255 first_date;  // date word of the START TIME line of the first session
  Text255 last_date;   // and of the latest session
};

struct SessionCounters {
  std::int32_t tossed = 0;
  std::int32_t extracted = 0;
  std::int32_t duplicates = 0;
};

void ClearCounters(RunTotals& totals, SessionCounters& session);

// Reads the log from where it stands to its end. A malformed count goes to the sink (once for
// each test of the line that needs it) and adds nothing. A large log is cut into chunks of
// whole lines that threads scan at once; the results, the sink's calls and their order are
// those of the scan in order, and the sink hears from the calling thread only. A log that
// grows while it is scanned is read as far as it reached when the scan began.
void ScanLog(TextFileReader& log, RunTotals& totals, SessionCounters& session, AreaTable& areas,
             ScanSink& sink);

// How a scan is spread over threads.
struct ScanPlan {
  unsigned threads = 0;             // 0: the whole log in order on the calling thread
  std::uint64_t chunk_bytes = 0;    // the bytes each chunk starts from (at least 1)
  std::size_t block_size = TextFileReader::kBlockSize;  // what each thread's reader reads at once
};

inline constexpr unsigned kMaxScanThreads = 16;

// The most bytes of malformed counts a chunk of the chunked scan holds until its turn to be
// passed on comes; a chunk with more is scanned again in order by the calling thread, so that
// a log full of them cannot fill the memory.
inline constexpr std::size_t kMaxHeldMessageBytes = 64 * 1024;

// The plan ScanLog takes for a log of this many bytes still to read: a thread for each core
// the process may run on (at most kMaxScanThreads), none for a log too small to gain by them.
ScanPlan PlanScan(std::uint64_t bytes);
// The plan for what the log has still to read from where it stands (none for a log that can
// only be read in order, a gzip log's text).
ScanPlan PlanScanOf(TextFileReader& log);

// ScanLog with the given plan; with no threads it is the reference the chunked scan must equal.
void ScanLogWith(const ScanPlan& plan, TextFileReader& log, RunTotals& totals, SessionCounters& session,
                 AreaTable& areas, ScanSink& sink);

// Whole days from the first to the latest session's date (0 or more).
std::int32_t ActivityPeriod(const RunTotals& totals);

}  // namespace varnex
