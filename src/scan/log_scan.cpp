// The scan of a log in order or in chunks. A format's reader may carry state from line to
// line (whether a Sorrel session is open, the process a MUTIL Results line belongs to, whether
// Squish is tossing). A chunk does not know that state at its start, so it is scanned from its
// first line that Synchronizes on: the lines up to and including that one (its lead) are left
// to the fold, which reads them again, in order, with the reader that has read everything
// before. After that line the state is the same whatever it was, and the chunk's reader goes on
// from there into a summary of its own; the fold adds the summary and takes the chunk's reader
// as it was at the chunk's end. Counts add in 32-bit wrap-around arithmetic, dates and new
// areas join end to end, so the fold gives exactly what the scan in order gives; the one place
// that knows how chunks meet is the fold below.

#include "scan/log_scan.h"

#include <sched.h>

#include <algorithm>

#include <memory>
#include <span>
#include <vector>
#include <optional>

#include "scan/chunk_pool.h"
#include "figures/area_counts.h"
#include "files/byte_source.h"
#include "text/dates.h"

namespace varnex {
namespace {

using chunks::ChunkScan;
using chunks::HeldMessages;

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

// The reader's figures into totals and area counts; malformed counts to a sink.
class TallyOutput final : public ProcessorOutput {
 public:
  TallyOutput(AreaCounts& areas, ScanSink& sink) : sink_(&sink) { area_counts = &areas; }
  void MalformedCount(std::string_view word) override { sink_->MalformedCount(word); }

 private:
  ScanSink* sink_;
};

// A chunk's lead as read from one of the reader's LeadStates.
struct LeadReading {
  explicit LeadReading(const AreaMatch& match) : areas(match, TallyScope::kPart) {}
  LogFigures totals;
  AreaCounts areas;
  HeldMessages messages;
  std::unique_ptr<ProcessorLines> reader;  // from the state, as it stands after the lead
};

struct ChunkSummary {
  ChunkSummary(const AreaMatch& match, std::size_t lead_states) : areas(match, TallyScope::kPart) {
    for (std::size_t i = 0; i < lead_states; ++i) leads.emplace_back(match);
  }

  bool redo = false;        // the fold scans the whole chunk in order (its messages or areas overflowed)
  bool ended_file = false;  // a code 26 ended the log after the lead
  bool synchronized = false;
  bool leads_read = false;     // the lead was read from each of the lead states
  std::uint64_t lead_end = 0;  // where the line after the lead begins in the log
  HeldMessages messages;       // of the lines after the lead
  AreaCounts areas;
  LogFigures totals;
  std::unique_ptr<ProcessorLines> reader;  // as it stands after the chunk's last line
  std::vector<LeadReading> leads;          // one for each of the reader's LeadStates

  void Reset() {
    redo = ended_file = synchronized = leads_read = false;
    lead_end = 0;
    messages.Clear();
    areas.Clear();
    totals = LogFigures{};
    reader.reset();
    for (LeadReading& lead : leads) {
      lead.totals = LogFigures{};
      lead.areas.Clear();
      lead.messages.Clear();
      lead.reader.reset();
    }
  }
};

// The state of the scan as the fold carries it.
struct Fold {
  Fold(const ProcessorFormat& format, const ProcessorSettings& settings, const AreaMatch& match, ScanSink& sink)
      : reader(format.make_reader(settings)), areas(match), out(areas, sink), sink(sink) {}

  std::unique_ptr<ProcessorLines> reader;
  AreaCounts areas;
  TallyOutput out;
  ScanSink& sink;

  // The lines of the reader, in order (none when it has no bytes); true when a code 26 ended
  // the log there.
  bool Read(TextFileReader& lines) {
    if (!lines.AtEnd()) reader->ReadAll(lines, out, [this] { sink.BetweenBlocks(); });
    return lines.MetEndMark();
  }

  void Append(const LogFigures& totals, const AreaCounts& counts, const HeldMessages& messages) {
    out.totals.Append(totals);
    areas.Append(counts);
    messages.PassOn(0, messages.count(), sink);
  }

