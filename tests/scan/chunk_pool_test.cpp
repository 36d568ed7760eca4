// The chunk pool: however many chunks a log has, the summaries that wait for the fold stay
// few (at most four for each thread), each chunk's summary reaches the fold intact and in its
// turn, and every line of the log is in exactly one chunk. Seen by a summary that counts its
// instances, over logs of hundreds of chunks and a fold slower than the threads.

#include "scan/chunk_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "common/memory_bytes.h"
#include "files/text_file.h"

namespace varnex {
namespace {

// The summaries that exist (a summary moved from holds nothing and counts no more), and the
// most that ever existed at once.
std::atomic<int> alive = 0, most_alive = 0;

struct CountedSummary {
  bool redo = false;
  std::uint64_t chunk = ~std::uint64_t{0};  // the chunk scanned into it
  std::uint64_t lines = 0;
  std::string first_line;

  CountedSummary() { Made(); }
  CountedSummary(const CountedSummary& other)
      : redo(other.redo), chunk(other.chunk), lines(other.lines), first_line(other.first_line) {
    Made();
  }
  CountedSummary(CountedSummary&& other) noexcept
      : redo(other.redo), chunk(other.chunk), lines(other.lines), first_line(std::move(other.first_line)),
        holds_(other.holds_) {
    other.holds_ = false;
  }
  CountedSummary& operator=(const CountedSummary& other) {
    if (other.holds_ && !holds_) Made();
    if (!other.holds_ && holds_) --alive;
    holds_ = other.holds_;
    redo = other.redo, chunk = other.chunk, lines = other.lines, first_line = other.first_line;
    return *this;
  }
  CountedSummary& operator=(CountedSummary&& other) noexcept {
    if (holds_) --alive;  // what this one held goes; the other's is now this one's
    holds_ = other.holds_;
    other.holds_ = false;
    redo = other.redo, chunk = other.chunk, lines = other.lines, first_line = std::move(other.first_line);
    return *this;
  }
  ~CountedSummary() {
    if (holds_) --alive;
  }

  void Reset() {
    redo = false;
    chunk = ~std::uint64_t{0};
    lines = 0;
    first_line.clear();
  }

 private:
  static void Made() {
    const int now = ++alive;
    int most = most_alive.load();
    while (now > most && !most_alive.compare_exchange_weak(most, now)) {
    }
  }
  bool holds_ = true;
};

TEST(ChunkScan, SummariesWaitingForTheFoldStayFew) {
  // Lines "line 000001" ... of 13 bytes: chunks of 1000 bytes hold 76 or 77 of them.
  std::string log;
  constexpr int kLines = 20000;
  for (int i = 0; i < kLines; ++i) {
    char line[16];
    std::snprintf(line, sizeof line, "line %06d\r\n", i);
    log += line;
  }
  for (const unsigned threads : {1u, 2u, 3u, 8u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    alive = 0;
    most_alive = 0;
    testing::MemoryBytes bytes(log);
    TextFileReader reader(bytes, "test.log", 256, LineEnds::kCr);
    const ScanPlan plan{threads, 1000, 256};
    const auto scan = [](TextFileReader& chunk, CountedSummary& summary, std::uint64_t i, std::uint64_t,
                         const auto& give_up) {
      summary.chunk = i;
      if (chunk.AtEnd()) return;
      chunk.ForEachLine(
          [&summary](std::string_view line) {
            if (summary.lines++ == 0) summary.first_line = line;
          },
          give_up);
    };
    std::uint64_t lines = 0, chunks = 0;
    std::string previous_first;
    {
      chunks::ChunkScan<CountedSummary, decltype(scan)> pool(plan, reader, 0, log.size(), LineEnds::kCr,
                                                            [] { return CountedSummary(); }, scan);
      ASSERT_TRUE(pool.started());
      chunks = pool.chunks();
      ASSERT_GE(chunks, 200u);
      for (std::uint64_t i = 0; i < chunks; ++i) {
        // A fold slower than the threads, so that they run ahead as far as they may.
        if (i < 100) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const CountedSummary& summary = pool.SummaryOf(i, [] {});
        ASSERT_EQ(summary.chunk, i) << "a chunk's summary was reused before its fold";
        ASSERT_FALSE(summary.redo) << i;
        if (summary.lines > 0) {
          EXPECT_GT(summary.first_line, previous_first) << "chunk " << i << " in its order";
          previous_first = summary.first_line;
        }
        lines += summary.lines;
        pool.Release(i);
      }
    }
    EXPECT_EQ(lines, static_cast<std::uint64_t>(kLines)) << "every line in one chunk";
    EXPECT_LE(most_alive.load(), static_cast<int>(4 * threads)) << "of " << chunks << " chunks";
    EXPECT_GE(most_alive.load(), 1);
    EXPECT_EQ(alive.load(), 0) << "every summary gone with the pool";
  }
}

}  // namespace
}  // namespace varnex
