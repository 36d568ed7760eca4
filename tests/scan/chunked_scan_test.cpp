// The scan in chunks on several threads against the scan in order: for random and hostile logs,
// every thread count from 1 to 16 and chunks from one byte up, the same totals, session
// counters, area counts and console lines in the same order; and the edges of the fold: a
// session count that passes 1 late, chunks full of malformed counts, read failures, a log
// that changes size under the scan, and a Ctrl-Break while it runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "scan/log_scan.h"
#include "text/text.h"
#include "common/memory_bytes.h"
#include "common/recording_scan_sink.h"
#include "files/io_error.h"
#include "files/text_file.h"
#include "scan_fixture.h"

namespace varnex {
namespace {

using testing::Chunked;
using testing::CountedBytes;
using testing::DosLines;
using testing::Differences;
using testing::InOrder;
using testing::ScanBytes;
using testing::ScanOutcome;
using testing::ScanReader;
using testing::ScanStart;

// Counters that did not start at 0: a session count of -2 passes 1 at the third session.
ScanStart StartFrom(std::int32_t sessions) {
  ScanStart start;
  start.totals.sessions = sessions;
  start.totals.tossed = 7;
  start.totals.first_date = "01/01/1990";
  return start;
}

TEST(ChunkedScan, SameAsTheScanInOrder) {
  InitCapitals();
  const std::uint64_t chunk_sizes[] = {1, 2, 3, 5, 11, 40, 63, 64, 65, 254, 255, 256, 257, 1000, 4096, 1 << 20};
  const std::size_t block_sizes[] = {1, 3, 64, 300, 4096, TextFileReader::kBlockSize};
  std::mt19937 random(2026);
  int runs = 0, differences = 0;
  for (int round = 0; round < 18; ++round) {
    std::string log = testing::RandomLog(random, round < 12 || round >= 14 ? 80 : 800, round % 3 != 0);
    // A log copied with LF line ends: no CR anywhere, so its lines end at LF.
    if (round >= 14) log = testing::WithoutCr(log);
    const ScanStart start = round % 4 == 1 ? StartFrom(-2) : round % 4 == 2 ? StartFrom(5) : ScanStart{};
    const ScanOutcome reference = ScanBytes(log, InOrder(), TextFileReader::kBlockSize, start);
    for (unsigned threads = 1; threads <= 16; ++threads) {
      for (int k = 0; k < 2; ++k) {
        std::uint64_t chunk = chunk_sizes[(threads * 2 + k + round) % std::size(chunk_sizes)];
        if (log.size() > 10000) chunk *= 16;  // the long logs: chunks of 16 bytes and more
        const std::size_t block = block_sizes[(threads + k + round) % std::size(block_sizes)];
        const std::string found = Differences(reference, ScanBytes(log, Chunked(threads, chunk, block), block, start));
        ++runs;
        if (!found.empty()) {
          ++differences;
          ADD_FAILURE() << "round " << round << ", " << threads << " threads, chunks of " << chunk
                        << ", blocks of " << block << ": " << found;
        }
      }
    }
  }
  EXPECT_EQ(differences, 0) << "of " << runs << " runs";
}

// Each case at every chunk size from 1 to 40 bytes on 1 to 4 threads: the cases put session
// keys, LFs, cut lines and code 26 at every position against the chunks' edges.
TEST(ChunkedScan, HostileLogsAtEveryChunkEdge) {
  const std::string toss = "# 5 ECHO msgs TOSSED into area FIDO";
  const std::string logs[] = {
      DosLines({"START TIME 1 03/01/1991", toss, "STOP TIME 2", toss, "START TIME 3 03/02/1991", toss}),
      DosLines({toss, "STOP TIME 1", "START TIME 2 03/05/1991", "START TIME 3 03/06/1991", toss, "STOP TIME"}),
      "START TIME 1 03/01/1991\r" + toss + "\n" + toss + "\r\r\n\n\rSTOP TIME 2\r\n" + toss,
      DosLines({"START TIME DUPLICATE 03/01/1991", "Msg 1x DUPLICATE", "STOP TIME DUPLICATE", "Msg 2x DUPLICATE"}),
      DosLines({"START TIME 1 03/01/1991", std::string(254, 'a'), std::string(255, 'b') + "\rSTOP TIME 2",
                std::string(256, 'c') + "STOP TIME 3", toss, std::string(257, ' ') + "x"}),
      DosLines({"START TIME 1 03/01/1991", toss}) + "# 5 ECHO\x1A msgs TOSSED\r\nSTART TIME 2 03/02/1991\r\n",
      "\x1A" + DosLines({"START TIME 1 03/01/1991", toss}),
      DosLines({"START TIME 1 03/01/1991", toss}) + "\x1A",
      "\r\n\r\n\n\n\r\r",
      "START TIME 1 03/01/1991",
      // No CR anywhere: LF line ends (a code 26 still ends the log).
      "START TIME 1 03/01/1991\n" + toss + "\nSTOP TIME 2\n" + toss + "\nSTART TIME 3 03/02/1991\n" + toss + "\n",
      "\n\nSTART TIME 1 03/01/1991\n\n" + toss + "\x1A\n" + toss + "\n",
      "START TIME 1 03/01/1991\n" + std::string(256, 'c') + "STOP TIME 3\n" + toss,
  };
  for (const std::string& log : logs) {
    for (const ScanStart& start : {ScanStart{}, StartFrom(-1), StartFrom(0)}) {
      const ScanOutcome reference = ScanBytes(log, InOrder(), 7, start);
      EXPECT_EQ(Differences(reference, testing::PlainScan(log, start)), "") << log;
      for (unsigned threads = 1; threads <= 4; ++threads) {
        for (std::uint64_t chunk = 1; chunk <= 40; ++chunk) {
          ASSERT_EQ(Differences(reference, ScanBytes(log, Chunked(threads, chunk, 1 + chunk % 5), 1 + chunk % 5, start)),
                    "")
              << threads << " threads, chunks of " << chunk << ", log '" << log << "'";
        }
      }
    }
  }
}

// More malformed counts in a chunk than it may hold: the chunk is scanned again in order, and
// the console shows every message once, in order.
TEST(ChunkedScan, ChunksFullOfMalformedCounts) {
  std::string log = "START TIME 1 03/01/1991\r\n";
  for (int i = 0; i < 6000; ++i)
    log += "Msg " + std::to_string(i) + "x" + std::string(20, 'z') + " DUPLICATE\r\n# 1 ECHO x TOSSED y z FIDO\r\n";
  const ScanOutcome reference = ScanBytes(log, InOrder(), TextFileReader::kBlockSize);
  EXPECT_EQ(reference.areas[0], 6000);
  for (unsigned threads : {1u, 2u, 7u}) {
    EXPECT_EQ(Differences(reference, ScanBytes(log, Chunked(threads, 300000, 4096), 4096)), "") << threads;
  }
}

// A chunk holds its malformed counts for the fold up to kMaxHeldMessageBytes of them; a chunk
// with more is scanned again in order, so that what a log full of them holds at once stays
// bounded. Seen in the bytes read: chunks of under half the bound's messages are read once,
// chunks of twice the bound's twice; the outcome is the same either way.
TEST(ChunkedScan, MalformedCountsHeldPerChunkUpToTheBound) {
  const std::string word = "x" + std::string(31, 'z');  // 32 bytes of message per line
  const std::string line = "Msg " + word + " DUPLICATE\r\n";
  std::string log = "START TIME 1 03/01/1991\r\n";
  const std::size_t lines = 8 * kMaxHeldMessageBytes / word.size();  // eight bounds' worth
  for (std::size_t i = 0; i < lines; ++i) log += line;
  const ScanOutcome reference = ScanBytes(log, InOrder(), TextFileReader::kBlockSize);
  std::size_t shown = 0;
  for (std::size_t at = 0; (at = reference.console.find(word, at)) != std::string::npos; at += word.size()) ++shown;
  ASSERT_EQ(shown, lines) << "one malformed count a line";

  const std::size_t lines_per_bound = kMaxHeldMessageBytes / word.size();
  struct Case {
    std::uint64_t chunk_bytes;
    bool read_twice;
  };
  const Case cases[] = {
      {lines_per_bound / 2 * line.size(), false},
      {lines_per_bound * 2 * line.size(), true},
  };
  for (const Case& c : cases) {
    for (unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(::testing::Message() << threads << " threads, chunks of " << c.chunk_bytes << " bytes");
      CountedBytes bytes(log);
      TextFileReader reader(bytes, "SR.LOG", 4096);
      const ScanPlan plan = Chunked(threads, c.chunk_bytes, 4096);
      const ScanOutcome chunked = ScanReader(reader, &plan, {});
      EXPECT_EQ(Differences(reference, chunked), "");
      const double reads = static_cast<double>(bytes.read.load()) / static_cast<double>(log.size());
      std::printf("%u threads, chunks of %llu bytes: the log read %.2f times\n", threads, static_cast<unsigned long long>(c.chunk_bytes), reads);
      if (c.read_twice) {
        EXPECT_GT(reads, 1.9);
      } else {
        EXPECT_LT(reads, 1.5);  // and a little more where each chunk's first line is looked for
      }
    }
  }
}

// A line as long as thousands of chunks (cut at 255 characters like any other): it belongs to
// the chunk it starts in, the chunks it covers hold nothing, and it is searched through once.
TEST(ChunkedScan, ALineOverManyChunks) {
  const std::string log = DosLines({"START TIME 1 03/01/1991", "# 2 ECHO msgs TOSSED into area FIDO"}) +
                          "# 3 ECHO msgs TOSSED into area FIDO" + std::string(3000000, ' ') + "x\r\n" +
                          DosLines({"# 4 ECHO msgs TOSSED into area FIDO", "STOP TIME 2"}) + std::string(1000000, 'z');
  const ScanOutcome reference = ScanBytes(log, InOrder(), TextFileReader::kBlockSize);
  EXPECT_EQ(reference.areas[0], 9);
  for (unsigned threads : {1u, 4u, 16u}) {
    EXPECT_EQ(Differences(reference, ScanBytes(log, Chunked(threads, 1000, 4096), 4096)), "") << threads;
  }
}

class ThrowingSink : public testing::RecordingScanSink {
 public:
  explicit ThrowingSink(int after) : after_(after) {}
  void BetweenBlocks() override {
    RecordingScanSink::BetweenBlocks();
    if (blocks == after_) throw std::runtime_error("Ctrl-Break");
  }

