// A chunk of the scan on several threads holds its malformed counts until the fold passes
// them on; a chunk with more of them than it may hold (kMaxHeldMessageBytes) is read again in
// order instead. Either way the sink hears every malformed count once, in the log's order, as
// from the scan in order: for Sorrel's log and for each processor's.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "figures/area_table.h"
#include "logformats/processor_lines.h"
#include "scan/log_scan.h"
#include "common/memory_bytes.h"
#include "common/recording_scan_sink.h"
#include "files/text_file.h"
#include "text/text.h"

namespace varnex {
namespace {

using testing::CountedBytes;

// Each format's lines that hold one count that is no number, the word given.
struct MalformedLines {
  LogFormat format;
  std::string first_lines;  // what the log begins with
  std::string (*line)(const std::string& word);
};

const MalformedLines kFormats[] = {
    // A duplicate line inside the session.
    {LogFormat::kSorrel, "START TIME 10:00 03/01/1991\r\n", [](const std::string& w) { return "Msg " + w + " DUPLICATE"; }},
    {LogFormat::kHpt, "", [](const std::string& w) { return "D 05:51:47      exported:    " + w; }},
    {LogFormat::kCrashMail, "", [](const std::string& w) { return "+ 22-Dec-26 05:49:40 " + w + " messages exported"; }},
    {LogFormat::kSbbsEcho, "", [](const std::string& w) { return "2026-12-22 05:49:40 Exported:   " + w + " msgs total"; }},
    // The export's results, each after its own Process line (from which a chunk's reader
    // can start).
    {LogFormat::kMutil, "",
     [](const std::string& w) {
       return "+ Nov 10 2013 14:30 Process: Exporting EchoMail\r\n+ Nov 10 2013 14:30 Results: Total " + w +
              " echo 0 net";
     }},
    {LogFormat::kSquish, "",
     [](const std::string& w) { return "+ 10 May 23:55:47 SQSH End.  Toss=" + w + " (3/s), sent=2 (1/s), mem=300K"; }},
};

std::string ScanMessages(LogFormat format, ByteSource& bytes, const ScanPlan& plan) {
  testing::RecordingScanSink sink;
  RunTotals totals;
  AreaTable areas;
  const ProcessorFormat& entry = FormatOf(format);
  TextFileReader reader(bytes, "processor.log", plan.block_size, entry.line_ends);
  if (entry.reads_processor_lists)
    areas.DefineAreas({});
  else
    areas.Clear();
  ScanLogWith(plan, entry, ProcessorSettings{}, reader, totals, areas, sink);
  EXPECT_EQ(sink.starts, 1);
  EXPECT_FALSE(sink.other_thread);
  return sink.text;
}

// Where the sink's messages first differ from those expected (empty when they do not), kept
// short: the messages run to megabytes.
std::string FirstDifference(const std::string& expected, const std::string& got) {
  if (got == expected) return "";
  std::size_t at = 0;
  while (at < expected.size() && at < got.size() && expected[at] == got[at]) ++at;
  const std::size_t line_start = expected.rfind('\n', at) == std::string::npos ? 0 : expected.rfind('\n', at) + 1;
  return "after " + std::to_string(line_start) + " bytes of " + std::to_string(expected.size()) + " alike: expected '" +
         expected.substr(line_start, 20) + "...', got '" + got.substr(line_start, 20) + "...' (" +
         std::to_string(got.size()) + " bytes)";
}

TEST(HeldMessages, ChunksThatOverflowAreReadAgainAndEveryMessageShownInOrder) {
  InitCapitals();
  constexpr std::uint64_t kChunk = 128 * 1024;
  constexpr std::size_t kLog = 1024 * 1024;
  for (const MalformedLines& f : kFormats) {
    SCOPED_TRACE(SettingName(f.format));
    // A quarter of the log of short words (a chunk's fit within the bound), half of words of
    // 150 characters (a chunk's are more than the bound), a quarter of short words again.
    std::string log = f.first_lines, shown;
    std::size_t words = 0;
    while (log.size() < kLog) {
      const bool long_word = log.size() >= kLog / 4 && log.size() < 3 * kLog / 4;
      char number[16];
      std::snprintf(number, sizeof number, "n%06zu", words++);
      const std::string word = number + std::string(long_word ? 143 : 2, 'z');
      log += f.line(word) + "\r\n";
      shown += "ERROR!" + word + "\r\n";
    }
    ASSERT_GT(kChunk / (f.line(std::string(150, 'z')).size() + 2) * 150, kMaxHeldMessageBytes)
        << "a chunk of long words holds more than the bound";

    testing::MemoryBytes in_order(log);
    EXPECT_EQ(FirstDifference(shown, ScanMessages(f.format, in_order, ScanPlan{})), "") << "the scan in order";
    for (const unsigned threads : {2u, 5u}) {
      CountedBytes bytes(log);
      EXPECT_EQ(FirstDifference(shown, ScanMessages(f.format, bytes, ScanPlan{threads, kChunk, 4096})), "")
          << threads << " threads";
      // The chunks of long words, half of the log, were read twice.
      EXPECT_GT(static_cast<double>(bytes.read.load()), 1.4 * static_cast<double>(log.size())) << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace varnex
