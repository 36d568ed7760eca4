#pragma once
// The log cut into chunks of whole lines that threads scan at once, each into a summary that
// the calling thread folds in order. What a chunk's summary holds and how summaries fold is
// the scan's own (chunked_scan.cpp for Sorrel's log, processor_scan.cpp for the others); this
// is where chunks begin and end, and the threads that scan them.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "scan/log_scan.h"
#include "files/byte_source.h"
#include "files/io_error.h"
#include "files/text_file.h"

namespace varnex::chunks {

// The malformed counts of one chunk, in order.
class HeldMessages final : public ScanSink {
 public:
  // More than this and the chunk is scanned again in order instead, so that a log full of
  // malformed counts cannot fill the memory with them.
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

// The buffer of the line-start searches, one per thread.
inline std::vector<char>& SearchBuffer() {
  thread_local std::vector<char> buffer(64 * 1024);
  return buffer;
}

// Thrown inside a thread of the scan when the scan is being given up, to leave its chunk.
struct Abandoned {};

// Where the first line starts that begins after the first line end at or after from (by the
// rule `ends`): end when there is no line end before end, and none when there is none before
// limit (which stops the search early). The first read is small, since the line end is mostly
// near; between reads between_reads() may end the search by throwing.
template <typename G>
std::optional<std::uint64_t> LineStartAfter(ByteSource& source, const std::string& name, std::uint64_t from,
                                            std::uint64_t limit, std::uint64_t end, LineEnds ends,
                                            G&& between_reads) {
  constexpr std::size_t kFirstRead = 4096, kLaterReads = 64 * 1024;
  std::vector<char>& buffer = SearchBuffer();
  for (std::uint64_t at = from, want = kFirstRead; at < end; want = kLaterReads) {
    if (at >= limit) return std::nullopt;
    if (at != from) between_reads();
    const ByteRead got =
        source.ReadAt(at, buffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(want, end - at)));
    if (got.error != 0) throw IoError(got.error, name);
    if (got.bytes == 0) break;
    if (const LineEnd line_end = ends.Next(std::string_view(buffer.data(), got.bytes)); line_end.found()) {
      if (at + line_end.at >= limit) return std::nullopt;
      std::uint64_t next = at + line_end.next();
      // A CR alone last of what was read: an LF right after it belongs to it.
      if (line_end.next() == got.bytes && line_end.length == 1 && buffer[line_end.at] == LineEnds::kCrCode &&
          next < end) {
        char after = 0;
        const ByteRead one = source.ReadAt(next, &after, 1);
        if (one.error != 0) throw IoError(one.error, name);
        if (one.bytes == 1 && after == LineEnds::kLfCode) ++next;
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
//
// Summary is what one chunk gives; make_summary() makes one for each slot. scan(reader,
// summary, i, from, give_up) scans chunk i (reader stands at its first line, from is where
// that lies in the log) into a summary that was reset for it; give_up() ends it by throwing
// when the scan is being given up. A chunk whose scan throws is marked for the fold to scan
// again in order (summary.redo).
template <typename Summary, typename Scan>
class ChunkScan {
 public:
  template <typename MakeSummary>
  // ends is the log's rule of line ends, as decided.
  ChunkScan(const ScanPlan& plan, TextFileReader& log, std::uint64_t begin, std::uint64_t end, LineEnds ends,
            MakeSummary&& make_summary, Scan scan)
      : plan_(plan),
        scan_(std::move(scan)),
        ends_(ends),
        ends_at_code_26_(log.ends_at_code_26()),
        source_(log.source()),
        name_(log.name()),
        begin_(begin),
        end_(end),
        chunk_bytes_(std::max<std::uint64_t>(plan.chunk_bytes, 1)),
        chunks_((end - begin + chunk_bytes_ - 1) / chunk_bytes_) {
    const unsigned threads =
        static_cast<unsigned>(std::clamp<std::uint64_t>(plan.threads, 1, std::max<std::uint64_t>(chunks_, 1)));
    const std::size_t wanted =
        plan.summaries == 0 ? 4 * threads : std::clamp<std::size_t>(plan.summaries, threads, 4 * threads);
    const std::size_t window = std::min<std::uint64_t>(wanted, std::max<std::uint64_t>(chunks_, 1));
    for (std::size_t i = 0; i < window; ++i) slots_.push_back(std::make_unique<Slot>(make_summary()));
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
  const Summary& SummaryOf(std::uint64_t i, F&& waiting) {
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

  // Chunk i's bytes, from its first line start to the next chunk's. A chunk without a line end
  // from its nominal first byte to the next chunk's holds no line start, and no bytes: the
  // line that runs over it belongs to an earlier chunk. (So a line of many chunks' length is
  // searched through once, not once for every chunk it covers.)
  // between_reads() is called between the reads of a long search.
  template <typename G>
  void Bounds(std::uint64_t i, std::uint64_t& from, std::uint64_t& to, G&& between_reads) {
    const std::uint64_t nominal = begin_ + i * chunk_bytes_, next = nominal + chunk_bytes_;
    const std::optional<std::uint64_t> first =
        i == 0 ? begin_ : LineStartAfter(source_, name_, nominal, next, end_, ends_, between_reads);
    if (!first) {
      from = to = nominal;
      return;
    }
    from = *first;
    to = i + 1 == chunks_ ? end_ : *LineStartAfter(source_, name_, next, end_, end_, ends_, between_reads);
  }

 private:
  struct Slot {
    explicit Slot(Summary&& made) : summary(std::move(made)) {}
    Summary summary;
    bool done = false;
  };

  void Work() {
    ByteRange range(source_);
    TextFileReader reader(range, name_, plan_.block_size, ends_);
    reader.EndAtCode26(ends_at_code_26_);  // as the log's reader takes it
    for (;;) {
      std::uint64_t i;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [this] { return stop_ || next_ >= chunks_ || next_ < folded_ + slots_.size(); });
        if (stop_ || next_ >= chunks_) return;
        i = next_++;
      }
      Summary& summary = slots_[i % slots_.size()]->summary;
      summary.Reset();
      const auto give_up_when_stopped = [this] {
        if (stop_.load(std::memory_order_relaxed)) throw Abandoned{};
      };
      try {
        std::uint64_t from, to;
        Bounds(i, from, to, give_up_when_stopped);
        range.Set(from, to);
        reader.Restart();
        scan_(reader, summary, i, from, give_up_when_stopped);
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
  Scan scan_;
  const LineEnds ends_;
  const bool ends_at_code_26_;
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


}  // namespace varnex::chunks
