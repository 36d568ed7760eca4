// The files of a rotated set as the history reads them.

#include "scan/history_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/global_state.h"
#include "common/recording_scan_sink.h"
#include "common/scratch_dir.h"
#include "scan/history_scan.h"
#include "text/dates.h"
#include "text/text.h"

namespace varnex {
namespace {

using testing::ScratchDir;

// A Squish run on the 10th of a month (its log gives no year), tossing `messages`.
std::string SquishRun(const char* month, int messages) {
  char text[512];
  std::snprintf(text, sizeof text,
                "+ 10 %s 05:00:00 SQSH Begin, Squish v1.11 (mem=300K - main=0)\n"
                "# 10 %s 05:00:00 SQSH Tossing msgs from inbound\n"
                ": 10 %s 05:00:01 SQSH    FIDO.TEST      (Toss=%04d)\n"
                "+ 10 %s 05:00:02 SQSH End.  Toss=%d (3/s), sent=0 (0/s), mem=300K\n",
                month, month, month, messages, month, messages);
  return text;
}

// Fifteen monthly rotations of a yearless log, from October 2025 (squish.log.14) to December
// 2026 (the live log): an older file's first session that would lie more than half a year after
// the next newer one's is a year earlier, so the set keeps its order across the year's end, and
// its days fall in both years.
TEST(HistoryFiles, YearlessRotationsPlacedBackFromTheNewest) {
  InitCapitals();
  const testing::TodayScope today(2026, 12, 29);
  static const char* const kMonths[] = {"Oct", "Nov", "Dec", "Jan", "Feb", "Mar", "Apr", "May",
                                        "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  ScratchDir dir;
  for (int k = 14; k >= 0; --k) {
    const std::string name = k == 0 ? "squish.log" : "squish.log." + std::to_string(k);
    dir.Write(name, SquishRun(kMonths[14 - k], 15 - k));
  }
  const HistoryFiles history = GatherHistory(dir.file("squish.log"), true, kSquishFormat);
  ASSERT_EQ(history.files.size(), 15u);
  for (std::size_t i = 0; i + 1 < history.files.size(); ++i)
    EXPECT_EQ(history.files[i].name, dir.file("squish.log." + std::to_string(14 - i))) << i;
  EXPECT_TRUE(history.notes.empty());

  RunFigures figures;
  figures.areas.DefineAreas({{"FIDO.TEST", false}});
  testing::RecordingScanSink sink;
  ScanHistory(kSquishFormat, ProcessorSettings{}, history.files,
              HistoryRequest{std::nullopt, CalendarToDay(29, 12, 2026)}, figures, sink);
  EXPECT_EQ(figures.totals.tossed, 120);
  EXPECT_EQ(figures.totals.first_date.view(), "10/10/2025");
  EXPECT_EQ(figures.totals.last_date.view(), "12/10/2026");
  ASSERT_TRUE(figures.history);
  const History& h = *figures.history;
  EXPECT_EQ(h.first, CalendarToDay(10, 10, 2025));
  EXPECT_EQ(h.last, CalendarToDay(10, 12, 2026));
  const auto messages_on = [&h](int d, int m, int y) {
    for (const DayFigures& day : h.days)
      if (day.day == CalendarToDay(static_cast<std::int16_t>(d), static_cast<std::int16_t>(m), static_cast<std::int16_t>(y)))
        return day.messages;
    return -1;
  };
  EXPECT_EQ(messages_on(10, 10, 2025), 1);
  EXPECT_EQ(messages_on(10, 12, 2025), 3);
  EXPECT_EQ(messages_on(10, 10, 2026), 13);
  EXPECT_EQ(messages_on(10, 12, 2026), 15);
}

// logrotate running while the history is read (the oldest removed, each L.N renamed L.N+1, the
// live log renamed L.1 and a new one begun) changes nothing: each file is read as it was when
// the history was gathered, none twice and none lost, and the new live log's run is the next
// run's.
TEST(HistoryFiles, RotationWhileTheHistoryIsReadChangesNothing) {
  InitCapitals();
  const testing::TodayScope today(2026, 12, 29);
  ScratchDir dir;
  dir.Write("squish.log.2", SquishRun("Oct", 1));
  dir.Write("squish.log.1", SquishRun("Nov", 2));
  dir.Write("squish.log", SquishRun("Dec", 4));
  const HistoryFiles history = GatherHistory(dir.file("squish.log"), true, kSquishFormat);
  ASSERT_EQ(history.files.size(), 3u);

  std::filesystem::remove(dir.file("squish.log.2"));
  std::filesystem::rename(dir.file("squish.log.1"), dir.file("squish.log.2"));
  std::filesystem::rename(dir.file("squish.log"), dir.file("squish.log.1"));
  dir.Write("squish.log", SquishRun("Dec", 64));

  RunFigures figures;
  figures.areas.DefineAreas({{"FIDO.TEST", false}});
  testing::RecordingScanSink sink;
  ScanHistory(kSquishFormat, ProcessorSettings{}, history.files,
              HistoryRequest{std::nullopt, CalendarToDay(29, 12, 2026)}, figures, sink);
  EXPECT_EQ(figures.totals.sessions, 3);
  EXPECT_EQ(figures.totals.tossed, 7);
  EXPECT_EQ(figures.totals.first_date.view(), "10/10/2026");
  EXPECT_EQ(figures.totals.last_date.view(), "12/10/2026");
  ASSERT_TRUE(figures.history);
  std::int32_t days_messages = 0;
  for (const DayFigures& day : figures.history->days) days_messages += day.messages;
  EXPECT_EQ(days_messages, 7);
  EXPECT_EQ(figures.areas.slot(1).tossed, 7);
}

// A live log just rotated tells nothing: the newest predecessor whose lines decide names the
// format; those that decide nothing (empty, blank lines, NULs, another program's lines) are
// passed over.
TEST(HistoryFiles, FormatOfTheNewestPredecessorThatDecides) {
  InitCapitals();
  ScratchDir dir;
  dir.Write("hpt.log", "");
  dir.Write("hpt.log.1", std::string(3000, '\0') + "\n   \n");
  dir.Write("hpt.log.2", "+ 22 Dec 05:49:40 [1234] call to 1:2/3@fidonet\n");
  dir.Write("hpt.log.3", "----------  Tue 22 Dec 2026, hpt/lnx 1.9 2024-03-02\n1 05:51:06  Start\n");
  dir.Write("hpt.log.4", "- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!\n");
  EXPECT_EQ(FormatOfNewestPredecessor(dir.file("hpt.log")), LogFormat::kHpt);
  ScratchDir none;
  none.Write("hpt.log", "");
  none.Write("hpt.log.1", "\n\n");
  EXPECT_EQ(FormatOfNewestPredecessor(none.file("hpt.log")), std::nullopt);
}

}  // namespace
}  // namespace varnex
