// The scan of a processor's log, in order or in chunks. A processor's reader may carry state
// from line to line (the process a MUTIL Results line belongs to, whether Squish is tossing).
// A chunk does not know that state at its start, so it is scanned from its first line that
// Synchronizes on: the lines up to and including that one (its lead) are left to the fold,
// which reads them again, in order, with the reader that has read everything before. After
// that line the state is the same whatever it was, and the chunk's reader goes on from there
// into a summary of its own; the fold adds the summary and takes the chunk's reader as it was
// at the chunk's end. Counts add in 32-bit wrap-around arithmetic, dates and new areas join
// end to end, so the fold gives exactly what the scan in order gives.

#include "scan/processor_scan.h"

#include <memory>
#include <optional>

#include "scan/chunk_pool.h"
#include "figures/processor_areas.h"
#include "files/byte_source.h"
#include "text/dates.h"

namespace varnex {
namespace {

using chunks::ChunkScan;
using chunks::HeldMessages;

// The reader's figures into totals and an area tally; malformed counts to a sink.
class TallyOutput final : public ProcessorOutput {
 public:
  TallyOutput(ProcessorAreaTally& areas, ScanSink& sink) : areas_(areas), sink_(&sink) {}
  void AddArea(std::string_view tag, std::int32_t count) override { areas_.Add(tag, count); }
  void MalformedCount(std::string_view word) override { sink_->MalformedCount(word); }

 private:
  ProcessorAreaTally& areas_;
  ScanSink* sink_;
};

// What a synchronizing line gives is read again by the fold: the chunk's reader takes only
// its state from it.
class DiscardingOutput final : public ProcessorOutput {
 public:
  void AddArea(std::string_view, std::int32_t) override {}
  void MalformedCount(std::string_view) override {}
};

struct ProcessorChunk {
  explicit ProcessorChunk(const ProcessorAreaIndex& index) : areas(index) {}

  bool redo = false;        // the fold scans the whole chunk in order
  bool ended_file = false;  // a code 26 ended the log after the lead
  bool synchronized = false;
  std::uint64_t lead_end = 0;  // where the line after the lead begins in the log
  HeldMessages messages;       // of the lines after the lead
  ProcessorAreaTally areas;
  ProcessorTotals totals;
  std::unique_ptr<ProcessorLines> reader;  // as it stands after the chunk's last line

  void Reset() {
    redo = ended_file = synchronized = false;
    lead_end = 0;
    messages.Clear();
    areas.Clear();
    totals = ProcessorTotals{};
    reader.reset();
  }
};

// The state of the scan as the fold carries it.
struct ProcessorFold {
  ProcessorFold(const ProcessorFormat& format, const ProcessorSettings& settings, const ProcessorAreaIndex& index,
                ScanSink& sink)
      : reader(format.make_reader(settings)), areas(index), out(areas, sink), sink(sink) {}

  std::unique_ptr<ProcessorLines> reader;
  ProcessorAreaTally areas;
  TallyOutput out;
  ScanSink& sink;

