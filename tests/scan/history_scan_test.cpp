// The history: a log cut into rotated files reads as the log; a period counts the sessions of
// its days and the figure lines of their runs.

#include "scan/history_scan.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "arealists/area_lists.h"
#include "common/global_state.h"
#include "common/memory_bytes.h"
#include "common/recording_scan_sink.h"
#include "logformats/processor_corpus.h"
#include "scan/log_scan.h"
#include "scan/plain_scan.h"
#include "text/dates.h"

namespace varnex {
namespace {

using testing::MemoryBytes;
using testing::RecordingScanSink;

struct Figures {
  RunTotals totals;
  std::vector<std::int32_t> areas;
  std::string messages;
  std::optional<History> history;
};

AreaTable TableFor(const ProcessorFormat& format) {
  AreaTable areas;
  if (format.reads_processor_lists) {
    areas.DefineAreas({{"TEST.ECHO", false}, {"NETMAIL", false}, {"OTHER.ECHO", true}, {"LOCAL", false}});
  } else {
    areas = testing::SampleAreas();
  }
  return areas;
}

Figures Collect(const RunTotals& totals, const AreaTable& areas, const std::string& messages) {
  Figures f;
  f.totals = totals;
  for (int slot = 1; slot <= areas.size(); ++slot) f.areas.push_back(areas.slot(slot).tossed);
  f.messages = messages;
  return f;
}

// The files, oldest first, read as the history; the plan of each file's first reading is
// what a run takes for it (chunks for a part of 4 MiB or more).
Figures ReadHistory(const ProcessorFormat& format, const std::vector<std::string>& parts,
                    std::optional<std::int32_t> period, DayNumber today) {
  std::vector<std::unique_ptr<MemoryBytes>> sources;
  std::vector<HistoryFile> files;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    sources.push_back(std::make_unique<MemoryBytes>(parts[i]));
    MemoryBytes* source = sources.back().get();
    files.push_back({"log." + std::to_string(parts.size() - 1 - i), [source, &format] {
                       return std::make_unique<TextFileReader>(*source, "log", TextFileReader::kBlockSize,
                                                               format.line_ends);
                     }});
  }
  RunFigures run;
  run.areas = TableFor(format);
  RecordingScanSink sink;
  ScanHistory(format, ProcessorSettings{}, files, HistoryRequest{period, today}, run, sink);
  Figures f = Collect(run.totals, run.areas, sink.text);
  f.history = run.history;
  return f;
}

Figures ReadJoined(const ProcessorFormat& format, const std::string& log, const ScanPlan& plan) {
  MemoryBytes source(log);
  TextFileReader reader(source, "log", plan.block_size, format.line_ends);
  AreaTable areas = TableFor(format);
  RunTotals totals;
  RecordingScanSink sink;
  ScanLogWith(plan, format, ProcessorSettings{}, reader, totals, areas, sink);
  return Collect(totals, areas, sink.text);
}

// Where each line of the log ends: after its CR (and an LF right after it) or, with LF line
// ends, after its LF.
std::vector<std::size_t> LineStarts(const std::string& log, bool lf_ends) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (lf_ends) {
      if (log[i] == '\n') starts.push_back(i + 1);
    } else if (log[i] == '\r') {
      if (i + 1 < log.size() && log[i + 1] == '\n') ++i;
      starts.push_back(i + 1);
    }
  }
  return starts;
}

