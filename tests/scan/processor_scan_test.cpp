// The scan of the processors' logs: in chunks on one to many threads exactly as in order, for
// random logs of every format (state lines cut anywhere by the chunks, every line end, code 26,
// malformed counts); and the area counts: tags compared ignoring case and cut to 30, every
// area of the list of a tag, new areas after the list's in the order of their first count
// other than 0.

#include <gtest/gtest.h>

#include <initializer_list>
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

// The log read in chunks, on each count of threads with each chunk size (blocks of `block`
// bytes), gives what reference describes: the scan in order. what names the case.
void ExpectChunkedScansAgree(LogFormat format, const std::string& log, const std::string& reference,
                             std::initializer_list<unsigned> thread_counts, std::initializer_list<std::uint64_t> chunks,
                             std::size_t block, const std::string& what) {
  for (unsigned threads : thread_counts) {
    for (std::uint64_t chunk : chunks) {
      EXPECT_EQ(Describe(testing::ScanWith(testing::Plan(threads, chunk, block), format, log, block)), reference)
          << what << ", " << threads << " threads, chunks of " << chunk;
    }
  }
}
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
        EXPECT_EQ(Describe(testing::ScanWith(testing::Plan(threads, chunk, block), format, log, block)), reference)
            << SettingName(format) << " round " << round << ", " << threads << " threads, chunks of " << chunk
            << ", blocks of " << block;
      }
    }
  }
}

// A code 26 in a line that holds text someone else wrote (a subject, a name, a program's name
// in a packet) is a character of that line in the processors' logs: the figures after it
// count, in order and in chunks. In Sorrel's log it still ends the log.
TEST(ProcessorScan, CodeTwentySixInLoggedTextHidesNoFigure) {
  InitCapitals();
  testing::TodayScope today(2026, 12, 24);
  struct Case {
    LogFormat format;
    std::vector<std::string> lines;
    std::int32_t sessions, tossed;
    std::string_view area;  // the area of the list that the tossed messages went into
  } const cases[] = {
      {LogFormat::kHpt,
       {"----------  Tue 22 Dec 2026, hpt/lnx 1.9 2024-03-02",
        "5 05:51:06  Posting msg from 2:5020/1.0 -> All in area: TEST.ECHO with subject: a \x1A b",
        "4 05:51:06  echo area TEST.ECHO - 2 msgs",
        "----------  Wed 23 Dec 2026, hpt/lnx 1.9 2024-03-02"},
       2, 2, "TEST.ECHO"},
      {LogFormat::kCrashMail,
       {"- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!",
        "+ 22-Dec-26 05:49:40 Exporting message #12 from \"Sy\x1Asop\" to \"All\" in LOCAL",
        "= 22-Dec-26 05:49:40 Area TEST.ECHO -- 3 messages",
        "= 22-Dec-26 05:49:40 Imported -> Imported messages:      3      Routed netmails:      0",
        "- 23-Dec-26 05:49:40 CrashMail II 1.7 started successfully!"},
       2, 3, "TEST.ECHO"},
      {LogFormat::kSbbsEcho,
       {"2026-12-22 05:49:40 Packing NetMail (1.msg) from Joe (1:2/3) to All (1:2/4), attr: 0000, subject: \x1A hi",
        "2026-12-22 05:49:41 Imported:     4 msgs                      FIDO_TEST <- TEST.ECHO",
        "2026-12-22 05:49:41 Imported:     4 msgs total",
        "2026-12-22 05:49:42 SBBSecho (PID 1) exiting with error level 0"},
       1, 4, "TEST.ECHO"},
      {LogFormat::kMutil,
       {"+ May 10 23:55:43  Startup using mutil.ini", "+ May 10 23:55:43  Process: Importing EchoMail",
        "+ May 10 23:55:43        Netmail from Jo\x1A" "e to Sysop", "+ May 10 23:55:43        Added Msg #12 to General Chat",
        "+ May 10 23:55:43  Results: Total 1 echo 0 net 0 dupe"},
       1, 1, "General Chat"},
      {LogFormat::kSquish,
       {"+ 22 Dec 05:49:40 SQSH Begin, Squish v1.11", "# 22 Dec 05:49:40 SQSH Tossing msgs from inbound",
        "* 22 Dec 05:49:40 SQSH 1a2b3c4d.pkt, 12/22/26, 05:49:00, by Jo\x1A" "e 1.00",
        ": 22 Dec 05:49:40 SQSH    TEST.ECHO      (Toss=0004)",
        "+ 22 Dec 05:49:40 SQSH End.  Toss=4 (4/s), sent=0 (0/s), mem=300K"},
       1, 4, "TEST.ECHO"},
      // Sorrel's log ends at the code 26: the session is counted, the toss after it is not.
      {LogFormat::kSorrel,
       {"START TIME 1 03/01/1991", "# 2 ECHO msgs TOSSED into area TEST.ECHO", "Subject: a \x1A b",
        "# 5 ECHO msgs TOSSED into area TEST.ECHO", "START TIME 2 03/02/1991"},
       1, 2, "TEST.ECHO"},
  };
  for (const Case& c : cases) {
    std::string log;
    for (const std::string& line : c.lines) log += line + "\r\n";
    const testing::Outcome in_order = ScanWith(ScanPlan{}, c.format, log, TextFileReader::kBlockSize);
    EXPECT_EQ(in_order.totals.sessions, c.sessions) << SettingName(c.format);
    EXPECT_EQ(in_order.totals.tossed, c.tossed) << SettingName(c.format);
    std::int32_t in_area = 0;
    for (const auto& [tag, count] : in_order.areas)
      if (tag == c.area) in_area = count;
    EXPECT_EQ(in_area, c.tossed) << SettingName(c.format);
    ExpectChunkedScansAgree(c.format, log, Describe(in_order), {1u, 3u}, {1, 17, 100}, 7,
                            std::string(SettingName(c.format)));
  }
}