  // The lines of the reader, in order (none when it has no bytes); true when a code 26 ended
  // the log there.
  bool Read(TextFileReader& lines) {
    if (!lines.AtEnd())
      lines.ForEachLine([this](std::string_view line) { reader->Line(line, out); }, [this] { sink.BetweenBlocks(); });
    return lines.MetEndMark();
  }
};

void ScanChunk(TextFileReader& reader, ProcessorChunk& c, std::uint64_t from, const ProcessorLines& prototype,
               const auto& between_blocks) {
  if (reader.AtEnd()) return;  // no lines: the fold's reading finds what the bytes hold
  TallyOutput out(c.areas, c.messages);
  std::unique_ptr<ProcessorLines> lines;
  reader.ForEachLine([&](std::string_view line) {
    if (lines) [[likely]] {
      lines->Line(line, out);
      return;
    }
    if (!prototype.Synchronizes(line)) return;
    c.synchronized = true;
    c.lead_end = from + reader.LineOffset();
    lines = prototype.Fresh();
    DiscardingOutput discarded;
    lines->Line(line, discarded);
  }, between_blocks);
  c.totals = out.totals;
  c.ended_file = reader.MetEndMark();
  c.reader = std::move(lines);
  c.redo = c.messages.overflowed();
}

void AddTotals(const ProcessorTotals& from, RunTotals& totals) {
  totals.sessions = WrapAdd(totals.sessions, from.sessions);
  totals.tossed = WrapAdd(totals.tossed, from.tossed);
  totals.netmail = WrapAdd(totals.netmail, from.netmail);
  totals.extracted = WrapAdd(totals.extracted, from.extracted);
  totals.duplicates = WrapAdd(totals.duplicates, from.duplicates);
  std::int16_t year = 0, month = 0, day = 0;
  TodayDate(year, month, day);
  std::string first, last;
  from.dates.Resolve(CalendarDay{year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)}, first,
                     last);
  totals.first_date = first;
  totals.last_date = last;
}

void ScanInChunks(const ScanPlan& plan, TextFileReader& log, const ProcessorAreaIndex& index, ProcessorFold& fold) {
  const std::uint64_t begin = log.LineOffset();
  const std::optional<std::uint64_t> size = log.source().Size();
  if (!size || *size <= begin) {
    fold.Read(log);
    return;
  }
  // The threads' readers begin from this one (the fold's reader changes as it goes).
  const std::unique_ptr<ProcessorLines> start = fold.reader->Fresh();
  const ProcessorLines& prototype = *start;
  const auto scan_chunk = [&prototype](TextFileReader& reader, ProcessorChunk& summary, std::uint64_t,
                                       std::uint64_t from, const auto& give_up) {
    ScanChunk(reader, summary, from, prototype, give_up);
  };
  const bool any_end = log.line_ends() == LineEnds::kAny;
  ChunkScan<ProcessorChunk, decltype(scan_chunk)> scan(plan, log, begin, *size, any_end,
                                                       [&index] { return ProcessorChunk(index); }, scan_chunk);
  if (!scan.started()) {
    fold.Read(log);
    return;
  }
  ByteRange range(log.source());
  TextFileReader part(range, log.name(), plan.block_size, log.line_ends());
  const auto between_blocks = [&fold] { fold.sink.BetweenBlocks(); };
  for (std::uint64_t i = 0; i < scan.chunks(); ++i) {
    const ProcessorChunk& c = scan.SummaryOf(i, between_blocks);
    std::uint64_t from, to;
    scan.Bounds(i, from, to, between_blocks);
    range.Set(from, c.redo || !c.synchronized ? to : c.lead_end);
    part.Restart();
    bool ended = fold.Read(part);
    if (!ended && !c.redo && c.synchronized) {
      fold.out.totals.Append(c.totals);
      fold.areas.Append(c.areas);
      c.messages.PassOn(0, c.messages.count(), fold.sink);
      fold.reader = c.reader->Clone();
      ended = c.ended_file;
    }
    scan.Release(i);
    fold.sink.BetweenBlocks();
    if (ended) break;
  }
  log.SkipToEnd();
}

}  // namespace

void ScanProcessorLogWith(const ScanPlan& plan, const ProcessorFormat& format, const ProcessorSettings& settings,
                          TextFileReader& log, RunTotals& totals, AreaTable& areas, ScanSink& sink) {
  ProcessorAreaIndex index;
  index.Build(areas.defined_tags());
  ProcessorFold fold(format, settings, index, sink);
  const bool empty = log.AtEnd();  // reads the first block: a failure comes before ScanStarts
  sink.ScanStarts();
  if (plan.threads > 0 && !empty)
    ScanInChunks(plan, log, index, fold);
  else
    fold.Read(log);
  AddTotals(fold.out.totals, totals);
  fold.areas.ApplyTo(areas);
}

void ScanProcessorLog(const ProcessorFormat& format, const ProcessorSettings& settings, TextFileReader& log,
                      RunTotals& totals, AreaTable& areas, ScanSink& sink) {
  ScanProcessorLogWith(PlanScanOf(log), format, settings, log, totals, areas, sink);
}

}  // namespace varnex
