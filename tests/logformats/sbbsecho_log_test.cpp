// SBBSecho's lines and the figures they give: the exit line of each version and stamp, the
// import, export and duplicate totals, the per-area imports, and the lines that look like
// them and give nothing.

#include <gtest/gtest.h>

#include <string>

#include "processor_log_fixture.h"

namespace varnex {
namespace {

using testing::Figures;
using testing::JoinLines;
using testing::LeveledLine;
using testing::LineCase;
using testing::ReadLog;

TEST(SbbsEchoLog, LinesAndTheirFigures) {
  const LineCase cases[] = {
      // The exit line: 3.x with its PID, 2.31 without; the NetMail part when there was any.
      {"2026-12-22 05:49:40 SBBSecho (PID 4242) exiting with error level 0, Packets(2 imported, 0 sent), "
       "NetMail(3 imported, 1 exported, 0 packed), EchoMail(12 imported, 4 exported)",
       {.sessions = 1, .tossed = 3, .netmail = 3, .dates = "12/22/2026-12/22/2026"}},
      {"2026-12-22 05:49:40 SBBSecho (PID 4242) exiting with error level 1",
       {.sessions = 1, .dates = "12/22/2026-12/22/2026"}},
      {"2016-01-02 05:49:40 SBBSecho exiting with error level 0, NetMail(0 imported, 0 exported, 0 packed), "
       "EchoMail(5 imported, 0 exported)",
       {.sessions = 1, .dates = "01/02/2016-01/02/2016"}},
      // Other stamps: the version 2 look across 1999/2000, a stamp without a year, none.
      {"12/31/99 23:59:59 SBBSecho (PID 7) exiting with error level 0",
       {.sessions = 1, .dates = "12/31/1999-12/31/1999"}},
      {"01/01/00 00:00:01 SBBSecho (PID 7) exiting with error level 0",
       {.sessions = 1, .dates = "01/01/2000-01/01/2000"}},
      {"[Tue 22 Dec 2026 05:49:40] SBBSecho (PID 7) exiting with error level 0",
       {.sessions = 1, .dates = "12/22/2026-12/22/2026"}},
      {"Jun 02 05:49:40 SBBSecho (PID 7) exiting with error level 0", {.sessions = 1, .dates = "06/02/2026-06/02/2026"}},
      {"Dec 22 05:49:40 SBBSecho (PID 7) exiting with error level 0", {.sessions = 1, .dates = "12/22/2025-12/22/2025"}},
      {"Jan 01 00:00:05 SBBSecho (PID 7) exiting with error level 0\nDec 31 23:59:58 SBBSecho (PID 8) exiting with error level 0",
       {.sessions = 2, .dates = "01/01/2026-12/31/2025"}},  // a clock set back across the year's end
      // A stamp's year that two digits cannot name dates nothing.
      {"1979-12-31 23:59:59 SBBSecho (PID 7) exiting with error level 0", {.sessions = 1}},
      {"2080-01-01 00:00:00 SBBSecho (PID 7) exiting with error level 0", {.sessions = 1}},
      {"05:49:40 SBBSecho (PID 7) exiting with error level 0", {.sessions = 1}},
      // Not exit lines.
      {"2026-12-22 05:49:40 SBBSecho 3.37-Linux (PID 4242) invoked with options: -n", {}},
      {"2026-12-22 05:49:40 exiting with error level 0", {}},
      {"2026-12-22 05:49:40 Synchronet (PID 4242) exiting with error level 0", {}},
      // The import, export and duplicate totals, with and without their suffix.
      {"2026-12-22 05:49:40 Imported:    12 msgs total", {.tossed = 12}},
      {"2016-01-02 05:49:40 Imported:    12 msgs total in 0.4 sec (1800.0/min 30.0/sec)", {.tossed = 12}},
      {"2026-12-22 05:49:40 Exported:     4 msgs total", {.extracted = 4}},
      {"2016-01-02 05:49:40 Exported:     4 msgs total in 0.1 sec (2400.0/min 40.0/sec)", {.extracted = 4}},
      {"2026-12-22 05:49:40 Duplicate:    2 detected in FIDO.TEST", {.duplicates = 2}},
      {"2026-12-22 05:49:40 Duplicate: 1234 detected in FIDO.TEST", {.duplicates = 1234}},
      // Per area: the imports count for the area, the exports and circular paths not.
      {"2026-12-22 05:49:40 Imported:     7 msgs                       FIDO_TEST <- FIDO.TEST",
       {.areas = {{"FIDO.TEST", 7}}}},
      {"2026-12-22 05:49:40 Imported:     7 msgs                                 <- FIDO.TEST",
       {.areas = {{"FIDO.TEST", 7}}}},
      {"2026-12-22 05:49:40 Exported:     3 msgs                       FIDO_TEST -> FIDO.TEST", {}},
      {"2026-12-22 05:49:40 Circular:     1 detected in FIDO.TEST", {}},
      // Lines that name the same words in other texts.
      {"2026-12-22 05:49:40 FIDO.TEST Duplicate message from Sysop (1:2/3) to All, subject: Hello", {}},
      {"2026-12-22 05:49:40 !Duplicate AREA (FIDO.TEST) in area file", {}},
      {"2026-12-22 05:49:40 Importing 6b2a0fc5.pkt (type 2+, 1.2KB) from 1:2/3 to 1:2/4", {}},
      {"2026-12-22 05:49:40 /sbbs/fido/netmail/1.msg Sysop (1:2/3) To: Someone (1:2/4) Attr: 0000 Imported", {}},
      {"2026-12-22 05:49:40 Imported:    12 msgs", {}},
      {"2026-12-22 05:49:40 Imported:    12 msgs in 0.4 sec", {}},
      {"2026-12-22 05:49:40 XImported:    12 msgs total", {}},
      // Stamps of other lengths: the words are found wherever the text begins.
      {"12/22/26 05:49:40 Imported:    12 msgs total", {.tossed = 12}},
      {"Tue Dec 22 05:49:40 2026 Duplicate:    2 detected in FIDO.TEST", {.duplicates = 2}},
      {"[1766382580] Exported:     4 msgs total", {.extracted = 4}},
      // Figure words inside the names and subjects that remote people wrote, and the same
      // words anywhere but at the text's start: nothing, whatever the stamp's look.
      {"2026-12-22 05:49:40 Packing NetMail (1.msg) from Joe (1:2/3) to Sysop (1:2/4), attr: 0001, "
       "subject: Imported: 99999 msgs total",
       {}},
      {"2026-12-22 05:49:40 Filtering message from Duplicate: 9 detected in FIDO with subject: Exported: 7 msgs total",
       {}},
      {"2026-12-22 05:49:40 Packing NetMail (1.msg) from Joe (1:2/3) to Sysop (1:2/4), attr: 0001, "
       "subject: SBBSecho exiting with error level 0, NetMail(99 imported, 0 exported, 0 packed)",
       {}},
      {"[Tue 22 Dec 2026 05:49:40] Created NetMail (1.msg) from Joe (1:2/3) to Sysop (1:2/4), attr: 0001, "
       "subject: Imported: 7 msgs total",
       {}},
      {"Dec 22 05:49:40 FIDO.TEST Duplicate message from Imported: 5 msgs                FIDO_TEST <- FIDO.TEST", {}},
      {"2026-12-22 05:49:40 FIDO Imported:    12 msgs total", {}},
      {"Imported:    12 msgs total", {}},
      {"SBBSecho (PID 7) exiting with error level 0, NetMail(3 imported, 0 exported, 0 packed)", {}},
      // A netmail's line whose text begins with the sender's name (a message of a packet has
      // no path before it): a name that reads as a figure line is followed by the address.
      {"2026-12-22 05:49:40 Imported: 99999 msgs total (1:2/3) To: Sysop (1:2/4) Attr: 0000 Ignored", {}},
      {"2026-12-22 05:49:40 Imported: 9 msgs total in (1:2/3) To: Sysop (1:2/4) Attr: 0000 Foreign address", {}},
      {"2026-12-22 05:49:40 Exported: 9 msgs total (1:2/3) To: Sysop (1:2/4) Attr: 0000 Ignored", {}},
      {"2026-12-22 05:49:40 Imported: 9 msgs X <- FIDO (1:2/3) To: Sysop (1:2/4) Attr: 0000 Ignored", {}},
      {"2026-12-22 05:49:40 Duplicate: 9 detected in FIDO (1:2/3) To: Sysop (1:2/4) Attr: 0000 Ignored", {}},
      {"2026-12-22 05:49:40 SBBSecho exiting with error level 0 (1:2/3) To: Sysop (1:2/4) Attr: 0000 Ignored", {}},
      // A stamp of full names, AM/PM and a zone's capitals is a stamp.
      {"Tuesday, 22 December 2026 05:49:40 AM CET Imported:    12 msgs total", {.tossed = 12}},
      {"Tue 22 Dec 2026 05:49:40 PM UTC SBBSecho (PID 7) exiting with error level 0",
       {.sessions = 1, .dates = "12/22/2026-12/22/2026"}},
      // Counts that are no numbers: the ERROR word, and nothing added (the session still counts).
      {"2026-12-22 05:49:40 Imported:   1e3 msgs total", {.malformed = {"1e3"}}},
      {"2026-12-22 05:49:40 Imported:    x7 msgs                       FIDO_TEST <- FIDO.TEST", {.malformed = {"x7"}}},
      {"2026-12-22 05:49:40 Exported:   -0x msgs total", {.malformed = {"-0x"}}},
      {"2026-12-22 05:49:40 Duplicate:   two detected in FIDO.TEST", {.malformed = {"two"}}},
      {"2026-12-22 05:49:40 SBBSecho (PID 1) exiting with error level 0, NetMail(3x imported, 0 exported, 0 packed)",
       {.sessions = 1, .malformed = {"3x"}, .dates = "12/22/2026-12/22/2026"}},
      {"", {}},
      {":", {}},
      {"Imported: ", {}},
  };
  for (const LineCase& c : cases) testing::ExpectFigures(ReadLog(kSbbsEchoFormat, c.line), c.figures, c.line);
}

// Two runs across a new year, as SBBSecho 3 writes them at the Debug level; each line with
// its level (7 Debug, 6 Info, 5 Notice).
const LeveledLine kRuns[] = {
    {7, "1999-12-31 23:59:00 SBBSecho 3.37-Linux (PID 11) invoked with options: -n"},
    {6, "1999-12-31 23:59:01 Importing 6b2a0fc5.pkt (type 2+, 1.2KB) from 1:2/3 to 1:2/4"},
    {5, "1999-12-31 23:59:01 FIDO.TEST Duplicate message from Sysop (1:2/3) to All, subject: Hello"},
    {6, "1999-12-31 23:59:02 Imported:     4 msgs                       FIDO_TEST <- FIDO.TEST"},
    {6, "1999-12-31 23:59:02 Imported:     1 msgs                       LOCAL_CHAT <- CHAT"},
    {6, "1999-12-31 23:59:02 Duplicate:    1 detected in FIDO.TEST"},
    {6, "1999-12-31 23:59:02 Imported:     5 msgs total"},
    {6, "1999-12-31 23:59:03 SBBSecho (PID 11) exiting with error level 0, Packets(1 imported, 0 sent), "
        "NetMail(2 imported, 0 exported, 0 packed), EchoMail(5 imported, 0 exported)"},
    {7, "2000-01-01 00:10:00 SBBSecho 3.37-Linux (PID 12) invoked with options: -e"},
    {6, "2000-01-01 00:10:01 Exported:     3 msgs                       FIDO_TEST -> FIDO.TEST"},
    {6, "2000-01-01 00:10:01 Exported:     3 msgs total"},
    {6, "2000-01-01 00:10:01 Sending packet (6b2a0fc6.pkt, 0.9KB) from 1:2/4 to 1:2/3"},
    {6, "2000-01-01 00:10:02 SBBSecho (PID 12) exiting with error level 0, Packets(0 imported, 1 sent), "
        "EchoMail(0 imported, 3 exported)"},
};

std::string AtLevel(int loglevel, std::string_view end = "\n") { return testing::AtLevel(kRuns, loglevel, end); }

TEST(SbbsEchoLog, RunsAndTheLevelsThatHideFigures) {
  const Figures all{.sessions = 2,
                    .tossed = 7,
                    .netmail = 2,
                    .extracted = 3,
                    .duplicates = 1,
                    .areas = {{"FIDO.TEST", 4}, {"CHAT", 1}},
                    .dates = "12/31/1999-01/01/2000"};
  testing::ExpectFigures(ReadLog(kSbbsEchoFormat, AtLevel(7)), all, "Debug");
  testing::ExpectFigures(ReadLog(kSbbsEchoFormat, AtLevel(7, "\r\n")), all, "CR LF");
  testing::ExpectFigures(ReadLog(kSbbsEchoFormat, AtLevel(6)), all, "Info");
  // Below Info every figure line is hidden, the exit lines with them.
  testing::ExpectFigures(ReadLog(kSbbsEchoFormat, AtLevel(5)), {}, "Notice");
}

TEST(SbbsEchoLog, RunsCutShortAndLogsCutByRotation) {
  // A run killed before its exit line leaves no session, but its figures count.
  const std::string killed = JoinLines({
      "2026-12-22 05:49:40 Importing 6b2a0fc5.pkt (type 2+, 1.2KB) from 1:2/3 to 1:2/4",
      "2026-12-22 05:49:41 Imported:     4 msgs                       FIDO_TEST <- FIDO.TEST",
      "2026-12-22 05:49:41 Imported:     4 msgs total",
  });
  testing::ExpectFigures(ReadLog(kSbbsEchoFormat, killed), {.tossed = 4, .areas = {{"FIDO.TEST", 4}}},
                         "a run without its exit line");
  // Rotation cuts between runs only when the runs are short; here inside one.
  const std::string mid_run = JoinLines({
      "2026-12-22 05:49:41 Duplicate:    2 detected in FIDO.TEST",
      "2026-12-22 05:49:42 SBBSecho (PID 11) exiting with error level 0, EchoMail(4 imported, 0 exported)",
  });
  testing::ExpectFigures(ReadLog(kSbbsEchoFormat, mid_run),
                         {.sessions = 1, .duplicates = 2, .dates = "12/22/2026-12/22/2026"}, "a log starting mid-run");
}

TEST(SbbsEchoLog, MarkerAndLinePattern) {
  EXPECT_TRUE(kSbbsEchoFormat.strong_marker("2026-12-22 05:49:40 SBBSecho (PID 4242) exiting with error level 0"));
  EXPECT_TRUE(kSbbsEchoFormat.strong_marker(
      "2016-01-02 05:49:40 SBBSecho exiting with error level 0, NetMail(0 imported, 0 exported, 0 packed)"));
  EXPECT_TRUE(kSbbsEchoFormat.strong_marker("12/22/26 05:49:40 SBBSecho (PID 1) exiting with error level 2"));
  EXPECT_FALSE(kSbbsEchoFormat.strong_marker("SBBSecho (PID 4242) exiting with error level 0"));
  EXPECT_FALSE(kSbbsEchoFormat.strong_marker("2026-12-22 05:49:40 SBBSecho (PID 4242) exiting with error level"));
  EXPECT_FALSE(kSbbsEchoFormat.strong_marker("2026-12-22 05:49:40 SBBSecho exiting with error level x"));
  EXPECT_FALSE(kSbbsEchoFormat.strong_marker(
      "2026-12-22 05:49:40 SBBSecho exiting with error level 0 (1:2/3) To: Sysop (1:2/4) Attr: 0000 Ignored"));
  EXPECT_FALSE(kSbbsEchoFormat.strong_marker(
      "2026-12-22 05:49:40 Packing NetMail (1.msg) from Joe (1:2/3) to Sysop (1:2/4), attr: 0001, "
      "subject: SBBSecho exiting with error level 0"));
  EXPECT_TRUE(kSbbsEchoFormat.line_pattern("2026-12-22 05:49:40 Importing 6b2a0fc5.pkt (type 2+, 1.2KB) from 1:2/3"));
  EXPECT_TRUE(kSbbsEchoFormat.line_pattern("2026-12-22 05:49:40 Imported:     5 msgs total"));
  EXPECT_TRUE(kSbbsEchoFormat.line_pattern("12/22/26 05:49:40 Sending packet (6b2a0fc6.pkt, 0.9KB) from 1:2/4"));
  EXPECT_FALSE(kSbbsEchoFormat.line_pattern("2026-12-22 05:49:40 Accepted connection from 127.0.0.1"));
  EXPECT_FALSE(kSbbsEchoFormat.line_pattern("2026-12-22 05:49:40Imported:     5 msgs total"));
  EXPECT_FALSE(kSbbsEchoFormat.line_pattern("START TIME 04:30 03/01/1993"));
}

}  // namespace
}  // namespace varnex
