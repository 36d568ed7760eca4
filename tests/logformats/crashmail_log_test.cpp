// CrashMail II's lines and the figures they give: its start line, the toss results, the area
// lines (the netmail areas the prefs name among them), the export results, and the lines that
// look like them and give nothing.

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

// Feeds CrashMail II log text through ReadLog with kCrashMailFormat and compares the figures that
// come back with the expected ones, first line by line and then over whole runs. The single-line
// table fixes which line gives which figure. The later tests depend on that and add what a lone
// line can't show: sums over several runs, the span of dates, lines hidden by a lower log level,
// and logs cut at either end. The last test leaves the figures aside and tries the two predicates
// of the format, strong_marker and line_pattern, directly.
TEST(CrashMailLog, LinesAndTheirFigures) {
  // Two-digit years split between the centuries: 80 and 99 become 1980 and 1999, 00 and 26 become
  // 2000 and 2026. An area's name runs up to the last " -- ", so "A -- B -- 2 messages" is area "A
  // -- B" with 2. The netmail tag matches in either case, while the area keeps the spelling of the
  // log.
  const LineCase cases[] = {
      {"- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!", {.sessions = 1, .dates = "12/22/2026-12/22/2026"}},
      {"- 31-Dec-99 23:59:59 CrashMail II 0.88 started successfully!", {.sessions = 1, .dates = "12/31/1999-12/31/1999"}},
      {"- 01-Jan-00 00:00:01 CrashMail II 0.88 started successfully!", {.sessions = 1, .dates = "01/01/2000-01/01/2000"}},
      {"- 01-Jan-80 00:00:01 CrashMail II 0.71 started successfully!", {.sessions = 1, .dates = "01/01/1980-01/01/1980"}},
      {"- 31-Jun-26 05:49:40 CrashMail II 1.7 started successfully!", {.sessions = 1}},  // no such day
      {"- 22-Dec-26 05:49:40 CrashMail II started successfully!", {}},  // no version
      {"- 22-Dec-26 05:49:40 CrashMail II 1.7 started", {}},
      {"- 22-Dec-26 05:49:40 CrashMail end", {}},
      {"= 22-Dec-26 05:49:40 Imported -> Imported messages:      2      Routed netmails:      0", {.tossed = 2}},
      {"= 22-Dec-26 05:49:40    Total ->     Read messages:      5     Written messages:      2", {}},
      {"= 22-Dec-26 05:49:40      Bad ->      Bad messages:      1   Duplicate messages:      3", {.duplicates = 3}},
      {"= 22-Dec-26 05:49:40 Area TESTAREA -- 4 messages", {.areas = {{"TESTAREA", 4}}}},
      {"= 22-Dec-26 05:49:40 Area TESTAREA -- 0 messages (1 dupes)", {.areas = {{"TESTAREA", 0}}}},
      {"= 22-Dec-26 05:49:40 Area BAD -- 1 messages", {.areas = {{"BAD", 1}}}},
      {"= 22-Dec-26 05:49:40 Area NETMAIL -- 2 messages", {.netmail = 2, .areas = {{"NETMAIL", 2}}}},
      {"= 22-Dec-26 05:49:40 Area netmail -- 2 messages (1 dupes)", {.netmail = 2, .areas = {{"netmail", 2}}}},
      {"= 22-Dec-26 05:49:40 Area A -- B -- 2 messages", {.areas = {{"A -- B", 2}}}},
      {"= 22-Dec-26 05:49:40 Area -- 2 messages", {}},
      {"= 22-Dec-26 05:49:40 Area TESTAREA -- messages", {}},
      {"= 22-Dec-26 05:49:40 No messages exported", {}},
      {"= 22-Dec-26 05:49:40 1 message exported", {.extracted = 1}},
      {"= 22-Dec-26 05:49:40 12 messages exported", {.extracted = 12}},
      {"= 22-Dec-26 05:49:40 12 messages", {}},
      {"+ 22-Dec-26 05:49:40 Exporting message #12 from \"Sysop\" to \"All\" in TESTAREA", {}},
      {"! 22-Dec-26 05:49:40 Duplicate message in TESTAREA", {}},
      {"^ 22-Dec-26 05:49:40 Tossing 2a0f7300.pkt (0K) from 99:99/99.0 (22-Dec-26 05:49:39) / 4d", {}},
      // Counts that are no numbers: the ERROR word, and nothing added.
      {"= 22-Dec-26 05:49:40 Imported -> Imported messages:     x2      Routed netmails:      0", {.malformed = {"x2"}}},
      {"= 22-Dec-26 05:49:40      Bad ->      Bad messages:      1   Duplicate messages:   3.0", {.malformed = {"3.0"}}},
      {"= 22-Dec-26 05:49:40 Area NETMAIL -- two messages", {.malformed = {"two"}}},
      {"= 22-Dec-26 05:49:40 Several messages exported", {.malformed = {"Several"}}},
      // Short and foreign lines.
      {"= 22-Dec-26 05:49:40 ", {}},
      {"= 22-Dec-26", {}},
      {"1 05:51:06  echo area TEST.ECHO - 2 msgs", {}},
      {"", {}},
  };
  // Each line is read as a log of its own, so no figure carries over from one case to the next;
  // the line is also passed as the label of its comparison.
  for (const LineCase& c : cases) testing::ExpectFigures(ReadLog(kCrashMailFormat, c.line), c.figures, c.line);
}

