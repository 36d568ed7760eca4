// The area table of a processor's list in bounded memory: at most AreaTable::kMaxAreas areas
// (the list's first, then those the log names and the list lacks), the areas past that bound
// counted, once each, with their messages; a chunk of the scan that names more areas of its
// own than it holds is read again in order, so that the chunked scan still gives what the scan
// in order gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "figures/area_table.h"
#include "figures/processor_areas.h"
#include "processor_scan_fixture.h"
#include "common/global_state.h"
#include "common/memory_bytes.h"
#include "common/recording_scan_sink.h"
#include "scan/log_scan.h"
#include "text/text.h"

namespace varnex {
namespace {

constexpr int kBound = static_cast<int>(AreaTable::kMaxAreas);

std::string Numbered(const char* prefix, int n) {
  char tag[32];
  std::snprintf(tag, sizeof tag, "%s%06d", prefix, n);
  return tag;
}

std::vector<AreaDefinition> ListOf(int count) {
  std::vector<AreaDefinition> list;
  for (int n = 0; n < count; ++n) list.push_back({Numbered("LIST.", n), false});
  return list;
}

TEST(AreaBound, TheTableHoldsItsBoundAndCountsTheAreasPastIt) {
  struct Case {
    const char* what;
    int listed;                                        // the list's areas, LIST.000000 on
    std::function<void(ProcessorAreaTally&)> log;      // what the log counts
    int slots;                                         // the table's areas after the scan
    MoreAreas more;
  };
  const auto new_areas = [](int count, std::int32_t each) {
    return [count, each](ProcessorAreaTally& tally) {
      for (int n = 0; n < count; ++n) tally.Add(Numbered("NEW.", n), each);
    };
  };
  const Case cases[] = {
      {"a hub: 1,500 areas listed, 200 new ones",
       1500,
       [](ProcessorAreaTally& tally) {
         for (int n = 0; n < 1500; ++n) tally.Add(Numbered("list.", n), 2);
         for (int n = 0; n < 200; ++n) tally.Add(Numbered("NEW.", n), 1);
       },
       1700, {}},
      {"new areas that fill the table exactly", 0, new_areas(kBound, 1), kBound, {}},
      {"one new area past the bound", 0, new_areas(kBound + 1, 3), kBound, {1, false, 3}},
      {"a list one short of the bound: room for one new area",
       kBound - 1,
       [](ProcessorAreaTally& tally) {
         tally.Add("NEW.A", 1);
         tally.Add("NEW.B", 2);
         tally.Add("NEW.C", 4);
       },
       kBound, {2, false, 6}},
      {"a list past the bound: its areas past it are counted like new ones",
       kBound + 50000,
       [](ProcessorAreaTally& tally) {
         for (int n = 0; n < kBound + 50000; ++n) tally.Add(Numbered("LIST.", n), 2);
       },
       kBound, {50000, false, 100000}},
      {"an area past the bound counts once, made by its first count other than 0",
       kBound,
       [](ProcessorAreaTally& tally) {
         tally.Add("PAST.X", 0);  // makes no area
         tally.Add("PAST.Y", 5);
         tally.Add("past.x", 4);  // makes it, in any letter case
         tally.Add("Past.Y", 6);
         tally.Add("PAST.Z", 0);  // never makes one
         tally.Add("LIST.000007", 1);  // a listed area still counts in its slot
       },
       kBound, {2, false, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AreaTable table;
    table.DefineAreas(ListOf(c.listed));
    ASSERT_EQ(table.size(), std::min(c.listed, kBound));
    ProcessorAreaIndex index;
    index.Build(table.defined_tags());
    ProcessorAreaTally tally(index);
    c.log(tally);
    tally.ApplyTo(table);
    EXPECT_EQ(table.size(), c.slots);
    EXPECT_EQ(table.more(), c.more) << table.more().areas << " areas, " << table.more().messages << " messages";
  }
  // The listed area of the last case got its message; the new areas kept their order.
  AreaTable table;
  table.DefineAreas(ListOf(kBound - 1));
  ProcessorAreaIndex index;
  index.Build(table.defined_tags());
  ProcessorAreaTally tally(index);
  tally.Add("LIST.000007", 1);
  tally.Add("new.a", 1);
  tally.Add("NEW.B", 2);
  tally.ApplyTo(table);
  EXPECT_EQ(table.slot(8).tossed, 1);
  EXPECT_EQ(table.slot(kBound).tag, "new.a");
}

TEST(AreaBound, DistinctKeysCountsExactlyUpToItsBoundThenAtLeast) {
  struct Case {
    const char* what;
    std::vector<std::uint64_t> keys;
    std::int64_t count;
    bool at_least;
  };
  std::vector<std::uint64_t> twice;  // 200,000 keys, each twice, the second time after many merges
  for (std::uint64_t k = 0; k < 200000; ++k) twice.push_back(k * 0x9E3779B97F4A7C15u);
  for (std::uint64_t k = 0; k < 200000; ++k) twice.push_back(k * 0x9E3779B97F4A7C15u);
  std::vector<std::uint64_t> past;  // five more different keys than it tells apart, descending
  for (std::uint64_t k = DistinctKeys::kMaxKeys + 5; k > 0; --k) past.push_back(k);
  std::vector<std::uint64_t> full;  // exactly as many as it tells apart, then one of them again
  for (std::uint64_t k = 0; k < DistinctKeys::kMaxKeys; ++k) full.push_back(k);
  full.push_back(17);
  const Case cases[] = {
      {"none", {}, 0, false},
      {"one, three times", {42, 42, 42}, 1, false},
      {"200,000 each twice", twice, 200000, false},
      {"exactly the bound", full, static_cast<std::int64_t>(DistinctKeys::kMaxKeys), false},
      {"past the bound", past, static_cast<std::int64_t>(DistinctKeys::kMaxKeys), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DistinctKeys keys;
    for (const std::uint64_t key : c.keys) keys.Add(key);
    EXPECT_EQ(keys.Count(), c.count);
    EXPECT_EQ(keys.AtLeast(), c.at_least);
    keys.Clear();
    EXPECT_EQ(keys.Count(), 0);
    EXPECT_FALSE(keys.AtLeast());
  }
  // Keys that differ in any one character have different fingerprints.
  const std::string base = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  std::vector<std::uint64_t> prints{AreaKey(base).Fingerprint(), AreaKey(base.substr(0, 29)).Fingerprint()};
  for (std::size_t i = 0; i < base.size(); ++i) {
    std::string other = base;
    other[i] = '#';
    prints.push_back(AreaKey(other).Fingerprint());
  }
  std::sort(prints.begin(), prints.end());
  EXPECT_EQ(std::adjacent_find(prints.begin(), prints.end()), prints.end());
  EXPECT_EQ(AreaKey("abc").Fingerprint(), AreaKey("ABC").Fingerprint());  // as areas compare
}

TEST(AreaBound, APartMakesABoundedNumberOfAreasAndThenIsOverflowed) {
  AreaTable table;
  table.DefineAreas(ListOf(10));
  ProcessorAreaIndex index;
  index.Build(table.defined_tags());
  ProcessorAreaTally part(index, TallyScope::kPart);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int n = 0; n < 5000; ++n) part.Add(Numbered("LIST.", n % 10), 1);  // listed: no areas of its own
    for (std::size_t n = 0; n < ProcessorAreaTally::kPartAreas; ++n) part.Add(Numbered("NEW.", static_cast<int>(n)), 1);
    part.Add("NEW.000000", 1);  // one it has
    part.Add("ZERO", 0);        // makes none
    EXPECT_FALSE(part.overflowed());
    part.Add("ONE.TOO.MANY", 1);
    EXPECT_TRUE(part.overflowed());
    part.Clear();
    EXPECT_FALSE(part.overflowed());
  }
}

// A CrashMail log of area lines only: count areas of their own, each once, and every seventh
// line an area named before (or a listed one) again, some with a count of 0.
std::string ManyAreasLog(int count, std::mt19937& random) {
  std::string log = "- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!\n";
  for (int n = 0; n < count; ++n) {
    std::string tag = Numbered("AREA.", n);
    int messages = 1 + n % 4;
    if (n % 7 == 3) {
      tag = random() % 3 == 0 ? Numbered("LIST.", static_cast<int>(random() % 40)) :
                                Numbered("area.", static_cast<int>(random() % static_cast<unsigned>(n)));
      messages = static_cast<int>(random() % 3);
    }
    log += "= 22-Dec-26 05:49:40 Area " + tag + " -- " + std::to_string(messages) + " messages\n";
  }
  return log;
}

struct BoundedOutcome {
  std::string areas;  // every slot's tag and count
  MoreAreas more;
  int slots = 0;
};

BoundedOutcome Scan(const ScanPlan& plan, const std::string& log) {
  testing::MemoryBytes source(log);
  TextFileReader reader(source, "test.log", plan.block_size, LineEnds::kAny);
  AreaTable table;
  table.DefineAreas(ListOf(40));
  RunTotals totals;
  testing::RecordingScanSink sink;
  ScanLogWith(plan, FormatOf(LogFormat::kCrashMail), ProcessorSettings{}, reader, totals, table, sink);
  BoundedOutcome outcome;
  for (int slot = 1; slot <= table.size(); ++slot)
    outcome.areas += table.slot(slot).tag.str() + "=" + std::to_string(table.slot(slot).tossed) + " ";
  outcome.more = table.more();
  outcome.slots = table.size();
  return outcome;
}

TEST(AreaBound, ChunksGiveWhatTheScanInOrderGivesPastTheBound) {
  InitCapitals();
  testing::TodayScope today(2026, 12, 24);
  std::mt19937 random(7);
  // About a fifth more areas than the table holds.
  const std::string log = ManyAreasLog(kBound + kBound / 5, random);
  const BoundedOutcome in_order = Scan(ScanPlan{}, log);
  ASSERT_EQ(in_order.slots, kBound);
  EXPECT_GT(in_order.more.areas, 0);
  EXPECT_FALSE(in_order.more.at_least);
  struct Case {
    unsigned threads;
    std::uint64_t chunk;  // of about 50 bytes a line: 64 KiB chunks name fewer areas than a part holds, 1 MiB more
  };
  const Case cases[] = {{2, 64 << 10}, {7, 1 << 20}, {16, 200 << 10}, {16, 4 << 20}};
  for (const Case& c : cases) {
    const BoundedOutcome chunked = Scan(testing::Plan(c.threads, c.chunk, TextFileReader::kBlockSize), log);
    EXPECT_EQ(chunked.slots, in_order.slots) << c.threads << " threads, chunks of " << c.chunk;
    EXPECT_TRUE(chunked.areas == in_order.areas) << c.threads << " threads, chunks of " << c.chunk;
    EXPECT_EQ(chunked.more, in_order.more) << c.threads << " threads, chunks of " << c.chunk;
  }
}

}  // namespace
}  // namespace varnex