// A log whose first line end is an LF (or a CR LF) ends its lines at LF: a CR in a logged
// subject or name is a character, so that the text after it, written by someone else, cannot
// begin a line of its own that forges a figure. In order and in chunks alike.
TEST(ProcessorScan, ACrInLoggedTextBeginsNoLine) {
  InitCapitals();
  testing::TodayScope today(2026, 12, 24);
  struct Case {
    LogFormat format;
    std::vector<std::string> lines;
    std::int32_t sessions, tossed;
  } const cases[] = {
      {LogFormat::kHpt,
       {"----------  Tue 22 Dec 2026, hpt/lnx 1.9 2024-03-02",
        "5 05:51:06  Posting msg from 2:5020/1.0 -> All in area: TEST.ECHO with subject: hi\r"
        "4 05:51:06  echo area TEST.ECHO - 99999 msgs",
        "4 05:51:06  echo area TEST.ECHO - 2 msgs"},
       1, 2},
      {LogFormat::kCrashMail,
       {"- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!",
        "+ 22-Dec-26 05:49:40 Exporting message #12 from \"Joe\r= 22-Dec-26 05:49:40 Imported -> Imported messages:"
        "  99999      Routed netmails:      0\" to \"All\" in LOCAL",
        "= 22-Dec-26 05:49:40 Imported -> Imported messages:      3      Routed netmails:      0"},
       1, 3},
      {LogFormat::kMutil,
       {"+ May 10 23:55:43  Startup using mutil.ini", "+ May 10 23:55:43  Process: Importing EchoMail",
        "+ May 10 23:55:43        Netmail from Joe\r+ May 10 23:55:43  Results: Total 99999 echo 0 net 0 dupe",
        "+ May 10 23:55:43  Results: Total 1 echo 0 net 0 dupe"},
       1, 1},
      {LogFormat::kSbbsEcho,
       {"2026-12-22 05:49:40 Importing 6b2a0fc5.pkt (type 2+, 1.2KB) from 1:2/3 to 1:2/4",
        "2026-12-22 05:49:40 Packing NetMail (1.msg) from Joe (1:2/3) to Sysop (1:2/4), attr: 0001, subject: hi\r"
        "2026-12-22 05:49:40 Imported: 99999 msgs total",
        "2026-12-22 05:49:41 Imported:     5 msgs total",
        "2026-12-22 05:49:42 SBBSecho (PID 1) exiting with error level 0"},
       1, 5},
      {LogFormat::kSquish,
       {"+ 22 Dec 05:49:40 SQSH Begin, Squish v1.11",
        "* 22 Dec 05:49:40 SQSH 1a2b3c4d.pkt, 12/22/26, 05:49:00, by Joe\r"
        "+ 22 Dec 05:49:40 SQSH End.  Toss=99999 (1/s), sent=0 (0/s), mem=300K",
        "+ 22 Dec 05:49:40 SQSH End.  Toss=4 (4/s), sent=0 (0/s), mem=300K"},
       1, 4},
  };
  for (const Case& c : cases) {
    for (const std::string_view end : {"\n", "\r\n"}) {
      std::string log;
      for (const std::string& line : c.lines) (log += line) += end;
      const testing::Outcome in_order = ScanWith(ScanPlan{}, c.format, log, TextFileReader::kBlockSize);
      EXPECT_EQ(in_order.totals.sessions, c.sessions) << SettingName(c.format) << ", line end " << int(end.back());
      EXPECT_EQ(in_order.totals.tossed, c.tossed) << SettingName(c.format) << ", line end " << int(end.front());
      ExpectChunkedScansAgree(c.format, log, Describe(in_order), {1u, 3u}, {1, 19, 100}, 7,
                              std::string(SettingName(c.format)));
    }
  }
}