// Tags from the prefs take the place of the default NETMAIL instead of adding to it: the expected
// netmail is 3 + 4 = 7, not 9. The NETMAIL line still gives its area entry.
TEST(CrashMailLog, NetmailAreasNamedByThePrefs) {
  ProcessorSettings settings;
  // Mixed case on purpose: the log below writes these tags as net.in and NET.LOCAL, and both must
  // still match.
  settings.netmail_tags = {"NET.IN", "Net.Local"};
  const std::string log = JoinLines({
      "= 22-Dec-26 05:49:40 Area NETMAIL -- 2 messages",
      "= 22-Dec-26 05:49:40 Area net.in -- 3 messages",
      "= 22-Dec-26 05:49:40 Area NET.LOCAL -- 4 messages (1 dupes)",
  });
  testing::ExpectFigures(ReadLog(kCrashMailFormat, log, settings),
                         {.netmail = 7, .areas = {{"NETMAIL", 2}, {"net.in", 3}, {"NET.LOCAL", 4}}}, "named tags");
}

// Two tosses across a new year and a scan, at log level 5, each line with its level.
const LeveledLine kRuns[] = {
    {2, "- 31-Dec-99 23:59:40 CrashMail II 0.88 started successfully!"},
    {3, "^ 31-Dec-99 23:59:40 Tossing files in spool/inbound..."},
    {1, "^ 31-Dec-99 23:59:40 Tossing 2a0f7300.pkt (1K) from 99:99/99.0 (31-Dec-99 23:59:39) / 4d"},
    {4, "! 31-Dec-99 23:59:40  Duplicate message in TESTAREA"},
    {3, "= 31-Dec-99 23:59:40 Area NETMAIL -- 1 messages"},
    {3, "= 31-Dec-99 23:59:40 Area TESTAREA -- 3 messages (1 dupes)"},
    {1, "= 31-Dec-99 23:59:40    Total ->     Read messages:      5     Written messages:      4"},
    {1, "= 31-Dec-99 23:59:40 Imported -> Imported messages:      4      Routed netmails:      0"},
    {1, "= 31-Dec-99 23:59:40      Bad ->      Bad messages:      0   Duplicate messages:      1"},
    {2, "- 31-Dec-99 23:59:41 CrashMail end"},
    {2, "- 01-Jan-00 00:05:00 CrashMail II 0.88 started successfully!"},
    {3, "= 01-Jan-00 00:05:00 Area OTHER -- 2 messages"},
    {1, "= 01-Jan-00 00:05:00    Total ->     Read messages:      2     Written messages:      2"},
    {1, "= 01-Jan-00 00:05:00 Imported -> Imported messages:      2      Routed netmails:      0"},
    {1, "= 01-Jan-00 00:05:00      Bad ->      Bad messages:      0   Duplicate messages:      0"},
    {2, "^ 01-Jan-00 00:05:00 Scanning all areas for messages to export"},
    {4, "+ 01-Jan-00 00:05:00 Exporting message #5 from \"Sysop\" to \"All\" in OTHER"},
    {4, "+ 01-Jan-00 00:05:00 Exporting message #6 from \"Sysop\" to \"All\" in OTHER"},
    {2, "= 01-Jan-00 00:05:01 2 messages exported"},
    {2, "- 01-Jan-00 00:05:01 CrashMail end"},
};

std::string AtLevel(int loglevel, std::string_view end = "\n") { return testing::AtLevel(kRuns, loglevel, end); }

TEST(CrashMailLog, RunsAndTheLevelsThatHideFigures) {
  // The sums over both runs: tossed is 4 + 2 from the Imported lines, and duplicates is 1 + 0 from
  // the Bad lines, so neither the "(1 dupes)" of an area line nor the "Duplicate message" line may
  // count again. Likewise extracted comes from "2 messages exported" and not from the two
  // Exporting lines. The dates come out in order only if 00 is taken as later than 99.
  const Figures all{.sessions = 2,
                    .tossed = 6,
                    .netmail = 1,
                    .extracted = 2,
                    .duplicates = 1,
                    .areas = {{"NETMAIL", 1}, {"TESTAREA", 3}, {"OTHER", 2}},
                    .dates = "12/31/1999-01/01/2000"};
  testing::ExpectFigures(ReadLog(kCrashMailFormat, AtLevel(5)), all, "log level 5");
  // A carriage return left on the line would stick to the last count, such as the 1 after
  // "Duplicate messages:", and make it no number.
  testing::ExpectFigures(ReadLog(kCrashMailFormat, AtLevel(5, "\r\n")), all, "CR LF");
  // Level 3 drops just the level 4 lines, which give no figures, so the result equals that of
  // level 5.
  testing::ExpectFigures(ReadLog(kCrashMailFormat, AtLevel(3)), all, "log level 3");
  // Level 2 hides the area lines (and so the netmail); level 1 the start lines and the export
  // results too.
  Figures two = all;
  // The tossed count stays at 6, since it comes from the Imported lines of level 1 and not from
  // adding up the areas.
  two.netmail = 0;
  two.areas.clear();
  testing::ExpectFigures(ReadLog(kCrashMailFormat, AtLevel(2)), two, "log level 2");
  Figures one = two;
  one.sessions = 0;
  one.extracted = 0;
  // Start lines alone give dates. The lines left at level 1 still carry stamps, but those don't
  // count, and "-" stands for no dates.
  one.dates = "-";
  testing::ExpectFigures(ReadLog(kCrashMailFormat, AtLevel(1)), one, "log level 1");
}

