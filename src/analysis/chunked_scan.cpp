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

#include "analysis/scan_lines.h"
#include "files/byte_source.h"
#include "files/io_error.h"
#include "files/text_file.h"

namespace varnex {
namespace {

using namespace scan_lines;

// The malformed counts of one chunk, in order.
class HeldMessages final : public ScanSink {
 public:
  static constexpr std::size_t kMaxBytes = kMaxHeldMessageBytes;

  void MalformedCount(std::string_view word) override {
    if (text_.size() + word.size() > kMaxBytes) {
      overflowed_ = true;
      return;
    }
    text_.append(word);
    ends_.push_back(text_.size());
  }
  std::size_t count() const { return ends_.size(); }
  bool overflowed() const { return overflowed_; }
  // Messages from to to (indexes in order) to the sink.
  void PassOn(std::size_t from, std::size_t to, ScanSink& sink) const {
    for (std::size_t i = from; i < to; ++i) {
      const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
      sink.MalformedCount(std::string_view(text_).substr(begin, ends_[i] - begin));
    }
  }
  void Clear() {
    text_.clear();
    ends_.clear();
    overflowed_ = false;
  }

 private:
  std::string text_;
  std::vector<std::size_t> ends_;
  bool overflowed_ = false;
};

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

// The buffer of the line-start searches, one per thread.
std::vector<char>& SearchBuffer() {
  thread_local std::vector<char> buffer(64 * 1024);
  return buffer;
}

// Thrown inside a thread of the scan when the scan is being given up, to leave its chunk.
struct Abandoned {};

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

// Where the first line starts that begins after the first CR at or after from (one LF right
// after that CR is skipped with it): end when there is no such CR before end, and none when
// there is none before limit (which stops the search early). The first read is small, since
// the CR is mostly near; between reads between_reads() may end the search by throwing.
template <typename G>
std::optional<std::uint64_t> LineStartAfter(ByteSource& source, const std::string& name, std::uint64_t from,
                                            std::uint64_t limit, std::uint64_t end, G&& between_reads) {
  constexpr std::size_t kFirstRead = 4096, kLaterReads = 64 * 1024;
  std::vector<char>& buffer = SearchBuffer();
  for (std::uint64_t at = from, want = kFirstRead; at < end; want = kLaterReads) {
    if (at >= limit) return std::nullopt;
    if (at != from) between_reads();
    const ByteRead got =
        source.ReadAt(at, buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(want, end - at)));
    if (got.error != 0) throw IoError(got.error, name);
    if (got.bytes == 0) break;
    if (const void* cr = std::memchr(buffer.data(), '\r', got.bytes)) {
      const std::size_t in_buffer = static_cast<std::size_t>(static_cast<const char*>(cr) - buffer.data()) + 1;
      if (at + in_buffer - 1 >= limit) return std::nullopt;
      std::uint64_t next = at + in_buffer;
      if (next < end) {
        char after = 0;
        if (in_buffer < got.bytes) {
          after = buffer[in_buffer];
        } else {
          const ByteRead one = source.ReadAt(next, &after, 1);
          if (one.error != 0) throw IoError(one.error, name);
          if (one.bytes == 0) after = 0;
        }
        if (after == '\n') ++next;
      }
      return next;
    }
    at += got.bytes;
  }
  return limit < end ? std::nullopt : std::optional<std::uint64_t>(end);
}

// The chunks and their summaries: chunk i holds the lines that begin from the line start
// after its nominal first byte begin + i * chunk_bytes (chunk 0: from begin) up to that of the
// next chunk. Threads take the next chunk to scan as they get free, at most `window` ahead of
// the fold, so that the summaries waiting take little memory.
class ChunkScan {
 public:
  ChunkScan(const ScanPlan& plan, TextFileReader& log, std::uint64_t begin, std::uint64_t end, const TagIndex& index)
      : plan_(plan),
        source_(log.source()),
        name_(log.name()),
        begin_(begin),
        end_(end),
        chunk_bytes_(std::max<std::uint64_t>(plan.chunk_bytes, 1)),
        chunks_((end - begin + chunk_bytes_ - 1) / chunk_bytes_) {
    const unsigned threads =
        static_cast<unsigned>(std::clamp<std::uint64_t>(plan.threads, 1, std::max<std::uint64_t>(chunks_, 1)));
    const std::size_t window = std::min<std::uint64_t>(4 * threads, std::max<std::uint64_t>(chunks_, 1));
    for (std::size_t i = 0; i < window; ++i) slots_.push_back(std::make_unique<Slot>(index));
    // As many threads as the system gives, up to the plan's; with none the caller scans in
    // order instead.
    for (unsigned t = 0; t < threads; ++t) {
      try {
        threads_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }

  bool started() const { return !threads_.empty(); }
  ~ChunkScan() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    work_.notify_all();
    // A thread in a long chunk or search sees stop_ at its next block and leaves it.
    for (std::thread& t : threads_) t.join();
  }
  ChunkScan(const ChunkScan&) = delete;
  ChunkScan& operator=(const ChunkScan&) = delete;

  std::uint64_t chunks() const { return chunks_; }

  // Waits for chunk i's summary (which must be the next to fold), calling waiting() every few
  // milliseconds meanwhile; valid until Release(i).
  template <typename F>
  const ChunkSummary& Summary(std::uint64_t i, F&& waiting) {
    Slot& slot = *slots_[i % slots_.size()];
    std::unique_lock lock(mutex_);
    while (!slot.done) {
      if (!done_.wait_for(lock, std::chrono::milliseconds(20), [&slot] { return slot.done; })) {
        lock.unlock();
        waiting();
        lock.lock();
      }
    }
    return slot.summary;
  }
  void Release(std::uint64_t i) {
    {
      std::lock_guard lock(mutex_);
      slots_[i % slots_.size()]->done = false;
      folded_ = i + 1;
    }
    work_.notify_one();  // one slot is free: for one thread
  }

  // Chunk i's bytes, from its first line start to the next chunk's. A chunk without a CR
  // from its nominal first byte to the next chunk's holds no line start, and no bytes: the
  // line that runs over it belongs to an earlier chunk. (So a line of many chunks' length is
  // searched through once, not once for every chunk it covers.)
  // between_reads() is called between the reads of a long search.
  template <typename G>
  void Bounds(std::uint64_t i, std::uint64_t& from, std::uint64_t& to, G&& between_reads) {
    const std::uint64_t nominal = begin_ + i * chunk_bytes_, next = nominal + chunk_bytes_;
    const std::optional<std::uint64_t> first =
        i == 0 ? begin_ : LineStartAfter(source_, name_, nominal, next, end_, between_reads);
    if (!first) {
      from = to = nominal;
      return;
    }
    from = *first;
    to = i + 1 == chunks_ ? end_ : *LineStartAfter(source_, name_, next, end_, end_, between_reads);
  }

 private:
  struct Slot {
    explicit Slot(const TagIndex& index) : summary(index) {}
    ChunkSummary summary;
    bool done = false;
  };

  void Work() {
    ByteRange range(source_);
    TextFileReader reader(range, name_, plan_.block_size);
    for (;;) {
      std::uint64_t i;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [this] { return stop_ || next_ >= chunks_ || next_ < folded_ + slots_.size(); });
        if (stop_ || next_ >= chunks_) return;
        i = next_++;
      }
      ChunkSummary& summary = slots_[i % slots_.size()]->summary;
      summary.Reset();
      const auto give_up_when_stopped = [this] {
        if (stop_.load(std::memory_order_relaxed)) throw Abandoned{};
      };
      try {
        std::uint64_t from, to;
        Bounds(i, from, to, give_up_when_stopped);
        range.Set(from, to);
        reader.Restart();
        ScanChunk(reader, summary, give_up_when_stopped);
      } catch (...) {
        // The fold scans the chunk again on the calling thread, where a failure is reported.
        summary.redo = true;
      }
      {
        std::lock_guard lock(mutex_);
        slots_[i % slots_.size()]->done = true;
      }
      done_.notify_one();
    }
  }

