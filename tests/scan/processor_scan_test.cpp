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

#include "arealists/area_lists.h"
#include "figures/area_table.h"
#include "figures/processor_areas.h"
#include "scan/log_scan.h"
#include "common/global_state.h"
#include "common/memory_bytes.h"
#include "common/recording_scan_sink.h"
#include "files/text_file.h"
#include "logformats/processor_corpus.h"
#include "processor_scan_fixture.h"
#include "text/text.h"

namespace varnex {
namespace {


using testing::Describe;
using testing::Plan;
using testing::ScanWith;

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