TEST(History, RotatedFilesReadAsTheLogTheyWereCutFrom) {
  InitCapitals();
  const testing::TodayScope today(2026, 12, 29);
  std::mt19937 random(20261229);
  int compared = 0;
  for (const LogFormat format_id : kLogFormats) {
    const ProcessorFormat& format = FormatOf(format_id);
    for (int round = 0; round < 12; ++round) {
      // A processor's log of one kind of line end, as each file decides its own from its first
      // line end: LF, CR LF or CR.
      const std::string_view end = round % 3 == 0 ? "\n" : round % 3 == 1 ? "\r\n" : "\r";
      const std::string log = format_id == LogFormat::kSorrel
                                  ? testing::RandomLog(random, 300, round % 2 == 0)
                                  : testing::RandomProcessorLog(random, format_id, 300, end);
      const std::vector<std::size_t> starts = LineStarts(log, format_id != LogFormat::kSorrel && end != "\r");
      // 1 to 6 files, cut where lines begin (a session's lines may run across files).
      std::vector<std::size_t> cuts;
      const int files = 1 + static_cast<int>(random() % 6);
      for (int i = 1; i < files && !starts.empty(); ++i) cuts.push_back(starts[random() % starts.size()]);
      cuts.push_back(0);
      cuts.push_back(log.size());
      std::sort(cuts.begin(), cuts.end());
      std::vector<std::string> parts;
      for (std::size_t i = 0; i + 1 < cuts.size(); ++i) parts.push_back(log.substr(cuts[i], cuts[i + 1] - cuts[i]));

      const Figures joined = ReadJoined(format, log, ScanPlan{});
      const Figures history = ReadHistory(format, parts, std::nullopt, CalendarToDay(29, 12, 2026));
      const std::string what = std::string(SettingName(format_id)) + " round " + std::to_string(round) + ", " +
                               std::to_string(parts.size()) + " files";
      EXPECT_EQ(testing::Differences(testing::ScanOutcome{joined.totals, {}, {}, 0, 0, false, false},
                                     testing::ScanOutcome{history.totals, {}, {}, 0, 0, false, false}),
                "")
          << what;
      EXPECT_EQ(history.areas, joined.areas) << what;
      EXPECT_EQ(history.messages, joined.messages) << what;
      // Every dated session is on a day of the history.
      ASSERT_TRUE(history.history);
      std::int64_t sessions = 0;
      for (const DayFigures& day : history.history->days) sessions += day.sessions;
      EXPECT_LE(sessions, history.totals.sessions) << what;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 72);
}

// A period of days: the sessions dated in it and the figure lines of their runs.
TEST(History, PeriodCountsTheSessionsOfItsDaysAndTheirRuns) {
  InitCapitals();
  const testing::TodayScope today(2026, 12, 29);
  const DayNumber dec29 = CalendarToDay(29, 12, 2026);
  // hpt: a header opens a run; three runs on 12/20, 12/27 and 12/29, and lines before the
  // first header that belong to no session.
  const std::string hpt =
      "4 05:51:06  echo area TEST.ECHO - 100 msgs\n"
      "----------  Sun 20 Dec 2026, hpt/lnx 1.9\n"
      "4 05:51:06  echo area TEST.ECHO - 1 msgs\n"
      "4 05:51:06     pkt's:     1      dupe:    1   passthru:     0   exported:     0\n"
      "----------  Sun 27 Dec 2026, hpt/lnx 1.9\n"
      "4 05:51:06  echo area TEST.ECHO - 2 msgs\n"
      "4 05:51:06  echo area LOCAL - 3 msgs\n"
      "----------  Tue 29 Dec 2026, hpt/lnx 1.9\n"
      "4 05:51:06  echo area LOCAL - 4 msgs\n"
      "4 05:51:06     pkt's:     1      dupe:    2   passthru:     0   exported:     0\n";
  // SBBSecho: the exit line closes the run before it.
  const std::string sbbsecho =
      "2026-12-20 05:49:41 Imported:     1 msgs                       TEST.ECHO <- TEST.ECHO\n"
      "2026-12-20 05:49:41 Imported:     1 msgs total\n"
      "2026-12-20 05:49:43 SBBSecho (PID 11) exiting with error level 0, Packets(1 imported, 1 sent), "
      "NetMail(0 imported, 0 exported, 0 packed), EchoMail(1 imported, 0 exported)\n"
      "2026-12-27 05:49:41 Imported:     5 msgs                       LOCAL <- LOCAL\n"
      "2026-12-27 05:49:41 Duplicate:    2 detected in LOCAL\n"
      "2026-12-27 05:49:41 Imported:     5 msgs total\n"
      "2026-12-27 05:49:43 SBBSecho (PID 12) exiting with error level 0, Packets(1 imported, 1 sent), "
      "NetMail(0 imported, 0 exported, 0 packed), EchoMail(5 imported, 0 exported)\n"
      "2026-12-28 05:49:41 Imported:     9 msgs total\n";
  // Sorrel: sessions from START TIME; 12/20 is outside a period of 3 days; the last line
  // stands outside any session and counts nothing.
  const std::string sorrel =
      "START TIME 10:00 12/20/2026\r\n# 7 ECHO msgs TOSSED into area FIDO\r\nSTOP TIME 10:05\r\n"
      "START TIME 10:00 12/28/2026\r\n# 3 ECHO msgs TOSSED into area FIDO\r\nMsg 1 DUPLICATE\r\nSTOP TIME 10:05\r\n"
      "# 50 ECHO msgs TOSSED into area FIDO\r\n";
  struct Case {
    LogFormat format;
    std::string log;
    std::optional<std::int32_t> period;
    std::int32_t sessions, tossed, duplicates;
    const char* first;
    const char* last;
    std::vector<std::int32_t> areas;  // the first slots
    std::vector<std::int32_t> day_messages;  // from the first day of the days
  };
  const Case cases[] = {
      {LogFormat::kHpt, hpt, 3, 2, 9, 2, "12/27/2026", "12/29/2026", {2, 0, 0, 7}, {5, 0, 4}},
      {LogFormat::kHpt, hpt, 1, 1, 4, 2, "12/29/2026", "12/29/2026", {0, 0, 0, 4}, {4}},
      {LogFormat::kHpt, hpt, 30, 3, 10, 3, "12/20/2026", "12/29/2026", {3, 0, 0, 7}, {}},
      // No period: the whole history's totals (the lines before the first header too).
      {LogFormat::kHpt, hpt, std::nullopt, 3, 110, 3, "12/20/2026", "12/29/2026", {103, 0, 0, 7},
       {1, 0, 0, 0, 0, 0, 0, 5, 0, 4}},
      {LogFormat::kSbbsEcho, sbbsecho, 3, 1, 5, 2, "12/27/2026", "12/27/2026", {0, 0, 0, 5}, {5, 0, 0}},
      {LogFormat::kSbbsEcho, sbbsecho, 10, 2, 6, 2, "12/20/2026", "12/27/2026", {1, 0, 0, 5}, {}},
      {LogFormat::kSorrel, sorrel, 3, 1, 3, 1, "12/28/2026", "12/28/2026", {3}, {0, 3, 0}},
      {LogFormat::kSorrel, sorrel, 5, 1, 3, 1, "12/28/2026", "12/28/2026", {3}, {}},
      {LogFormat::kSorrel, sorrel, 10, 2, 10, 1, "12/20/2026", "12/28/2026", {10}, {}},
      // A period with no session: what a log without sessions shows (the 9 of 12/28 belong to
      // no session).
      {LogFormat::kSbbsEcho, sbbsecho, 1, 0, 0, 0, "", "", {0, 0, 0, 0}, {0}},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(SettingName(c.format)) + " /L" + (c.period ? std::to_string(*c.period) : "-");
    const Figures f = ReadHistory(FormatOf(c.format), {c.log}, c.period, dec29);
    EXPECT_EQ(f.totals.sessions, c.sessions) << what;
    EXPECT_EQ(f.totals.tossed, c.tossed) << what;
    EXPECT_EQ(f.totals.duplicates, c.duplicates) << what;
    EXPECT_EQ(f.totals.first_date.view(), c.first) << what;
    EXPECT_EQ(f.totals.last_date.view(), c.last) << what;
    for (std::size_t i = 0; i < c.areas.size(); ++i) EXPECT_EQ(f.areas[i], c.areas[i]) << what << " slot " << i + 1;
    ASSERT_TRUE(f.history) << what;
    if (c.period) {
      EXPECT_EQ(f.history->days.size(), static_cast<std::size_t>(*c.period)) << what;
    }
    for (std::size_t i = 0; i < c.day_messages.size() && i < f.history->days.size(); ++i)
      EXPECT_EQ(f.history->days[i].messages, c.day_messages[i]) << what << " day " << i;
  }
}

}  // namespace
}  // namespace varnex
