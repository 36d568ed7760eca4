// The scan of the processors' logs: in chunks on one to many threads exactly as in order, for
// random logs of every format (state lines cut anywhere by the chunks, every line end, code 26,
// malformed counts); and the area counts: tags compared ignoring case and cut to 30, every
// area of the list of a tag, new areas after the list's in the order of their first count
// other than 0.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/area_lists.h"
#include "analysis/area_table.h"
#include "analysis/processor_areas.h"
#include "analysis/processor_scan.h"
#include "common/global_state.h"
#include "common/memory_bytes.h"
#include "common/recording_scan_sink.h"
#include "files/text_file.h"
#include "processor_corpus.h"
#include "text/text.h"

namespace varnex {
namespace {

using testing::MemoryBytes;
using testing::RecordingScanSink;

struct Outcome {
  RunTotals totals;
  std::vector<std::pair<std::string, std::int32_t>> areas;
  std::string messages;
};

std::vector<AreaDefinition> ListAreas() {
  return {{"TEST.ECHO", false}, {"NETMAIL", false}, {"OTHER.ECHO", true}, {"LOCAL", false},
          {"test.echo", false}, {"General Chat", false}};
}

Outcome ScanWith(const ScanPlan& plan, LogFormat format, std::string_view bytes, std::size_t block) {
  MemoryBytes source(bytes);
  TextFileReader reader(source, "test.log", block, LineEnds::kAny);
  AreaTable areas;
  areas.DefineAreas(ListAreas());
  Outcome outcome;
  RecordingScanSink sink;
  ProcessorSettings settings;
  ScanProcessorLogWith(plan, FormatOf(format), settings, reader, outcome.totals, areas, sink);
  for (int slot = 1; slot <= areas.size(); ++slot)
    outcome.areas.emplace_back(areas.slot(slot).tag.str(), areas.slot(slot).tossed);
  outcome.messages = sink.text;
  EXPECT_FALSE(sink.other_thread);
  EXPECT_EQ(sink.starts, 1);
  return outcome;
}

std::string Describe(const Outcome& o) {
  std::ostringstream text;
  text << "sessions " << o.totals.sessions << " tossed " << o.totals.tossed << " netmail " << o.totals.netmail
       << " extracted " << o.totals.extracted << " dupes " << o.totals.duplicates << " dates '"
       << o.totals.first_date.view() << "' '" << o.totals.last_date.view() << "' areas";
  for (const auto& [tag, count] : o.areas) text << " " << tag << "=" << count;
  text << " messages '" << o.messages << "'";
  return text.str();
}

ScanPlan Plan(unsigned threads, std::uint64_t chunk, std::size_t block) {
  ScanPlan plan;
  plan.threads = threads;
  plan.chunk_bytes = chunk;
  plan.block_size = block;
  return plan;
}

TEST(ProcessorScan, ChunksGiveWhatTheScanInOrderGives) {
  InitCapitals();
  testing::TodayScope today(2026, 12, 24);
  const std::uint64_t chunk_sizes[] = {1, 2, 3, 7, 40, 64, 65, 255, 256, 1000, 4096, 1 << 20};
  const std::size_t block_sizes[] = {1, 3, 64, 300, TextFileReader::kBlockSize};
  std::mt19937 random(16);
  for (const LogFormat format : kLogFormats) {
    if (format == LogFormat::kSorrel) continue;
    for (int round = 0; round < 6; ++round) {
      const std::string log = testing::RandomProcessorLog(random, format, round < 5 ? 60 : 600);
      const std::string reference = Describe(ScanWith(ScanPlan{}, format, log, TextFileReader::kBlockSize));
      for (unsigned threads = 1; threads <= 16; threads += 3) {
        const std::uint64_t chunk = chunk_sizes[(threads + round) % std::size(chunk_sizes)];
        const std::size_t block = block_sizes[(threads + 2 * round) % std::size(block_sizes)];
        EXPECT_EQ(Describe(ScanWith(Plan(threads, chunk, block), format, log, block)), reference)
            << SettingName(format) << " round " << round << ", " << threads << " threads, chunks of " << chunk
            << ", blocks of " << block;
      }
    }
  }
}

TEST(ProcessorAreas, TagsMatchIgnoringCaseAndNewAreasFollowTheList) {
  AreaTable table;
  table.DefineAreas({{"TEST.ECHO", false},
                     {"Other.Echo", true},
                     {"test.echo", false},
                     {std::string(30, 'A') + "B", false}});
  ProcessorAreaIndex index;
  index.Build(table.defined_tags());

  ProcessorAreaTally first(index), second(index);
  first.Add("Test.Echo", 3);           // both spellings of the list
  first.Add("OTHER.ECHO", 2);          // the passthrough area
  first.Add(std::string(30, 'a') + "ZZZ", 4);  // cut to 30: the long tag of the list
  first.Add("NEW.ONE", 0);             // a 0 makes no area
  first.Add("Brand.New", 5);
  second.Add("new.one", 6);            // made here, under this spelling
  second.Add("NEW.ONE", -6);
  second.Add("brand.new", 1);
  second.Add("Zero.Sum", 2);
  second.Add("ZERO.SUM", -2);          // made by its first count, though the sum is 0
  first.Append(second);
  first.ApplyTo(table);

  ASSERT_EQ(table.size(), 7);
  EXPECT_EQ(table.area_count(), 4);
  const std::pair<std::string, std::int32_t> expected[] = {
      {"TEST.ECHO", 3}, {"\x7f" "Other.Echo", 2}, {"test.echo", 3}, {std::string(30, 'A'), 4},
      {"Brand.New", 6}, {"new.one", 0},           {"Zero.Sum", 0}};
  for (int slot = 1; slot <= table.size(); ++slot) {
    EXPECT_EQ(table.slot(slot).tag.view(), expected[slot - 1].first) << "slot " << slot;
    EXPECT_EQ(table.slot(slot).tossed, expected[slot - 1].second) << "slot " << slot;
  }
}

}  // namespace
}  // namespace varnex
