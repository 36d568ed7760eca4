// The log scan on several threads. The log is cut into chunks of whole lines; each chunk is
// scanned on its own into a summary, and the calling thread folds the summaries from left to
// right into exactly what the scan in order gives.
//
// The only state that runs across lines is whether a session is open. A chunk does not know
// it at its start, so the lines up to and including its first START TIME or STOP TIME line
// (its lead) are scanned as session lines and kept apart: they count only when the chunk
// before ends inside a session. After that line both possible starting states agree (inside a
// session after START TIME, outside after STOP TIME), and the rest of the chunk is scanned
// once. Counts add in 32-bit wrap-around arithmetic, which does not depend on the order of the
// additions, so the fold is exact. Malformed counts are held per chunk and passed on in order.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "scan/chunk_pool.h"
#include "logformats/scan_lines.h"
#include "files/byte_source.h"
#include "files/io_error.h"
#include "files/text_file.h"

namespace varnex {
namespace {

using namespace scan_lines;
using chunks::Abandoned;
using chunks::ChunkScan;
using chunks::HeldMessages;

enum class FirstKey { kNone, kStart, kStop };

struct ChunkSummary {
  explicit ChunkSummary(const TagIndex& index) : lead_areas(index), areas(index) {}

  bool redo = false;        // the chunk could not be summed up: the fold scans it in order
  bool ended_file = false;  // a code 26 ended the log inside the chunk
  HeldMessages messages;

  // The lead, read as session lines.
  RunTotals lead_totals;  // only netmail counts here
  SessionCounters lead_session;
  AreaTally lead_areas;
  std::size_t lead_messages = 0;
  FirstKey first = FirstKey::kNone;
  Text255 start_date;  // of the first key line, when it is a START TIME line

  // The rest, scanned from the state the first key line leaves, with counters of its own.
  RunTotals totals;  // sessions opened and closed on the rest, and their dates
  SessionCounters session;
  AreaTally areas;
  bool opened = false, closed_first = false, in_session = false;

  void Reset() {
    redo = ended_file = false;
    messages.Clear();
    lead_totals = RunTotals{};
    lead_session = SessionCounters{};
    lead_areas.Clear();
    lead_messages = 0;
    first = FirstKey::kNone;
    start_date = std::string_view();
    totals = RunTotals{};
    session = SessionCounters{};
    areas.Clear();
    opened = closed_first = in_session = false;
  }
};

template <typename G>
void ScanChunk(TextFileReader& reader, ChunkSummary& c, G&& between_blocks) {
  SessionScan<AreaTally> lead{c.lead_totals, c.lead_session, c.lead_areas, c.messages};
  SessionSteps<AreaTally> rest{{c.totals, c.session, c.areas, c.messages}, false};
  bool in_lead = true;
  reader.ForEachLine([&](std::string_view line) __attribute__((always_inline)) {
    if (!in_lead) [[likely]] {
      rest.Line(line);
      return;
    }
    lead.Line(line);
    if (KeyEquals(line, kStopTime)) {
      c.first = FirstKey::kStop;
    } else if (KeyEquals(line, kStartTime)) {
      c.first = FirstKey::kStart;
      c.start_date = SessionScan<AreaTally>::Date(line);
      rest.in_session = true;
    } else {
      return;
    }
    in_lead = false;
    c.lead_messages = c.messages.count();
  }, between_blocks);
  if (in_lead) c.lead_messages = c.messages.count();
  c.opened = rest.opened;
  c.closed_first = rest.closed_first;
  c.in_session = rest.in_session;
  c.ended_file = reader.MetEndMark();
  c.redo = c.messages.overflowed();
}

void AddSession(SessionCounters& to, const SessionCounters& more) {
  to.tossed = WrapAdd(to.tossed, more.tossed);
  to.extracted = WrapAdd(to.extracted, more.extracted);
  to.duplicates = WrapAdd(to.duplicates, more.duplicates);
}

// The scan's state as the fold carries it from chunk to chunk.
struct Fold {
  RunTotals& totals;
  SessionCounters& session;
  AreaTable& areas;
  ScanSink& sink;
  bool in_session = false;