TEST(CrashMailLog, RunsCutShortAndLogsCutByRotation) {
  // The run stops before its Imported line, so the area's 3 messages are listed while tossed gets
  // nothing.
  const std::string killed = JoinLines({
      "- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!",
      "^ 22-Dec-26 05:49:40 Tossing files in spool/inbound...",
      "= 22-Dec-26 05:49:40 Area TESTAREA -- 3 messages",
  });
  testing::ExpectFigures(ReadLog(kCrashMailFormat, killed),
                         {.sessions = 1, .areas = {{"TESTAREA", 3}}, .dates = "12/22/2026-12/22/2026"},
                         "a run without an end");
  // Figures ahead of the first start line still count, giving tossed 3 and duplicates 2. The end
  // line makes no session, and 21-Dec stays out of the dates because no start line bears it.
  const std::string mid_run = JoinLines({
      "= 21-Dec-26 05:49:40 Imported -> Imported messages:      3      Routed netmails:      0",
      "= 21-Dec-26 05:49:40      Bad ->      Bad messages:      0   Duplicate messages:      2",
      "- 21-Dec-26 05:49:40 CrashMail end",
      "- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!",
      "= 22-Dec-26 05:49:40 1 message exported",
  });
  testing::ExpectFigures(
      ReadLog(kCrashMailFormat, mid_run),
      {.sessions = 1, .tossed = 3, .extracted = 1, .duplicates = 2, .dates = "12/22/2026-12/22/2026"},
      "a log starting mid-run");
}

TEST(CrashMailLog, TheSample) {
  // CrashMail II 1.7 at log level 3: a toss of one echomail and one netmail, the echomail
  // again (a dupe, moved to BAD), a scan with nothing to export; three runs on 12/22/2026.
  const std::string text =
      testing::FileText(VARNEX_TEST_DATA "/data/mail-processors/crashmail-1.7-loglevel3.log");
  // TESTAREA stands twice because each area line gives its own entry, even one with 0 messages.
  // The area counts add up to 3 but tossed is 2: the dupe moved to BAD is listed as an area
  // without being an imported message.
  testing::ExpectFigures(ReadLog(kCrashMailFormat, text),
                         {.sessions = 3,
                          .tossed = 2,
                          .netmail = 1,
                          .extracted = 0,
                          .duplicates = 1,
                          .areas = {{"NETMAIL", 1}, {"TESTAREA", 1}, {"BAD", 1}, {"TESTAREA", 0}},
                          .dates = "12/22/2026-12/22/2026"},
                         "crashmail-1.7-loglevel3.log");
}

// The marker needs the whole start line with its stamp, and the month in its English short form.
// The line pattern asks only for a type character and a stamp, whatever text follows.
TEST(CrashMailLog, MarkerAndLinePattern) {
  EXPECT_TRUE(kCrashMailFormat.strong_marker("- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!"));
  EXPECT_FALSE(kCrashMailFormat.strong_marker("CrashMail II 1.7 started successfully!"));
  EXPECT_FALSE(kCrashMailFormat.strong_marker("- 22-Dez-26 05:49:40 CrashMail II 1.7 started successfully!"));
  EXPECT_TRUE(kCrashMailFormat.line_pattern("= 22-Dec-26 05:49:40 Creating new dupe file dupes"));
  // A question mark is a valid type character too, whereas the letter x below is not.
  EXPECT_TRUE(kCrashMailFormat.line_pattern("? 01-Jan-00 00:00:00 x"));
  EXPECT_FALSE(kCrashMailFormat.line_pattern("x 22-Dec-26 05:49:40 Creating new dupe file dupes"));
  EXPECT_FALSE(kCrashMailFormat.line_pattern("= 22-Dec-2026 05:49:40 Creating"));
  // An hpt line has a level and a time but no date, which keeps the two formats apart.
  EXPECT_FALSE(kCrashMailFormat.line_pattern("1 05:51:06  Start"));
}

}  // namespace
}  // namespace varnex