  const ScanPlan plan_;
  ByteSource& source_;
  const std::string name_;
  const std::uint64_t begin_, end_, chunk_bytes_, chunks_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::mutex mutex_;
  std::condition_variable work_, done_;
  std::uint64_t next_ = 0, folded_ = 0;
  std::atomic<bool> stop_ = false;  // set under mutex_, also read without it
  std::vector<std::thread> threads_;  // last: they start once everything else is ready
};

}  // namespace

void ScanInChunks(const ScanPlan& plan, TextFileReader& log, RunTotals& totals, SessionCounters& session,
                  AreaTable& areas, ScanSink& sink) {
  const std::uint64_t begin = log.LineOffset();
  const std::optional<std::uint64_t> size = log.source().Size();
  if (!size || *size <= begin) return ScanInOrder(log, totals, session, areas, sink);

  Fold fold{totals, session, areas, sink};
  {
    ChunkScan scan(plan, log, begin, *size, areas.index());
    if (!scan.started()) return ScanInOrder(log, totals, session, areas, sink);
    const auto between_blocks = [&sink] { sink.BetweenBlocks(); };
    for (std::uint64_t i = 0; i < scan.chunks(); ++i) {
      const ChunkSummary& summary = scan.Summary(i, between_blocks);
      bool ended;
      if (fold.Exact(summary)) {
        ended = fold.Add(summary);
      } else {
        std::uint64_t from, to;
        scan.Bounds(i, from, to, between_blocks);
        ByteRange range(log.source());
        range.Set(from, to);
        TextFileReader chunk(range, log.name(), plan.block_size);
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