// Random logs with LF or CR LF line ends throughout and CRs inside their lines: the chunks'
// first lines are found by the same rule as the scan's lines.
TEST(ProcessorScan, ChunksOfLogsWithCrsInsideLines) {
  InitCapitals();
  testing::TodayScope today(2026, 12, 24);
  std::mt19937 random(27);
  for (const LogFormat format : kLogFormats) {
    if (format == LogFormat::kSorrel) continue;
    for (int round = 0; round < 4; ++round) {
      std::string log = testing::RandomProcessorLog(random, format, 200, round % 2 == 0 ? "\n" : "\r\n");
      // CRs inside lines: before a figure line's text, and at random.
      for (std::size_t at = 0; (at = log.find(" 05:", at)) != std::string::npos; at += 4)
        if (random() % 3 == 0) log[at] = '\r';
      const std::string reference = Describe(ScanWith(ScanPlan{}, format, log, TextFileReader::kBlockSize));
      ExpectChunkedScansAgree(format, log, reference, {1u, 4u, 9u}, {1, 33, 500}, 64,
                              std::string(SettingName(format)) + " round " + std::to_string(round));
    }
  }
}

// The run's scan looks at the log (for its plan) before it reads it: a code 26 as the log's
// first byte ends no processor's log either.
TEST(ProcessorScan, CodeTwentySixFirstInTheLog) {
  InitCapitals();
  testing::TodayScope today(2026, 12, 24);
  const struct {
    LogFormat format;
    std::string_view toss;
    std::int32_t tossed;
  } cases[] = {
      {LogFormat::kHpt, "4 05:51:06  echo area TEST.ECHO - 2 msgs", 2},
      {LogFormat::kCrashMail, "= 22-Dec-26 05:49:40 Imported -> Imported messages:      3      Routed netmails:      0", 3},
      {LogFormat::kSbbsEcho, "2026-12-22 05:49:41 Imported:     4 msgs total", 4},
      {LogFormat::kMutil, "+ May 10 23:55:43  Results: Total 5 echo 0 net 0 dupe", 5},
      {LogFormat::kSquish, "+ 22 Dec 05:49:40 SQSH End.  Toss=6 (4/s), sent=0 (0/s), mem=300K", 6},
  };
  for (const auto& c : cases) {
    const std::string log = "\x1A" "from a subject\r\n" + std::string(c.toss) + "\r\n";
    testing::MemoryBytes source(log);
    TextFileReader reader(source, "test.log", TextFileReader::kBlockSize, LineEnds::kAny);
    RunFigures figures;
    figures.areas.DefineAreas(testing::ListAreas());
    testing::RecordingScanSink sink;
    ScanLog(FormatOf(c.format), ProcessorSettings{}, reader, figures, sink);
    EXPECT_EQ(figures.totals.tossed, c.tossed) << SettingName(c.format);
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