  // Whether the summary gives exactly what the scan in order would. It does not only when
  // the run's session count would pass 1 at a later session of the chunk than its first, which
  // would set first_date to that session's date (2^32 sessions on, or with a count that did
  // not start at 0).
  bool Exact(const ChunkSummary& c) const {
    if (c.redo) return false;
    const auto sessions = static_cast<std::uint32_t>(c.totals.sessions);
    const std::uint32_t before =
        static_cast<std::uint32_t>(totals.sessions) + (c.first == FirstKey::kStart && !in_session ? 1u : 0u);
    return sessions == 0 || before == 0 || (1u - before) - 1u >= sessions;
  }

  // Adds the chunk; true when it ended the log.
  bool Add(const ChunkSummary& c) {
    if (in_session) {
      AddSession(session, c.lead_session);
      totals.netmail = WrapAdd(totals.netmail, c.lead_totals.netmail);
      areas.AddCounts(c.lead_areas.counts());
      c.messages.PassOn(0, c.lead_messages, sink);
    }
    if (c.first == FirstKey::kNone) return c.ended_file;
    if (c.first == FirstKey::kStop) {
      if (in_session) CloseSession(totals, session);
    } else if (!in_session) {
      OpenSession(totals, session, c.start_date.view());
    }

    if (c.closed_first) CloseSession(totals, session);
    CloseSession(totals, SessionCounters{c.totals.tossed, c.totals.extracted, c.totals.duplicates});
    totals.netmail = WrapAdd(totals.netmail, c.totals.netmail);
    if (c.totals.sessions != 0) {
      if (totals.sessions == 0) totals.first_date = c.totals.first_date;
      totals.sessions = WrapAdd(totals.sessions, c.totals.sessions);
      totals.last_date = c.totals.last_date;
    }
    areas.AddCounts(c.areas.counts());
    c.messages.PassOn(c.lead_messages, c.messages.count(), sink);
    if (c.opened) {
      session = c.session;
    } else {
      AddSession(session, c.session);
    }
    in_session = c.in_session;
    return c.ended_file;
  }

  // The chunk scanned in order with the run's own state; true when it ended the log.
  bool AddInOrder(TextFileReader& chunk) {
    SessionSteps<AreaTable> steps{{totals, session, areas, sink}, in_session};
    chunk.ForEachLine([&steps](std::string_view line) { steps.Line(line); }, [this] { sink.BetweenBlocks(); });
    in_session = steps.in_session;
    return chunk.MetEndMark();
  }
};

}  // namespace

void ScanInChunks(const ScanPlan& plan, TextFileReader& log, RunTotals& totals, SessionCounters& session,
                  AreaTable& areas, ScanSink& sink) {
  const std::uint64_t begin = log.LineOffset();
  const std::optional<std::uint64_t> size = log.source().Size();
  if (!size || *size <= begin) return ScanInOrder(log, totals, session, areas, sink);

  Fold fold{totals, session, areas, sink};
  {
    const TagIndex& index = areas.index();
    const auto scan_chunk = [](TextFileReader& reader, ChunkSummary& summary, std::uint64_t, std::uint64_t,
                               const auto& give_up) { ScanChunk(reader, summary, give_up); };
    ChunkScan<ChunkSummary, decltype(scan_chunk)> scan(plan, log, begin, *size, false,
                                                      [&index] { return ChunkSummary(index); }, scan_chunk);
    if (!scan.started()) return ScanInOrder(log, totals, session, areas, sink);
    const auto between_blocks = [&sink] { sink.BetweenBlocks(); };
    for (std::uint64_t i = 0; i < scan.chunks(); ++i) {
      const ChunkSummary& summary = scan.SummaryOf(i, between_blocks);
      bool ended;
      if (fold.Exact(summary)) {
        ended = fold.Add(summary);
      } else {
        std::uint64_t from, to;
        scan.Bounds(i, from, to, between_blocks);
        ByteRange range(log.source());
        range.Set(from, to);
        TextFileReader chunk(range, log.name(), plan.block_size, LineEnds::kCr);
        ended = fold.AddInOrder(chunk);
      }
      scan.Release(i);
      sink.BetweenBlocks();
      if (ended) break;
    }
  }
  if (fold.in_session) CloseSession(totals, session);
  log.SkipToEnd();
}

}  // namespace varnex