 private:
  int after_;
};

// What the run's Ctrl-Break check throws from BetweenBlocks leaves the scan at once; its
// threads are stopped and joined on the way out.
TEST(ChunkedScan, AnExceptionFromTheSinkEndsTheScan) {
  std::string log;
  while (log.size() < 2000000) log += "START TIME 1 03/01/1991\r\n# 3 ECHO msgs TOSSED into area FIDO\r\n";
  for (int after : {1, 5}) {
    testing::MemoryBytes bytes(log);
    TextFileReader reader(bytes, "SR.LOG");
    RunTotals totals;
    AreaTable areas = testing::SampleAreas();
    ThrowingSink sink(after);
    EXPECT_THROW(ScanLogWith(Chunked(8, 10000), kSorrelFormat, {}, reader, totals, areas, sink), std::runtime_error);
    EXPECT_EQ(sink.blocks, after);
    EXPECT_FALSE(sink.other_thread);
  }
}

// Bytes of nothing but zeros, as many as asked: one line without end, of 64 GiB here. After
// Break() it counts the reads that still come, by any thread, and makes each take a
// millisecond, so that a thread that is slow to be told to stop cannot make many; past a
// few thousand it fails them, so that a scan that does not stop still ends.
class ZeroBytes final : public ByteSource {
 public:
  static constexpr std::uint64_t kReadsBeforeFailing = 4000;
  explicit ZeroBytes(std::uint64_t size) : size_(size) {}
  ByteRead ReadAt(std::uint64_t offset, char* into, std::size_t size) override {
    if (broken_.load()) {
      if (++reads_after_break_ > kReadsBeforeFailing) return {0, EIO};
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (offset >= size_) return {};
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(size, size_ - offset));
    std::memset(into, 0, n);
    return {n, 0};
  }
  std::optional<std::uint64_t> Size() override { return size_; }
  void Break() { broken_.store(true); }
  std::uint64_t reads_after_break() const { return reads_after_break_.load(); }