  // The chunk after its lead, once the fold has read the lead: its summary, or its lines read
  // in order when the summary cannot give what they give (AppendsExactly); true when a code 26
  // ended the log there.
  bool AddRest(const ChunkSummary& c, ByteRange& range, TextFileReader& part, std::uint64_t to) {
    if (!out.totals.AppendsExactly(c.totals)) {
      range.Set(c.lead_end, to);
      part.Restart();
      return Read(part);
    }
    Append(c.totals, c.areas, c.messages);
    reader = c.reader->Clone();
    return c.ended_file;
  }
};

void ScanChunk(TextFileReader& reader, ChunkSummary& c, std::uint64_t from, const ProcessorLines& prototype,
               std::span<const std::unique_ptr<ProcessorLines>> lead_states, bool keep_calendar,
               const std::function<void()>& between_blocks) {
  if (reader.AtEnd()) return;  // no lines: the fold's reading finds what the bytes hold
  TallyOutput out(c.areas, c.messages);
  out.keeps_calendar = keep_calendar;
  std::vector<std::unique_ptr<TallyOutput>> lead_outs;
  std::vector<ProcessorLines::LeadReader> leads;
  for (std::size_t i = 0; i < c.leads.size(); ++i) {
    lead_outs.push_back(std::make_unique<TallyOutput>(c.leads[i].areas, c.leads[i].messages));
    lead_outs.back()->keeps_calendar = keep_calendar;
    leads.push_back({lead_states[i]->Clone(), lead_outs.back().get()});
  }
  c.reader = prototype.ReadChunk(reader, from, out, leads, c.lead_end, between_blocks);
  c.synchronized = c.reader != nullptr;
  c.totals = out.totals;
  c.ended_file = reader.MetEndMark();
  c.redo = c.messages.overflowed() || c.areas.overflowed();
  c.leads_read = !c.leads.empty();
  for (std::size_t i = 0; i < c.leads.size(); ++i) {
    c.leads[i].totals = lead_outs[i]->totals;
    c.leads[i].reader = std::move(leads[i].reader);
    c.redo |= c.leads[i].messages.overflowed() || c.leads[i].areas.overflowed();
  }
}

// The chunk's lead read from the state the fold's reader stands in, when the chunk read it so.
const LeadReading* LeadFrom(const ChunkSummary& c, std::span<const std::unique_ptr<ProcessorLines>> lead_states,
                            const ProcessorLines& reader) {
  if (c.redo || !c.leads_read) return nullptr;
  for (std::size_t i = 0; i < c.leads.size(); ++i)
    if (lead_states[i]->SameState(reader)) return &c.leads[i];
  return nullptr;
}

// True when a code 26 ended the log in it.
bool ScanInChunks(const ScanPlan& plan, TextFileReader& log, const AreaMatch& match, Fold& fold) {
  const std::uint64_t begin = log.LineOffset();
  const std::optional<std::uint64_t> size = log.source().Size();
  if (!size || *size <= begin) return fold.Read(log);
  // The threads' readers begin from this one (the fold's reader changes as it goes).
  const std::unique_ptr<ProcessorLines> start = fold.reader->Fresh();
  const ProcessorLines& prototype = *start;
  const std::vector<std::unique_ptr<ProcessorLines>> lead_states = prototype.LeadStates();
  const bool keep_calendar = fold.out.keeps_calendar;
  const auto scan_chunk = [&prototype, &lead_states, keep_calendar](TextFileReader& reader, ChunkSummary& summary,
                                                                    std::uint64_t, std::uint64_t from,
                                                                    const auto& give_up) {
    ScanChunk(reader, summary, from, prototype, lead_states, keep_calendar, give_up);
  };
  // As many summaries waiting as their area counts leave room for.
  ScanPlan chunked = plan;
  const std::size_t each = match.PartBytes() * (1 + lead_states.size());
  chunked.summaries = std::max<std::size_t>(1, kMaxSummaryAreaBytes / each);
  ChunkScan<ChunkSummary, decltype(scan_chunk)> scan(chunked, log, begin, *size, log.line_ends(),
                                                     [&] { return ChunkSummary(match, lead_states.size()); }, scan_chunk);
  if (!scan.started()) return fold.Read(log);
  bool ended = false;
  ByteRange range(log.source());
  TextFileReader part(range, log.name(), plan.block_size, log.line_ends());
  part.EndAtCode26(log.ends_at_code_26());
  const auto between_blocks = [&fold] { fold.sink.BetweenBlocks(); };
  for (std::uint64_t i = 0; i < scan.chunks(); ++i) {
    const ChunkSummary& c = scan.SummaryOf(i, between_blocks);
    std::uint64_t from, to;
    scan.Bounds(i, from, to, between_blocks);
    const LeadReading* lead = LeadFrom(c, lead_states, *fold.reader);
    if (lead != nullptr && fold.out.totals.AppendsExactly(lead->totals)) {
      // The lead as the chunk read it from the fold's state, then the rest as below.
      fold.Append(lead->totals, lead->areas, lead->messages);
      fold.reader = lead->reader->Clone();
      ended = c.synchronized ? fold.AddRest(c, range, part, to) : c.ended_file;
    } else {
      const bool summed_up = !c.redo && c.synchronized;
      range.Set(from, summed_up ? c.lead_end : to);
      part.Restart();
      ended = fold.Read(part);
      if (!ended && summed_up) ended = fold.AddRest(c, range, part, to);
    }
    scan.Release(i);
    fold.sink.BetweenBlocks();
    if (ended) break;
  }
  log.SkipToEnd();
  return ended;
}

}  // namespace

struct LogScan::State {
  State(const ProcessorFormat& format, const ProcessorSettings& settings, AreaTable& table, ScanSink& sink)
      : format(format), areas(table), match(format.area_matching, table), fold(format, settings, match, sink) {}
  const ProcessorFormat& format;
  AreaTable& areas;
  const AreaMatch match;
  Fold fold;
  bool started = false, ended = false;
};

LogScan::LogScan(const ProcessorFormat& format, const ProcessorSettings& settings, AreaTable& areas, ScanSink& sink,
                 const RunTotals& start, bool keep_calendar)
    : state_(std::make_unique<State>(format, settings, areas, sink)) {
  state_->fold.out.totals = FiguresFrom(start);
  state_->fold.out.keeps_calendar = keep_calendar;
}

LogScan::~LogScan() = default;

bool LogScan::Read(const ScanPlan& plan, TextFileReader& log) {
  State& s = *state_;
  if (s.ended) return false;
  // A code 26 ends the log only where the format says so (Sorrel's); in the others' it is
  // text, perhaps of a subject someone wrote, and the figures after it count.
  log.EndAtCode26(s.format.ends_at_code_26);
  const bool empty = log.AtEnd();  // reads the first block: a failure comes before ScanStarts
  if (!s.started) {
    s.fold.sink.ScanStarts();
    s.started = true;
  }
  s.ended = plan.threads > 0 && !empty ? ScanInChunks(plan, log, s.match, s.fold) : s.fold.Read(log);
  return !s.ended;
}

std::unique_ptr<ProcessorLines> LogScan::ReaderState() const { return state_->fold.reader->Clone(); }

std::int64_t LogScan::SessionsSoFar() const { return state_->fold.out.totals.calendar.sessions(); }

void LogScan::Finish(RunTotals& totals, SessionCalendar* calendar) {
  State& s = *state_;
  std::int16_t year = 0, month = 0, day = 0;
  TodayDate(year, month, day);
  totals = ShownTotals(s.fold.out.totals, s.format.dates,
                       CalendarDay{year, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)});
  s.fold.areas.ApplyTo(s.areas);
  if (calendar != nullptr) *calendar = std::move(s.fold.out.totals.calendar);
}

