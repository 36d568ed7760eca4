// The sample board of examples/ gives the figures its README promises.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "arealists/area_lists.h"
#include "figures/area_table.h"
#include "scan/log_scan.h"
#include "common/recording_scan_sink.h"
#include "files/text_file.h"

namespace varnex {
namespace {

TEST(SampleBoard, FiguresOfTheReadme) {
  // The macro must expand to a folder path; the file names are appended with their own slash.
  const std::string dir = VARNEX_EXAMPLES;
  AreaTable areas;
  RunTotals totals;
  areas.Clear();
  totals = RunTotals{};
  // The configured names in small letters find the files in capitals.
  ReadSorrelAreasFile(dir + "/areas.bbs", areas);
  testing::RecordingScanSink sink;
  TextFileReader log(dir + "/sr.log");
  // The area list must be loaded by now, since a toss is credited by matching its tag against the
  // filled slots.
  ScanLogWith(PlanScanOf(log), kSorrelFormat, {}, log, totals, areas, sink);

  EXPECT_EQ(areas.area_count(), 32);
  EXPECT_EQ(totals.sessions, 22);
  EXPECT_EQ(totals.tossed, 4064);
  EXPECT_EQ(totals.netmail, 22);
  EXPECT_EQ(totals.extracted, 203);
  EXPECT_EQ(totals.duplicates, 75);
  EXPECT_EQ(totals.first_date.view(), "03/01/1993");
  EXPECT_EQ(totals.last_date.view(), "03/14/1993");
  // The period is the difference of the two dates, not a count of both ends: March 14 less March 1
  // gives 13.
  EXPECT_EQ(ActivityPeriod(totals), 13);
  EXPECT_EQ(sink.text, "");  // no malformed counts

  const std::string mark(1, PASSTHROUGH_MARK);
  // Position i holds slot i + 1, zero counts included. The counts add up to more than the 4064
  // tossed, because a tag also matches a slot whose first character is dropped: a MODEM toss
  // counts for XMODEM as well, so its 405 includes MODEM's 172.
  const std::vector<std::pair<std::string, std::int32_t>> expected = {
      {"NETMAIL", 59},          {"LOCAL_CHAT", 184},       {"SYSOP", 150},         {"FIDONEWS", 88},
      {"NET_DEV", 153},         {"MODEM", 172},            {"XMODEM", 405},        {"C_ECHO", 97},
      {"PASCAL", 163},          {"80XXX", 156},            {"OS2", 119},           {"DOS_HELP", 85},
      {"HAM_RADIO", 165},       {"ASTRONOMY", 189},        {"COOKING", 93},        {"GARDENING", 95},
      {"WEATHER", 239},         {"STARTREK", 96},          {"BOOKS", 113},         {"MOVIES", 127},
      {"CHESS", 132},           {"DOOR_GAMES", 148},       {"FOR_SALE", 145},      {"JOBS", 204},
      {"HUMOR", 81},            {"POLITICS", 0},           {mark + "SHAREWARE", 48}, {mark + "VIRUS_INFO", 124},
      {mark + "LINUX", 189},    {mark + "ELECTRONICS", 210}, {"ANNOUNCE", 0},      {mark + "HOSTS_LIST", 0},
  };
  // Stops the test here on a wrong length, as the loop below indexes entries 0 to 31 unchecked.
  ASSERT_EQ(expected.size(), 32u);
  for (int i = 1; i <= 32; ++i) {
    EXPECT_EQ(areas.slot(i).tag.view(), expected[static_cast<std::size_t>(i - 1)].first) << "slot " << i;
    EXPECT_EQ(areas.slot(i).tossed, expected[static_cast<std::size_t>(i - 1)].second) << "slot " << i;
  }
  // No toss may land in a slot past the list.
  for (int i = 33; i <= AreaTable::kSlots; ++i) EXPECT_EQ(areas.slot(i).tossed, 0) << "slot " << i;
}

}  // namespace
}  // namespace varnex
