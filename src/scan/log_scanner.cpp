#include "scan/log_scanner.h"

#include <sched.h>

#include <algorithm>

#include "logformats/scan_lines.h"
#include "files/text_file.h"

namespace varnex {
namespace {

using scan_lines::SessionSteps;

// Below this many bytes two threads gain nothing over the scan in order (measured on a board's
// log: at 2 MiB they take as long, at 4 MiB a fifth less; fifteen threads gain from 1 MiB on,
// but well under a millisecond there).
constexpr std::uint64_t kChunkedFrom = 4u << 20;
// Chunks small enough that every thread gets several (one slow thread holds up less of the
// fold) and the calling thread hears of progress often; large enough that their edges cost
// nothing. On a 1 GiB log chunks of 4 MiB scanned fastest (1 MiB and 16 MiB took 5 to 7 %
// longer, 64 MiB 60 %).
constexpr std::uint64_t kMinChunk = 256u << 10, kMaxChunk = 4u << 20;
constexpr unsigned kChunksPerThread = 8;

unsigned AvailableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
}

}  // namespace

void ClearCounters(RunTotals& totals, SessionCounters& session) {
  totals = RunTotals{};
  session = SessionCounters{};
}

// The end of the file closes an open session too. (A START TIME line as the very last line
// opens a session of no lines: reading on would give only the empty line, which counts
// nothing.)
void ScanInOrder(TextFileReader& log, RunTotals& totals, SessionCounters& session, AreaTable& areas,
                 ScanSink& sink) {
  SessionSteps<AreaTable> steps{{totals, session, areas, sink}, false};
  log.ForEachLine([&steps](std::string_view line) __attribute__((always_inline)) { steps.Line(line); },
                  [&sink] { sink.BetweenBlocks(); });
  if (steps.in_session) steps.scan.Close();
}

ScanPlan PlanScan(std::uint64_t bytes) {
  ScanPlan plan;
  const unsigned cores = std::min(AvailableCores(), kMaxScanThreads);
  if (cores < 2 || bytes < kChunkedFrom) return plan;
  plan.threads = cores;
  plan.chunk_bytes = std::clamp<std::uint64_t>(bytes / (cores * kChunksPerThread), kMinChunk, kMaxChunk);
  return plan;
}

void ScanLogWith(const ScanPlan& plan, TextFileReader& log, RunTotals& totals, SessionCounters& session,
                 AreaTable& areas, ScanSink& sink) {
  // AtEnd reads the first block, so a failure to read the log comes before the sink hears of
  // the scan.
  const bool empty = log.AtEnd();
  sink.ScanStarts();
  if (plan.threads > 0 && !empty)
    ScanInChunks(plan, log, totals, session, areas, sink);
  else
    ScanInOrder(log, totals, session, areas, sink);
}

ScanPlan PlanScanOf(TextFileReader& log) {
  std::uint64_t left = 0;
  if (!log.AtEnd()) {
    const std::optional<std::uint64_t> size = log.source().Size();
    if (size && *size > log.LineOffset()) left = *size - log.LineOffset();
  }
  return PlanScan(left);
}

void ScanLog(TextFileReader& log, RunTotals& totals, SessionCounters& session, AreaTable& areas,
             ScanSink& sink) {
  ScanLogWith(PlanScanOf(log), log, totals, session, areas, sink);
}

}  // namespace varnex