void ScanLogWith(const ScanPlan& plan, const ProcessorFormat& format, const ProcessorSettings& settings,
                 TextFileReader& log, RunTotals& totals, AreaTable& areas, ScanSink& sink) {
  LogScan scan(format, settings, areas, sink, totals);
  scan.Read(plan, log);
  scan.Finish(totals);
}

ScanPlan PlanScan(std::uint64_t bytes) {
  ScanPlan plan;
  const unsigned cores = std::min(AvailableCores(), kMaxScanThreads);
  if (cores < 2 || bytes < kChunkedFrom) return plan;
  plan.threads = cores;
  plan.chunk_bytes = std::clamp<std::uint64_t>(bytes / (cores * kChunksPerThread), kMinChunk, kMaxChunk);
  return plan;
}

ScanPlan PlanScanOf(TextFileReader& log) {
  std::uint64_t left = 0;
  if (!log.AtEnd()) {
    const std::optional<std::uint64_t> size = log.source().Size();
    if (size && *size > log.LineOffset()) left = *size - log.LineOffset();
  }
  return PlanScan(left);
}

void ScanLog(const ProcessorFormat& format, const ProcessorSettings& settings, TextFileReader& log,
             RunFigures& figures, ScanSink& sink) {
  figures.source.processor = format.name;
  figures.source.message_base = format.message_base;
  ScanLogWith(PlanScanOf(log), format, settings, log, figures.totals, figures.areas, sink);
}

}  // namespace varnex
