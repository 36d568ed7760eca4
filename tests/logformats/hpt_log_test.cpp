// hpt's lines and the figures they give: the run headers of every era and stamp, the toss
// block's statistics and area lines, the scan's statistics, and the lines that look like them
// and give nothing.

#include <gtest/gtest.h>

#include <string>

#include "processor_log_fixture.h"

namespace varnex {
namespace {

using testing::Figures;
using testing::JoinLines;
using testing::LineCase;
using testing::ReadLog;

TEST(HptLog, LinesAndTheirFigures) {
  const LineCase cases[] = {
      // Run headers: default, LogDateFormat, two-digit years, hpt of 1998, across 1999/2000.
      {"----------  Tue 22 Dec 2026, hpt/lnx 1.9 2024-03-02", {.sessions = 1, .dates = "12/22/2026-12/22/2026"}},
      {"--------------------- Tue 22 Dec 2026, hpt/lnx 1.9", {.sessions = 1, .dates = "12/22/2026-12/22/2026"}},
      {"-- Tue 22 Dec 2026, hpt", {.sessions = 1, .dates = "12/22/2026-12/22/2026"}},
      {"----------  Thu 05 Nov 20, hpt/lnx 1.9.0-cur", {.sessions = 1, .dates = "11/05/2020-11/05/2020"}},
      {"----------  Fri  8 May 98, hpt/w32 0.1", {.sessions = 1, .dates = "05/08/1998-05/08/1998"}},
      {"----------  Fri 31 Dec 99, hpt/lnx", {.sessions = 1, .dates = "12/31/1999-12/31/1999"}},
      {"----------  Sat 01 Jan 00, hpt/lnx", {.sessions = 1, .dates = "01/01/2000-01/01/2000"}},
      {"----------  Mon 31 Feb 2026, hpt/lnx", {.sessions = 1}},  // no such day: a run without a date
      // A year that two digits cannot name (so that the report would show it as another) dates
      // no run.
      {"----------  Mon 31 Dec 1979, hpt/lnx", {.sessions = 1}},
      {"----------  Tue 01 Jan 1980, hpt/lnx", {.sessions = 1, .dates = "01/01/1980-01/01/1980"}},
      {"----------  Sun 31 Dec 2079, hpt/lnx", {.sessions = 1, .dates = "12/31/2079-12/31/2079"}},
      {"----------  Mon 01 Jan 2080, hpt/lnx", {.sessions = 1}},
      {"----------  Thu 24 Dec 2099, hpt/lnx", {.sessions = 1}},
      {"----------  Tue 22 Dec 2026, hptlink/lnx 1.9", {.sessions = 1, .dates = "12/22/2026-12/22/2026"}},
      // Not run headers: the log trimmer's marker, another Husky program, broken forms.
      {"---------- \xf3\xcf\xc8\xd2\xc1\xce\xc5\xce: 10 Dec 26 \xd0\xcf \xd3\xc5\xc7\xcf\xc4\xce\xd1!", {}},
      {"----------  Tue 22 Dec 2026, htick/lnx 1.9", {}},
      {"----------  Tue 22 Dec 2026 hpt/lnx", {}},
      {"----------  Tue 22 Dec 202, hpt/lnx", {}},
      {"----------  TUE 22 Dec 2026, hpt/lnx", {}},
      {"----------  Tue 22 DEC 2026, hpt/lnx", {}},
      {"----------Tue 22 Dec 2026, hpt/lnx", {}},
      {"-  Tue 22 Dec 2026, hpt/lnx", {}},
      // The toss block (level 4, or 1 when nothing was read).
      {"4 05:51:06       arc:     0   netMail:    1   echoMail:     3         CC:     0", {.netmail = 1}},
      {"1 05:51:13       arc:     0   netMail:    0   echoMail:     0         CC:     0", {}},
      {"4 05:51:12     pkt's:     1      dupe:    7   passthru:     0   exported:     3", {.duplicates = 7}},
      {"4 05:51:06      msgs:     4       bad:    0      saved:     3      empty:     0", {}},
      {"4 05:51:06  echo area TEST.ECHO - 2 msgs", {.tossed = 2, .areas = {{"TEST.ECHO", 2}}}},
      {"4 05:51:06  netmail area NETMAIL - 1 msgs", {.tossed = 1, .areas = {{"NETMAIL", 1}}}},
      {"4 05:51:06  local area Sysop.Local - 5 msgs", {.tossed = 5, .areas = {{"Sysop.Local", 5}}}},
      {"1 05:51:06  echo area TEST.ECHO - 0 msgs", {.tossed = 0, .areas = {{"TEST.ECHO", 0}}}},
      {"4 05:51:12  dupe area DUPE - 1 msgs", {}},
      {"4 05:51:12  bad area BAD - 2 msgs", {}},
      // The scan's and the pack's statistics (level D), and their area lines (level E).
      {"D 05:51:47      exported:    1", {.extracted = 1}},
      {"D 05:51:47      areas:    1   msgs:      3", {}},
      {"E 05:51:47  echo area OTHER.ECHO - 1 msgs", {}},
      {"E 05:51:47  netmail area NETMAIL - 1 msgs", {}},
      // hpt toss -b: its exported: stands before passthru:.
      {"D 05:51:47      scanned:     3   saved:       2   CC:  0", {}},
      {"D 05:51:47      exported:    2   passthru:    1", {}},
      // The same figures at other levels count nothing.
      {"7 05:51:06       arc:     0   netMail:    1   echoMail:     3         CC:     0", {}},
      {"2 05:51:12     pkt's:     1      dupe:    7   passthru:     0   exported:     3", {}},
      {"5 05:51:06  echo area TEST.ECHO - 2 msgs", {}},
      {"4 05:51:47      exported:    1", {}},
      // Other stamps (LogDateFormat), hpt of 1998's times.
      {"4 2026-12-22 05:51:06 echo area TEST.ECHO - 2 msgs", {.tossed = 2, .areas = {{"TEST.ECHO", 2}}}},
      {"4 [Tue Dec 22 05:51:06 2026]      arc:     0   netMail:    2   echoMail:     3         CC:     0",
       {.netmail = 2}},
      {"D 22.12.2026 05:51     exported:   12", {.extracted = 12}},
      {"4 16. 6.25  echo area FIDO.TEST - 3 msgs", {.tossed = 3, .areas = {{"FIDO.TEST", 3}}}},
      {"4 - echo area X - 3 msgs", {.tossed = 3, .areas = {{"X", 3}}}},
      // Tabs, and wide counts.
      {"4 05:51:06\t echo area\tTEST.ECHO - 2\tmsgs", {.tossed = 2, .areas = {{"TEST.ECHO", 2}}}},
      {"D 05:51:47      exported: 123456", {.extracted = 123456}},
      // Counts that are no numbers: the ERROR word, and nothing added.
      {"4 05:51:06  echo area TEST.ECHO - 2x msgs", {.malformed = {"2x"}}},
      {"4 05:51:06       arc:     0   netMail:    ?   echoMail:     3         CC:     0", {.malformed = {"?"}}},
      {"4 05:51:12     pkt's:     1      dupe:   1.5   passthru:     0   exported:     3", {.malformed = {"1.5"}}},
      {"D 05:51:47      exported:    l", {.malformed = {"l"}}},
      // hpt writes a number at the end of its statistics lines: a line that ends otherwise is
      // none of them.
      {"4 05:51:06       arc:     0   netMail:    1   echoMail:     3         CC:     ?", {}},
      // Lines too short or of other texts.
      {"4 05:51:06  echo area - 2 msgs", {}},
      {"4 05:51:06  echo area TEST.ECHO 2 msgs", {}},
      {"4 05:51:06  Statistics:", {}},
      {"1 05:51:06  Start tossing...", {}},
      {"4", {}},
      {"", {}},
  };
  for (const LineCase& c : cases) testing::ExpectFigures(ReadLog(kHptFormat, c.line), c.figures, c.line);
}

// A toss run, an empty toss run, a scan and a pack run, as hpt writes them.
const std::initializer_list<std::string_view> kRuns = {
    "----------  Thu 30 Dec 99, hpt/lnx 1.9.0",
    "1 23:59:06  Start",
    "1 23:59:06  Start tossing...",
    "7 23:59:06  pkt: /srv/fido/in/6b2a0fc5.tos [2:9999/2]",
    "4 23:59:06  Statistics:",
    "4 23:59:06       arc:     0   netMail:    2   echoMail:     5         CC:     0",
    "4 23:59:06     pkt's:     2      dupe:    3   passthru:     0   exported:     9",
    "4 23:59:06      msgs:    10       bad:    0      saved:     7      empty:     0",
    "4 23:59:06     Input:  2000.00 mails/sec        Output:  1500.00 mails/sec",
    "4 23:59:06              623.54 kb/sec",
    "4 23:59:06                1.25 kb total, processed in    0.002 seconds",
    "4 23:59:06  Areas summary:",
    "4 23:59:06  netmail area NETMAIL - 2 msgs",
    "4 23:59:06  dupe area DUPE - 3 msgs",
    "4 23:59:06  echo area TEST.ECHO - 4 msgs",
    "4 23:59:06  echo area OTHER.ECHO - 1 msgs",
    "1 23:59:06  End tossing",
    "1 23:59:06  End",
    "",
    "----------  Fri 31 Dec 99, hpt/lnx 1.9.0",
    "1 00:00:01  Start",
    "1 00:00:01  Start tossing...",
    "1 00:00:01  Statistics:",
    "1 00:00:01       arc:     0   netMail:    0   echoMail:     0         CC:     0",
    "1 00:00:01     pkt's:     0      dupe:    0   passthru:     0   exported:     0",
    "1 00:00:01      msgs:     0       bad:    0      saved:     0      empty:     0",
    "1 00:00:01  Areas summary:",
    "1 00:00:01  End tossing",
    "1 00:00:01  End",
    "",
    "----------  Sat 01 Jan 00, hpt/lnx 1.9.0",
    "1 00:10:00  Start",
    "1 00:10:00  Start scanning...",
    "4 00:10:00  Scanning area: TEST.ECHO",
    "D 00:10:00  Statistics",
    "D 00:10:00      areas:    1   msgs:      3",
    "D 00:10:00      exported:    2",
    "E 00:10:00  Areas summary:",
    "E 00:10:00  echo area TEST.ECHO - 2 msgs",
    "1 00:10:00  End",
    "",
    "----------  Sat 01 Jan 00, hpt/lnx 1.9.0",
    "1 00:10:05  Start",
    "1 00:10:05  Start packing...",
    "D 00:10:05  Statistics",
    "D 00:10:05      areas:    1   msgs:      1",
    "D 00:10:05      exported:    1",
    "E 00:10:05  Areas summary:",
    "E 00:10:05  netmail area NETMAIL - 1 msgs",
    "1 00:10:05  End",
    "",
};

std::string WithoutLevel(std::initializer_list<std::string_view> lines, char level) {
  std::string text;
  for (const std::string_view line : lines)
    if (line.empty() || line[0] != level || line[1] != ' ') (text += line) += '\n';
  return text;
}

TEST(HptLog, RunsAndTheLevelsThatHideFigures) {
  const Figures all{.sessions = 4,
                    .tossed = 7,
                    .netmail = 2,
                    .extracted = 3,
                    .duplicates = 3,
                    .areas = {{"NETMAIL", 2}, {"TEST.ECHO", 4}, {"OTHER.ECHO", 1}},
                    .dates = "12/30/1999-01/01/2000"};
  testing::ExpectFigures(ReadLog(kHptFormat, JoinLines(kRuns)), all, "every level");
  testing::ExpectFigures(ReadLog(kHptFormat, JoinLines(kRuns, "\r\n")), all, "CR LF");

  // Without level 4 the toss block's figures go; without D the scan's; the others hide none.
  Figures no_toss = all;
  no_toss.tossed = no_toss.netmail = no_toss.duplicates = 0;
  no_toss.areas.clear();
  testing::ExpectFigures(ReadLog(kHptFormat, WithoutLevel(kRuns, '4')), no_toss, "without level 4");
  Figures no_scan = all;
  no_scan.extracted = 0;
  testing::ExpectFigures(ReadLog(kHptFormat, WithoutLevel(kRuns, 'D')), no_scan, "without level D");
  for (const char level : std::string_view("1235789ABCEL"))
    testing::ExpectFigures(ReadLog(kHptFormat, WithoutLevel(kRuns, level)), all, std::string("without ") + level);
}

TEST(HptLog, RunsCutShortAndLogsCutByRotation) {
  // A run killed in the toss: its header counts, and so do the lines it wrote.
  const std::string killed = JoinLines({
      "----------  Tue 22 Dec 2026, hpt/lnx 1.9",
      "1 05:51:06  Start",
      "1 05:51:06  Start tossing...",
      "4 05:51:06       arc:     0   netMail:    1   echoMail:     3         CC:     0",
      "4 05:51:06     pkt's:     4      dupe:    2   passthru:     0   exported:     3",
      "4 05:51:06  echo area TEST.ECHO - 2 msgs",
  });
  testing::ExpectFigures(ReadLog(kHptFormat, killed),
                         {.sessions = 1,
                          .tossed = 2,
                          .netmail = 1,
                          .duplicates = 2,
                          .areas = {{"TEST.ECHO", 2}},
                          .dates = "12/22/2026-12/22/2026"},
                         "a run without an end");
  // A log that starts inside a run: its lines count, before the first header.
  const std::string mid_run = JoinLines({
      "4 05:51:06  echo area OTHER.ECHO - 1 msgs",
      "1 05:51:06  End tossing",
      "1 05:51:06  End",
      "",
      "----------  Wed 23 Dec 2026, hpt/lnx 1.9",
      "1 05:51:15  Start",
      "D 05:51:15      exported:    4",
      "1 05:51:15  End",
  });
  testing::ExpectFigures(
      ReadLog(kHptFormat, mid_run),
      {.sessions = 1, .tossed = 1, .extracted = 4, .areas = {{"OTHER.ECHO", 1}}, .dates = "12/23/2026-12/23/2026"},
      "a log starting mid-run");
}

TEST(HptLog, CountsWrapAsThirtyTwoBits) {
  const std::string log = JoinLines({"D 05:51:47      exported: 2147483647", "D 05:51:47      exported:    2"});
  EXPECT_EQ(ReadLog(kHptFormat, log).totals.extracted, -2147483647);
}

TEST(HptLog, TheSample) {
  // hpt 1.9.0 at its default levels: a toss of 3 echomail and 1 netmail, a toss of a dupe,
  // empty tosses, posts, scans (one export) and packs, 13 runs on 12/22/2026.
  const std::string text = testing::FileText(VARNEX_TEST_DATA "/data/mail-processors/hpt-1.9.0-default.log");
  testing::ExpectFigures(ReadLog(kHptFormat, text),
                         {.sessions = 13,
                          .tossed = 4,
                          .netmail = 1,
                          .extracted = 1,
                          .duplicates = 1,
                          .areas = {{"NETMAIL", 1}, {"TEST.ECHO", 2}, {"OTHER.ECHO", 1}},
                          .dates = "12/22/2026-12/22/2026"},
                         "hpt-1.9.0-default.log");
}

TEST(HptLog, MarkerAndLinePattern) {
  EXPECT_TRUE(kHptFormat.strong_marker("----------  Tue 22 Dec 2026, hpt/lnx 1.9 2024-03-02"));
  EXPECT_TRUE(kHptFormat.strong_marker("--------------------- Tue 22 Dec 2026, hpt/lnx"));
  EXPECT_FALSE(kHptFormat.strong_marker("---------- \xf3\xcf\xc8\xd2\xc1\xce\xc5\xce: 10 Dec 26"));
  EXPECT_FALSE(kHptFormat.strong_marker("1 05:51:06  Start"));
  EXPECT_TRUE(kHptFormat.line_pattern("1 05:51:06  Start"));
  EXPECT_TRUE(kHptFormat.line_pattern("E 05:51:47  Areas summary:"));
  EXPECT_TRUE(kHptFormat.line_pattern("7 16. 6.25  pkt: c:\\fido\\in\\0001.pkt"));
  EXPECT_FALSE(kHptFormat.line_pattern("1 05:51:06 Start"));
  EXPECT_TRUE(kHptFormat.line_pattern("4 05:51:06       arc:     0   netMail:    1   echoMail:     3         CC:     0"));
  EXPECT_FALSE(kHptFormat.line_pattern("START TIME 04:30 03/01/1993"));
  EXPECT_FALSE(kHptFormat.line_pattern("= 22-Dec-26 05:49:40 Area NETMAIL -- 1 messages"));
}

}  // namespace
}  // namespace varnex
