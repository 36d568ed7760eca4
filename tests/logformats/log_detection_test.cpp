// Which processor wrote a log, from its first bytes: each processor's logs found by their
// markers and by their line patterns, in every line end, and every Sorrel log kept Sorrel.

#include "logformats/log_detection.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "processor_log_fixture.h"
#include "text/text.h"

namespace varnex {
namespace {

using namespace std::string_literals;
using testing::FileText;
using testing::JoinLines;

std::string WithLineEnds(std::string_view text, std::string_view end) {
  std::string out;
  for (const std::string_view line : testing::LogLines(text)) (out += line) += end;
  return out;
}

std::string Repeated(std::string_view line, int times, std::string_view end = "\n") {
  std::string text;
  for (int i = 0; i < times; ++i) (text += line) += end;
  return text;
}

TEST(LogDetection, EachProcessorsLogs) {
  InitCapitals();
  struct Case {
    const char* what;
    std::string log;
    LogFormat format;
  } const cases[] = {
      {"hpt sample", FileText(VARNEX_TEST_DATA "/data/mail-processors/hpt-1.9.0-default.log"), LogFormat::kHpt},
      {"CrashMail sample", FileText(VARNEX_TEST_DATA "/data/mail-processors/crashmail-1.7-loglevel3.log"),
       LogFormat::kCrashMail},
      // Markers: a run header of any stamp, the start line, the exit line, after empty lines.
      {"hpt header of LogDateFormat",
       JoinLines({"", "", "--------------------- Tue 22 Dec 2026, hpt/lnx 1.9",
                  "1 2026-12-22 05:51:06 Start"}),
       LogFormat::kHpt},
      {"hpt header of 1998", JoinLines({"----------  Fri  8 May 98, hpt/w32 0.1", "1 16. 6.25  Start"}),
       LogFormat::kHpt},
      {"CrashMail start line after its dupe file line",
       JoinLines({"= 22-Dec-26 05:49:40 Creating new dupe file dupes",
                  "- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!"}),
       LogFormat::kCrashMail},
      {"SBBSecho exit line",
       JoinLines({"2026-12-22 05:49:40 SBBSecho (PID 4242) exiting with error level 0, EchoMail(5 imported, 0 exported)"}),
       LogFormat::kSbbsEcho},
      {"SBBSecho 2.31 exit line of another stamp",
       JoinLines({"Tue Jan 02 2016 05:49:40 Some text", "Tue Jan 02 2016 05:49:40 SBBSecho exiting with error level 0"}),
       LogFormat::kSbbsEcho},
      {"MUTIL 1.12 run header",
       JoinLines({"", "-----------------  MUTIL v1.12 A48 2023/01/15 Sat, May 10 2025 (loglevel 2)",
                  "+ May 10 23:55:43  Startup using mutil.ini"}),
       LogFormat::kMutil},
      {"MUTIL 1.10 Startup line", JoinLines({"+ Nov 10 2013 14:30 => Startup using mutil.ini"}), LogFormat::kMutil},
      {"Squish Begin line",
       JoinLines({"", "+ 10 May 23:55:43 SQSH Begin, Squish/386 v1.11 (mem=312K - main=1A2B:0000)"}),
       LogFormat::kSquish},
      // Logs cut by rotation, without their markers: the line patterns.
      {"hpt mid-run", JoinLines({"4 05:51:06  echo area OTHER.ECHO - 1 msgs", "1 05:51:06  End tossing",
                                 "1 05:51:06  End", ""}),
       LogFormat::kHpt},
      {"hpt mid-run in its statistics",
       JoinLines({"4 05:51:06       arc:     0   netMail:    1   echoMail:     3         CC:     0",
                  "4 05:51:06     pkt's:     4      dupe:    0   passthru:     0   exported:     3",
                  "4 05:51:06      msgs:     4       bad:    0      saved:     3      empty:     0",
                  "4 05:51:06     Input:  2000.00 mails/sec        Output:  1500.00 mails/sec",
                  "4 05:51:06              623.54 kb/sec"}),
       LogFormat::kHpt},
      {"CrashMail mid-run", JoinLines({"= 22-Dec-26 05:49:40 Area TESTAREA -- 1 messages",
                                       "- 22-Dec-26 05:49:40 CrashMail end"}),
       LogFormat::kCrashMail},
      {"SBBSecho mid-run",
       JoinLines({"2026-12-22 05:49:40 Importing 6b2a0fc5.pkt (type 2+, 1.2KB) from 1:2/3 to 1:2/4",
                  "2026-12-22 05:49:41 Imported:     4 msgs                       FIDO_TEST <- FIDO.TEST",
                  "2026-12-22 05:49:41 Imported:     4 msgs total"}),
       LogFormat::kSbbsEcho},
      {"SBBSecho of the version 2 look mid-run",
       JoinLines({"12/22/26 05:49:41 Imported:     4 msgs total", "12/22/26 05:49:42 Sending packet (a.pkt, 1.0KB)",
                  "12/22/26 05:49:42 some other text"}),
       LogFormat::kSbbsEcho},
      {"MUTIL 1.12 mid-run", JoinLines({"+ May 10 23:55:50  Results: Total 3 echo 1 net 0 dupe",
                                        "+ May 10 23:55:51  Shutdown Normal (0)"}),
       LogFormat::kMutil},
      {"Squish mid-run", JoinLines({": 10 May 23:55:44 SQSH    FIDO.TALK      (Toss=0003  Sent=0000  Dupe=0001)",
                                    "+ 10 May 23:56:01 SQSH End.  Toss=3 (3/s), sent=0 (0/s), mem=300K"}),
       LogFormat::kSquish},
      // More than half of the lines, of the first 50 non-empty ones.
      {"hpt in 2 of 3 lines", JoinLines({"1 05:51:06  Start", "noise", "1 05:51:06  End"}), LogFormat::kHpt},
      {"hpt in 26 of the first 50", Repeated("1 05:51:06  Start", 26) + Repeated("noise", 24) + Repeated("noise", 100),
       LogFormat::kHpt},
      // The next 50 lines are counted when the first decide nothing.
      {"hpt after 50 lines of noise", Repeated("noise", 25) + "\n\n\n" + Repeated("noise", 25) +
                                          Repeated("1 05:51:06  Start", 100),
       LogFormat::kHpt},
      {"hpt in half of the lines", JoinLines({"1 05:51:06  Start", "noise"}), LogFormat::kSorrel},
  };
  for (const Case& c : cases) {
    for (const std::string_view end : {"\n", "\r\n", "\r"}) {
      EXPECT_EQ(DetectLogFormat(WithLineEnds(c.log, end)), c.format) << c.what << ", line end " << int(end.back());
    }
  }
}

TEST(LogDetection, SorrelLogsStaySorrel) {
  InitCapitals();
  const std::string sorrel = FileText(VARNEX_EXAMPLES "/SR.LOG");
  const std::string hpt_header = "----------  Tue 22 Dec 2026, hpt/lnx 1.9 2024-03-02\r\n";
  const std::string hpt_line = "1 05:51:06  Start\r\n";
  struct Case {
    const char* what;
    std::string log;
  } const cases[] = {
      {"the sample board's log", sorrel},
      {"an empty log", ""},
      {"empty lines", "\r\n\r\n\n\r"},
      {"noise", "\x01\x02\xff garbage \x80\x81\r\nmore\tnoise\r\n" + std::string(300, 'x')},
      {"a line that looks like hpt's before START TIME", hpt_line + sorrel},
      {"hpt's run header before START TIME", hpt_header + sorrel},
      {"hpt's run header after START TIME", "START TIME 04:30 03/01/1993\r\n" + hpt_header + sorrel},
      {"START TIME in other letters", "start Time 04:30 03/01/1993\r\n" + hpt_header},
      {"START TIME at the 50th line", Repeated("1 05:51:06  Start", 49, "\r\n") + "START TIME 04:30\r\n" + hpt_header},
      {"the other processors' markers after START TIME",
       "START TIME 04:30 03/01/1993\r\n- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!\r\n"
       "2026-12-22 05:49:40 SBBSecho (PID 1) exiting with error level 0\r\n"
       "-----------------  MUTIL v1.12 A48 2023/01/15 Sat, May 10 2025 (loglevel 2)\r\n"
       "+ 10 May 23:55:43 SQSH Begin, Squish v1.11 (mem=312K - main=1A2B:0000)\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectLogFormat(c.log), LogFormat::kSorrel) << c.what;
  // The same START TIME line test as the Sorrel scan's: the first ten characters in capitals,
  // with codes of 128 and more through the capitals mapping (here a into A).
  EXPECT_EQ(DetectLogFormat("ST\x83RT TIME 04:30\r\n" + hpt_header), LogFormat::kSorrel);
  // Without a START TIME line, that header decides.
  EXPECT_EQ(DetectLogFormat(hpt_header + "Sorrel 1.0 started\r\n"), LogFormat::kHpt);
}

// Lines of the mailer (binkd) and of the BBS (Maximus) that share a Squish log, as many as make
// up bytes of them: lines of no processor.
std::string OtherProgramsLines(std::size_t bytes, std::string_view end = "\n") {
  const std::string_view lines[] = {
      "+ 22 Dec 05:49:40 [1234] call to 1:2/3@fidonet",
      "  22 Dec 05:49:41 [1234] trying f3.n2.z1.binkp.net [192.0.2.3]...",
      "- 22 Dec 05:49:42 [1234] rcvd: 6b2a0fc5.pkt (1234, 617.00 CPS, 1:2/3@fidonet)",
      "+ 22 Dec 05:49:43 [1234] done (to 1:2/3@fidonet, OK, S/R: 0/1 (0/1234 bytes))",
      "+ 22 Dec 05:50:00 MAX  Caller: John Doe on line 1",
  };
  std::string text;
  for (std::size_t i = 0; text.size() < bytes; ++i) (text += lines[i % std::size(lines)]) += end;
  return text;
}

// Logs whose lines decide nothing: the run takes the areas file's form instead (and
// DetectLogFormat, Sorrel).
TEST(LogDetection, LinesThatDecideNothing) {
  InitCapitals();
  struct Case {
    const char* what;
    std::string log;
  } const cases[] = {
      {"an empty log", ""},
      {"empty lines", "\r\n\r\n\n\r"},
      {"blank lines", "   \r\n\t\t\n \t \r"},
      {"NULs", std::string(4096, '\0')},
      {"NULs and line ends", "\0\0\0\r\n\0\n\0 \0\t\r\n"s},
      {"noise", "\x01\x02\xff garbage \x80\x81\r\nmore\tnoise\r\n" + std::string(300, 'x')},
      {"another program's lines", OtherProgramsLines(200 * 1024)},
      {"hpt in half of the lines", JoinLines({"1 05:51:06  Start", "noise"})},
      {"hpt in 25 of every 50 lines", Repeated("1 05:51:06  Start\nnoise", 200)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecideLogFormat(c.log), std::nullopt) << c.what;
    EXPECT_EQ(DetectLogFormat(c.log), LogFormat::kSorrel) << c.what;
  }
}

// A processor's first strong marker or first lines of its pattern may stand past the first
// 64 KiB, other programs' lines coming first (a log shared with the mailer and the BBS, a
// rotation cut in another program's output): detection reads on while nothing decides, up to
// kMaxDetectionBytes.
TEST(LogDetection, MarkersAndPatternsPastTheFirstBytes) {
  InitCapitals();
  struct Case {
    LogFormat format;
    std::string_view line;
  } const markers[] = {
      {LogFormat::kHpt, "----------  Tue 22 Dec 2026, hpt/lnx 1.9 2024-03-02"},
      {LogFormat::kCrashMail, "- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!"},
      {LogFormat::kSbbsEcho, "2026-12-22 05:49:40 SBBSecho (PID 4242) exiting with error level 0"},
      {LogFormat::kMutil, "-----------------  MUTIL v1.12 A48 2023/01/15 Sat, May 10 2025 (loglevel 2)"},
      {LogFormat::kMutil, "+ Nov 10 2013 14:30 => Startup using mutil.ini"},
      {LogFormat::kSquish, "+ 10 May 23:55:43 SQSH Begin, Squish/386 v1.11 (mem=312K - main=1A2B:0000)"},
  }, patterns[] = {
      {LogFormat::kHpt, "4 05:51:06  echo area OTHER.ECHO - 1 msgs"},
      {LogFormat::kCrashMail, "= 22-Dec-26 05:49:40 Area TESTAREA -- 1 messages"},
      {LogFormat::kSbbsEcho, "2026-12-22 05:49:41 Imported:     4 msgs total"},
      {LogFormat::kMutil, "+ May 10 23:55:50  Results: Total 3 echo 1 net 0 dupe"},
      {LogFormat::kSquish, ": 10 May 23:55:44 SQSH    FIDO.TALK      (Toss=0003  Sent=0000  Dupe=0001)"},
  };
  for (const std::size_t before : {std::size_t{100} << 10, std::size_t{300} << 10, std::size_t{2} << 20}) {
    const std::string others = OtherProgramsLines(before);
    for (const Case& c : markers) {
      // The marker once, among more of the other programs' lines.
      const std::string log = others + std::string(c.line) + "\n" + OtherProgramsLines(64 << 10);
      EXPECT_EQ(DecideLogFormat(log), c.format) << c.line << " after " << before << " bytes";
    }
    for (const Case& c : patterns) {
      EXPECT_EQ(DecideLogFormat(others + Repeated(c.line, 30)), c.format) << c.line << " after " << before << " bytes";
    }
  }
  // The Squish log that the mailer and the BBS share: the first SQSH line after 100 KiB of theirs.
  const std::string squish_run = JoinLines(
      {"+ 22 Dec 06:00:00 SQSH Begin, Squish v1.11 (mem=312K - main=1A2B:0000)",
       "+ 22 Dec 06:00:01 [1234] call to 1:2/3@fidonet", ": 22 Dec 06:00:02 SQSH    FIDO.TALK      (Toss=0003)",
       "+ 22 Dec 06:00:03 SQSH End.  Toss=3 (3/s), sent=0 (0/s), mem=300K"},
      "\r\n");
  EXPECT_EQ(DecideLogFormat(OtherProgramsLines(100 << 10, "\r\n") + squish_run), LogFormat::kSquish);
  // Past kMaxDetectionBytes nothing is looked at: the cost stays bounded.
  for (const Case& c : markers) {
    EXPECT_EQ(DecideLogFormat(OtherProgramsLines(kMaxDetectionBytes) + std::string(c.line) + "\n"), std::nullopt)
        << c.line;
  }
  // Once something has decided, nothing later is looked at: a START TIME line past the first
  // 64 KiB does not undo the marker before it.
  EXPECT_EQ(DecideLogFormat(std::string(markers[0].line) + "\n" + OtherProgramsLines(100 << 10) +
                            "START TIME 04:30 03/01/1993\r\n"),
            LogFormat::kHpt);
}

// Blank lines and NULs (a log preallocated, or cut off by a crash, holds runs of NULs) are not
// weighed: they are no lines for the patterns, and their bytes do not bring the decision points
// nearer. They are read, though, up to kMaxDetectionBytes.
TEST(LogDetection, BlankLinesAndNulsWeighNothing) {
  InitCapitals();
  const std::string hpt_header = "----------  Tue 22 Dec 2026, hpt/lnx 1.9 2024-03-02\r\n";
  const std::string start_time = "START TIME 04:30 03/01/1993\r\n";
  std::string blank_lines;
  while (blank_lines.size() < (80 << 10)) blank_lines += "   \t \r\n\r\n";
  std::string nul_lines;
  while (nul_lines.size() < (80 << 10)) nul_lines += std::string(100, '\0') + "\r\n";
  struct Case {
    const char* what;
    std::string log;
    std::optional<LogFormat> format;
  } const cases[] = {
      // The START TIME line lies within the first 64 KiB weighed, so it keeps the log Sorrel's.
      {"START TIME after 80 KiB of blank lines", hpt_header + blank_lines + start_time, LogFormat::kSorrel},
      {"START TIME after 80 KiB of NUL lines", hpt_header + nul_lines + start_time, LogFormat::kSorrel},
      {"START TIME after 80 KiB of NULs", hpt_header + std::string(80 << 10, '\0') + "\r\n" + start_time,
       LogFormat::kSorrel},
      // Two of every three lines weighed are hpt's.
      {"hpt's lines between blank lines", Repeated("1 05:51:06  Start\n1 05:51:07  End\nnoise\n   \n\t", 40),
       LogFormat::kHpt},
      {"hpt's lines between NUL lines",
       Repeated("1 05:51:06  Start\n1 05:51:07  End\nnoise\n\0\0\0\n\0"s, 40), LogFormat::kHpt},
      // A run of NULs that ends no line: the header after it begins the line.
      {"a run of NULs before the header", std::string(1000, '\0') + hpt_header, LogFormat::kHpt},
      {"a header past the bytes read", std::string(kMaxDetectionBytes, '\0') + hpt_header, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DecideLogFormat(c.log), c.format) << c.what;
}

// A code 26 ends a Sorrel log, and only that: in the other processors' logs it is text (of a
// subject or a name someone wrote), and their lines count after it.
TEST(LogDetection, CodeTwentySixEndsOnlySorrelsLog) {
  InitCapitals();
  const std::string hpt_header = "----------  Tue 22 Dec 2026, hpt/lnx 1.9 2024-03-02\r\n";
  struct Case {
    const char* what;
    std::string log;
    LogFormat format;
  } const cases[] = {
      {"a marker after code 26", "noise\r\n\x1A" + hpt_header + Repeated("1 05:51:06  Start", 10), LogFormat::kHpt},
      {"START TIME after code 26", "noise\x1A\r\nSTART TIME 04:30 03/01/1993\r\n" + hpt_header, LogFormat::kHpt},
      {"START TIME before code 26 on its line", "START TIME 04:30\x1A\r\n" + hpt_header, LogFormat::kSorrel},
      {"a code 26 in a subject before the exit line",
       JoinLines({"2026-12-22 05:49:40 FIDO.TEST Duplicate message from Joe (1:2/3) to All, subject: \x1Ahi",
                  "2026-12-22 05:49:40 SBBSecho (PID 4242) exiting with error level 0"}),
       LogFormat::kSbbsEcho},
      {"line patterns after code 26", "\x1A\n" + Repeated("2026-12-22 05:49:41 Imported:     4 msgs total", 5),
       LogFormat::kSbbsEcho},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectLogFormat(c.log), c.format) << c.what;
}

// The log's first line end decides its rule for detection too: after an LF or a CR LF a CR is
// a character, so that a CR in a logged subject begins no line (no START TIME that makes the
// log Sorrel's, no marker of another processor); after a CR alone, an LF alone is one.
TEST(LogDetection, TheFirstLineEndDecidesTheLineEnds) {
  InitCapitals();
  const std::string hpt_header = "----------  Tue 22 Dec 2026, hpt/lnx 1.9 2024-03-02";
  const std::string posting = "5 05:51:06  Posting msg from 2:5020/1.0 -> All in area: A with subject: hi\r";
  struct Case {
    const char* what;
    std::string log;
    std::optional<LogFormat> format;
  } const cases[] = {
      {"a START TIME after a CR in an LF log", hpt_header + "\n" + posting + "START TIME 10:00 03/12/1991\n",
       LogFormat::kHpt},
      {"a START TIME after a CR in a CR LF log", hpt_header + "\r\n" + posting + "START TIME 10:00 03/12/1991\r\n",
       LogFormat::kHpt},
      {"a marker after a CR", "noise\n" + posting + "- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!\n",
       std::nullopt},
      {"pattern lines after CRs", "noise\n" + Repeated("x\r1 05:51:06  Start\r1 05:51:07  End", 20), std::nullopt},
      {"a CR log: an LF alone is a character", "noise\rnoise\nSTART TIME 10:00 03/12/1991\r" + hpt_header + "\r",
       LogFormat::kHpt},
      {"a CR log: START TIME after a CR", "noise\rSTART TIME 10:00 03/12/1991\r", LogFormat::kSorrel},
      {"a CR LF Sorrel log", "noise\r\nSTART TIME 10:00 03/12/1991\r\n", LogFormat::kSorrel},
      {"an LF Sorrel log", "noise\nSTART TIME 10:00 03/12/1991\n", LogFormat::kSorrel},
      // The first line end may come in another piece than its CR: fed byte by byte below.
      {"a CR LF across pieces", "a\r\n" + posting + "START TIME 1\r\n" + hpt_header + "\r\n", LogFormat::kHpt},
      {"NULs between CR and LF", std::string("a\r\0\0\n", 5) + posting + "START TIME 1\n" + hpt_header + "\n",
       LogFormat::kHpt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecideLogFormat(c.log), c.format) << c.what;
    LogFormatDetector bytewise;
    for (const char byte : c.log) bytewise.Feed(std::string_view(&byte, 1));
    bytewise.Finish();
    EXPECT_EQ(bytewise.decided(), c.format) << c.what << ", fed byte by byte";
  }
}

// Of two processors' strong markers, the first one in the log decides, whatever stands after
// it: the other's marker, then lines of the other's pattern (more than half of them), in
// every line end; for every ordered pair of markers of different processors.
TEST(LogDetection, FirstStrongMarkerDecides) {
  struct Marker {
    LogFormat format;
    std::string_view marker;    // a line only this processor writes
    std::string_view ordinary;  // a line of its pattern and no marker
  } const markers[] = {
      {LogFormat::kHpt, "----------  Tue 22 Dec 2026, hpt/lnx 1.9 2024-03-02", "1 05:51:06  Start"},
      {LogFormat::kCrashMail, "- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!",
       "= 22-Dec-26 05:49:40 Creating new dupe file dupes"},
      {LogFormat::kSbbsEcho, "2026-12-22 05:49:40 SBBSecho (PID 4242) exiting with error level 0",
       "2026-12-22 05:49:40 Imported:     4 msgs total"},
      {LogFormat::kMutil, "-----------------  MUTIL v1.12 A48 2023/01/15 Sat, May 10 2025 (loglevel 2)",
       "+ May 10 23:55:43  Process: Importing EchoMail"},
      {LogFormat::kMutil, "+ Nov 10 2013 14:30 => Startup using mutil.ini", "+ Nov 10 2013 14:30 Process: Importing EchoMail"},
      {LogFormat::kSquish, "+ 10 May 23:55:43 SQSH Begin, Squish v1.11 (mem=312K - main=1A2B:0000)",
       "# 10 May 23:55:43 SQSH Tossing msgs from IN"},
  };
  int pairs = 0;
  for (const Marker& first : markers) {
    for (const Marker& second : markers) {
      if (first.format == second.format) continue;
      ++pairs;
      for (const std::string_view end : {"\n", "\r\n", "\r"}) {
        const std::string what = std::string(first.marker) + " before " + std::string(second.marker) + ", line end " +
                                 std::to_string(int(end.back()));
        std::string log = "\n" + (std::string(first.marker) += end) + (std::string(second.marker) += end);
        EXPECT_EQ(DetectLogFormat(log), first.format) << what;
        log += Repeated(second.ordinary, 20, end);
        EXPECT_EQ(DetectLogFormat(log), first.format) << what << ", then lines of the second's pattern";
        // Without the first marker the second decides, so both lines are markers.
        EXPECT_EQ(DetectLogFormat(log.substr(first.marker.size() + end.size() + 1)), second.format) << what;
      }
    }
  }
  EXPECT_EQ(pairs, 28);
}

// No processor's marker or line pattern takes another processor's lines.
TEST(LogDetection, EachLineIsOneProcessors) {
  struct Case {
    LogFormat format;
    std::string_view line;
  } const cases[] = {
      {LogFormat::kHpt, "----------  Tue 22 Dec 2026, hpt/lnx 1.9 2024-03-02"},
      {LogFormat::kHpt, "1 05:51:06  Start"},
      {LogFormat::kHpt, "D 05:51:47      exported:    1"},
      {LogFormat::kCrashMail, "- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!"},
      {LogFormat::kCrashMail, "+ 22-Dec-26 05:49:40 Exporting message #12 from \"Sysop\" to \"All\" in TESTAREA"},
      {LogFormat::kSbbsEcho, "2026-12-22 05:49:40 SBBSecho (PID 4242) exiting with error level 0"},
      {LogFormat::kSbbsEcho, "2026-12-22 05:49:40 Imported:     4 msgs total"},
      {LogFormat::kSbbsEcho, "12/22/26 05:49:40 Sending packet (6b2a0fc6.pkt, 0.9KB) from 1:2/4 to 1:2/3"},
      {LogFormat::kMutil, "-----------------  MUTIL v1.12 A48 2023/01/15 Sat, May 10 2025 (loglevel 2)"},
      {LogFormat::kMutil, "+ May 10 23:55:43  Startup using mutil.ini"},
      {LogFormat::kMutil, "+ Nov 10 2013 14:30 => Startup using mutil.ini"},
      {LogFormat::kSquish, "+ 10 May 23:55:43 SQSH Begin, Squish v1.11 (mem=312K - main=1A2B:0000)"},
      {LogFormat::kSquish, ": 10 May 23:55:44 SQSH    FIDO.TALK      (Toss=0003  Sent=0000  Dupe=0001)"},
  };
  for (const Case& c : cases) {
    for (const ProcessorFormat* format : ProcessorFormats()) {
      if (format->format == c.format) {
        EXPECT_TRUE(format->strong_marker(c.line) || format->line_pattern(c.line)) << c.line;
      } else {
        EXPECT_FALSE(format->strong_marker(c.line)) << SettingName(format->format) << ": " << c.line;
        EXPECT_FALSE(format->line_pattern(c.line)) << SettingName(format->format) << ": " << c.line;
      }
    }
  }
  // Nor a line of the samples.
  for (const char* sample : {"hpt-1.9.0-default.log", "crashmail-1.7-loglevel3.log"}) {
    const std::string text = FileText(std::string(VARNEX_TEST_DATA "/data/mail-processors/") + sample);
    for (const std::string_view line : testing::LogLines(text)) {
      int formats = 0;
      for (const ProcessorFormat* format : ProcessorFormats())
        formats += format->strong_marker(line) || format->line_pattern(line) ? 1 : 0;
      EXPECT_LE(formats, 1) << line;
    }
  }
}

// Each processor's log is found as its own and read by its own reader: a short run of each,
// its format detected from its text, read by the reader of the format found, gives the run's
// figures (the dates resolved on 06/15/2026).
TEST(LogDetection, EachProcessorsRunFoundAndReadByItsReader) {
  struct Case {
    const char* what;
    std::string log;
    LogFormat format;
    testing::Figures figures;
  } const cases[] = {
      {"hpt",
       JoinLines({"----------  Tue 22 Dec 2026, hpt/lnx 1.9.0 2024-03-02", "1 05:51:06  Start",
                  "4 05:51:06  echo area TEST.ECHO - 2 msgs", "4 05:51:06  netmail area NETMAIL - 1 msgs",
                  "4 05:51:06       arc:     0   netMail:    1   echoMail:     2         CC:     0",
                  "4 05:51:06     pkt's:     1      dupe:    1   passthru:     0   exported:     2",
                  "D 05:51:47      exported:    3", "1 05:51:47  End"}),
       LogFormat::kHpt,
       {.sessions = 1, .tossed = 3, .netmail = 1, .extracted = 3, .duplicates = 1,
        .areas = {{"TEST.ECHO", 2}, {"NETMAIL", 1}}, .dates = "12/22/2026-12/22/2026"}},
      {"CrashMail II",
       JoinLines({"- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!",
                  "= 22-Dec-26 05:49:40 Area TESTAREA -- 2 messages", "= 22-Dec-26 05:49:40 Area NETMAIL -- 1 messages",
                  "= 22-Dec-26 05:49:41 Imported -> Imported messages:      3      Routed netmails:      0",
                  "= 22-Dec-26 05:49:41      Bad ->      Bad messages:      0   Duplicate messages:      1",
                  "= 22-Dec-26 05:49:42 4 messages exported", "- 22-Dec-26 05:49:42 CrashMail end"}),
       LogFormat::kCrashMail,
       {.sessions = 1, .tossed = 3, .netmail = 1, .extracted = 4, .duplicates = 1,
        .areas = {{"TESTAREA", 2}, {"NETMAIL", 1}}, .dates = "12/22/2026-12/22/2026"}},
      {"SBBSecho",
       JoinLines({"2026-12-22 05:49:40 SBBSecho 3.37-Linux (PID 11) invoked with options: -n",
                  "2026-12-22 05:49:41 Imported:     4 msgs                       FIDO_TEST <- FIDO.TEST",
                  "2026-12-22 05:49:41 Duplicate:    1 detected in FIDO.TEST",
                  "2026-12-22 05:49:41 Imported:     4 msgs total", "2026-12-22 05:49:42 Exported:     2 msgs total",
                  "2026-12-22 05:49:43 SBBSecho (PID 11) exiting with error level 0, Packets(1 imported, 1 sent), "
                  "NetMail(3 imported, 0 exported, 0 packed), EchoMail(4 imported, 2 exported)"}),
       LogFormat::kSbbsEcho,
       {.sessions = 1, .tossed = 7, .netmail = 3, .extracted = 2, .duplicates = 1, .areas = {{"FIDO.TEST", 4}},
        .dates = "12/22/2026-12/22/2026"}},
      {"MUTIL",
       JoinLines({"-----------------  MUTIL v1.12 A48 2023/01/15 Sat, May 10 2025 (loglevel 2)",
                  "+ May 10 23:55:43  Startup using mutil.ini", "+ May 10 23:55:43  Process: Importing EchoMail",
                  "+ May 10 23:55:44        Added Msg #7 to General", "+ May 10 23:55:44        Added Msg #8 to General",
                  "+ May 10 23:55:44  Results: Total 3 echo 1 net 2 dupe",
                  "+ May 10 23:55:44  Process: Exporting EchoMail", "+ May 10 23:55:45  Results: Total 5 echo 1 net",
                  "+ May 10 23:55:45  Shutdown Normal (0)"}),
       LogFormat::kMutil,
       {.sessions = 1, .tossed = 4, .netmail = 1, .extracted = 6, .duplicates = 2,
        .areas = {{"General", 1}, {"General", 1}}, .dates = "05/10/2025-05/10/2025"}},
      {"Squish",
       JoinLines({"+ 10 May 23:55:43 SQSH Begin, Squish v1.11 (mem=312K - main=1A2B:0000)",
                  "# 10 May 23:55:43 SQSH Tossing msgs from C:\\MAX\\INBOUND",
                  ": 10 May 23:55:44 SQSH    FIDO.TALK      (Toss=0003  Sent=0000  Dupe=0001)",
                  ": 10 May 23:55:44 SQSH    NETMAIL        (Toss=0002)",
                  "+ 10 May 23:55:47 SQSH End.  Toss=5 (3/s), sent=4 (3/s), mem=300K"}),
       LogFormat::kSquish,
       {.sessions = 1, .tossed = 5, .netmail = 2, .extracted = 4, .duplicates = 1,
        .areas = {{"FIDO.TALK", 3}, {"NETMAIL", 2}}, .dates = "05/10/2026-05/10/2026"}},
  };
  for (const Case& c : cases) {
    const LogFormat found = DetectLogFormat(c.log);
    EXPECT_EQ(found, c.format) << c.what;
    if (found == LogFormat::kSorrel) continue;  // Sorrel's logs: the scan's own tests
    testing::ExpectFigures(testing::ReadLog(FormatOf(found), c.log), c.figures, c.what);
  }
}

}  // namespace
}  // namespace varnex