 private:
  std::uint64_t size_;
  std::atomic<bool> broken_{false};
  std::atomic<std::uint64_t> reads_after_break_{0};
};

// A Ctrl-Break at the first look: it tells the bytes when it came.
class BreakingSink final : public testing::RecordingScanSink {
 public:
  explicit BreakingSink(ZeroBytes& bytes) : bytes_(bytes) {}
  void BetweenBlocks() override {
    bytes_.Break();
    throw std::runtime_error("Ctrl-Break");
  }

 private:
  ZeroBytes& bytes_;
};

// A Ctrl-Break inside one line of 64 GiB, which would take a minute to read through, is seen
// at the next block, in order and in chunks; the threads that search the line for its end stop
// at their next read, each making a read or two more (up to two hundred where the machine is
// slow to run the thread that tells them), not reading on.
TEST(ChunkedScan, AnExceptionFromTheSinkEndsALongLine) {
  for (const ScanPlan& plan : {InOrder(), PlanScan(std::uint64_t{64} << 30), Chunked(4, 1 << 20)}) {
    SCOPED_TRACE(::testing::Message() << plan.threads << " threads");
    ZeroBytes bytes(std::uint64_t{64} << 30);
    TextFileReader reader(bytes, "SR.LOG", plan.block_size);
    RunTotals totals;
    AreaTable areas = testing::SampleAreas();
    BreakingSink sink(bytes);
    EXPECT_THROW(ScanLogWith(plan, kSorrelFormat, {}, reader, totals, areas, sink), std::runtime_error);
    EXPECT_LE(bytes.reads_after_break(), 200 * std::max(plan.threads, 1u)) << "reads after the break";
  }
}

// A failed read, wherever it comes (a chunk's edge, its lines, the first block), ends the scan
// with the failure on the calling thread, never as the end of the log.
TEST(ChunkedScan, ReadFailuresReachTheCaller) {
  const std::string log = testing::DosLines({"START TIME 1 03/01/1991", "# 3 ECHO msgs TOSSED into area FIDO"});
  std::string big;
  while (big.size() < 50000) big += log;
  for (const std::uint64_t fail_from : {std::uint64_t{0}, std::uint64_t{30}, std::uint64_t{20000}, big.size() - 1}) {
    for (const ScanPlan& plan : {InOrder(1000), Chunked(1, 3000, 1000), Chunked(6, 777, 64), Chunked(3, 1, 50)}) {
      testing::MemoryBytes bytes(big);
      bytes.FailFrom(fail_from, EIO);
      TextFileReader reader(bytes, "SR.LOG", plan.block_size);
      RunTotals totals;
      AreaTable areas = testing::SampleAreas();
      testing::RecordingScanSink sink;
      try {
        ScanLogWith(plan, kSorrelFormat, {}, reader, totals, areas, sink);
        ADD_FAILURE() << "no IoError, failing from " << fail_from << ", " << plan.threads << " threads";
      } catch (const IoError& error) {
        EXPECT_EQ(error.code(), EIO);
        EXPECT_EQ(error.file(), "SR.LOG");
      }
    }
  }
}

// A log that shrank or grew after its size was taken: the scan ends and leaves the log at its
// end. One that can only be read in order (a pipe) is scanned in order.
TEST(ChunkedScan, LogsThatChangeSizeOrCannotBeSplit) {
  std::string log;
  std::mt19937 random(77);
  while (log.size() < 20000) log += testing::RandomLog(random, 50, true);
  const ScanOutcome reference = ScanBytes(log, InOrder(), 512);
  for (const std::optional<std::uint64_t> told :
       {std::optional<std::uint64_t>(log.size() * 3), std::optional<std::uint64_t>(log.size() / 2),
        std::optional<std::uint64_t>(1), std::optional<std::uint64_t>()}) {
    for (const ScanPlan& plan : {Chunked(4, 100, 512), Chunked(2, 3000, 1)}) {
      testing::MemoryBytes bytes(log);
      bytes.TellSize(told);
      TextFileReader reader(bytes, "SR.LOG", plan.block_size);
      RunTotals totals;
      AreaTable areas = testing::SampleAreas();
      testing::RecordingScanSink sink;
      ScanLogWith(plan, kSorrelFormat, {}, reader, totals, areas, sink);
      EXPECT_TRUE(reader.AtEnd());
      if (!told) {
        EXPECT_EQ(totals.tossed, reference.totals.tossed);
      }
    }
  }
}

TEST(ChunkedScan, PlanTakesThreadsOnlyForLargeLogs) {
  EXPECT_EQ(PlanScan(0).threads, 0u);
  EXPECT_EQ(PlanScan(100000).threads, 0u);
  const ScanPlan large = PlanScan(std::uint64_t{1} << 30);
  EXPECT_LE(large.threads, kMaxScanThreads);
  if (large.threads > 0) {
    EXPECT_GE((std::uint64_t{1} << 30) / large.chunk_bytes, large.threads);  // work for every thread
  }
}

}  // namespace
}  // namespace varnex
