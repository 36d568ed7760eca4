// MUTIL's lines and the figures they give, in the 1.10 and the 1.12 line forms.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "logformats/processor_lines.h"
#include "logformats/processor_log_fixture.h"

namespace varnex {
namespace {

using testing::Figures;
using Lines = std::vector<std::string>;

// Ends every line with `end`, the last one too, so {"a", "b"} with CR LF gives "a\r\nb\r\n". An
// empty string in the list becomes an empty line, and an empty list an empty text.
std::string Text(const Lines& lines, std::string_view end) {
  std::string text;
  for (const std::string& line : lines) (text += line) += end;
  return text;
}

// A log and what it must give. The figures stand in the order sessions, tossed, netmail,
// extracted, duplicates, areas, malformed words, dates. Areas are kept in log order and not added
// up, so two messages to one area are two entries of 1.
struct Case {
  const char* what;
  Lines lines;
  Figures figures;
};

// Each case read with LF and with CR LF line ends, in one go and in two parts at every line
// (the dates resolved on 06/15/2026).
void ExpectFigures(const Case& c) {
  ProcessorSettings settings;
  // Both line ends must give the same figures, as LogLines leaves out the CR of a CR LF. The
  // qualified call goes to the fixture's comparison, while ReadLog itself checks the readings in
  // two parts.
  for (const std::string_view end : {"\n", "\r\n"})
    testing::ExpectFigures(testing::ReadLog(kMutilFormat, Text(c.lines, end), settings), c.figures, c.what);
}

// A 1.10 run at log level 2: an import of three echomail messages and one netmail, two dupes
// dropped, and an export of one message.
const Lines kRun110 = {
    "+ Nov 10 2013 14:30 => Startup using mutil.ini",
    "+ Nov 10 2013 14:30    EXEC Importing EchoMail",
    "+ Nov 10 2013 14:30 Process: Importing EchoMail",
    "+ Nov 10 2013 14:30    Extracting 00010002.MO0",
    "+ Nov 10 2013 14:30    Importing 0000FFFF.PKT",
    "+ Nov 10 2013 14:30       Added Msg #12 to FidoNet General Chat",
    "+ Nov 10 2013 14:30       Netmail from Joe User to Sysop",
    "+ Nov 10 2013 14:31       Added Msg #13 to FidoNet General Chat",
    "! Nov 10 2013 14:31    Area BADTAG does not exist",
    "+ Nov 10 2013 14:31       Added Msg #4 to Mystic Support",
    "+ Nov 10 2013 14:31 Results: Total 3 echo 1 net 2 dupe",
    "+ Nov 10 2013 14:31 Process: Exporting EchoMail",
    "+ Nov 10 2013 14:31    FidoNet General Chat",
    "+ Nov 10 2013 14:31       Export #14 to 21:1/100",
    "+ Nov 10 2013 14:31       Export #14 to 21:1/101",
    "+ Nov 10 2013 14:31 Results: Total 1 echo 0 net",
    "+ Nov 10 2013 14:31 => Shutdown",
    "",
};

// A 1.12 run: its header, the lines without a year.
const Lines kRun112 = {
    "",
    "-----------------  MUTIL v1.12 A48 2023/01/15 Sat, May 10 2025 (loglevel 2)",
    "+ May 10 23:55:43  Startup using mutil.ini",
    "+ May 10 23:55:43  Process: Importing EchoMail",
    "+ May 10 23:55:44        Added Msg #7 to General",
    "+ May 10 23:55:44        Added Msg #8 to Talk to the Sysop  ",
    "+ May 10 23:55:44  Results: Total 2 echo 0 net 1 dupe",
    "+ May 10 23:55:44  Process: Exporting EchoMail",
    "+ May 10 23:55:45  Results: Total 0 echo 3 net",
    "+ May 10 23:55:45  Shutdown Normal (0)",
};

// An import's results add echo plus net to tossed, net to netmail and dupe to duplicates; an
// export's add echo plus net to extracted alone. The 1.12 run shows both: its import gives 2 + 0 =
// 2 tossed and 1 duplicate, its export 0 + 3 = 3 extracted. Without a Process line before them,
// results with a dupe part are an import's and those without one an export's. Sessions come from
// the Startup lines, areas from the Added Msg lines, so a killed run still has both.
TEST(MutilLog, LinesAndTheirFigures) {
  // A malformed count spoils only the figures that need it: "3x echo 1 net 2 dupe" adds nothing to
  // tossed, but 1 to netmail and 2 to duplicates, and the word is listed once. Stamps without a
  // year are dated back from today, 06/15/2026: a latest session on Dec 28 must be of 2025, which
  // puts the Jan 02 before it in 2025 and the Dec 30 before that in 2024. A step back of one day,
  // May 11 to May 10, is taken as a changed clock and not as a new year.
  const Case cases[] = {
      {"a 1.10 run", kRun110,
       {1, 4, 1, 1, 2, {{"FidoNet General Chat", 1}, {"FidoNet General Chat", 1}, {"Mystic Support", 1}}, {}, "11/10/2013-11/10/2013"}},
      {"a 1.12 run: the header's date, a base's title with blanks and \" to \" in it", kRun112,
       {1, 2, 0, 3, 1, {{"General", 1}, {"Talk to the Sysop", 1}}, {}, "05/10/2025-05/10/2025"}},
      {"log level 1: no Added Msg lines, no area counts",
       {"+ Nov 10 2013 14:30 => Startup using mutil.ini", "+ Nov 10 2013 14:30 Process: Importing EchoMail",
        "+ Nov 10 2013 14:31 Results: Total 5 echo 2 net 0 dupe", "+ Nov 10 2013 14:31 => Shutdown"},
       {1, 7, 2, 0, 0, {}, {}, "11/10/2013-11/10/2013"}},
      {"log level 3: the debug lines add nothing of their own",
       {"+ Nov 10 2013 14:30    SKIP Mass Upload Files", "+ Nov 10 2013 14:30 Process: Importing EchoMail",
        "! Nov 10 2013 14:30    00000001.PKT is not valid PKT",
        "! Nov 10 2013 14:30       Duplicate message found in FIDO_TALK",
        "+ Nov 10 2013 14:30       Added Msg #2 to Fido Talk", "+ Nov 10 2013 14:31 Results: Total 1 echo 0 net 1 dupe"},
       {0, 1, 0, 0, 1, {{"Fido Talk", 1}}, {}, "-"}},
      {"a run killed in its import: the session and the added messages count",
       {"+ May 10 23:55:43  Startup using mutil.ini", "+ May 10 23:55:43  Process: Importing EchoMail",
        "+ May 10 23:55:44        Added Msg #7 to General"},
       {1, 0, 0, 0, 0, {{"General", 1}}, {}, "05/10/2026-05/10/2026"}},
      {"a log starting in an import: its results are told by their dupe part",
       {"+ May 10 23:55:44        Added Msg #7 to General",
        "+ May 10 23:55:44  Results: Total 2 echo 1 net 1 dupe",
        "+ May 10 23:55:44  Process: Exporting EchoMail", "+ May 10 23:55:45  Results: Total 4 echo 0 net"},
       {0, 3, 1, 4, 1, {{"General", 1}}, {}, "-"}},
      {"a log starting in an export",
       {"+ May 10 23:55:45  Results: Total 4 echo 1 net", "+ May 10 23:55:45  Shutdown Normal (0)"},
       {0, 0, 0, 5, 0, {}, {}, "-"}},
      {"the results of other processes, and results that are no totals",
       {"+ Nov 10 2013 14:30 => Startup using mutil.ini",
        "+ Nov 10 2013 14:30 Results: Total 9 echo 9 net 9 dupe",  // before any process
        "+ Nov 10 2013 14:30 Process: Mass Upload Files", "+ Nov 10 2013 14:30 Results: Uploaded 2 file(s)",
        "+ Nov 10 2013 14:30 Results: Total 3 echo 1 net 0 dupe",
        "+ Nov 10 2013 14:30 Process: Importing EchoMail",
        "+ Nov 10 2013 14:30 Results: Inbound directory does not exist",
        "+ Nov 10 2013 14:30 Results: Total 3 echos 1 net 0 dupe",
        "+ Nov 10 2013 14:30 Process: Exporting EchoMail", "+ Nov 10 2013 14:30 Results: Total 3 echo"},
       {1, 0, 0, 0, 0, {}, {}, "11/10/2013-11/10/2013"}},
      {"counts that are no numbers: each figure that needs one adds nothing",
       {"+ Nov 10 2013 14:30 Process: Importing EchoMail",
        "+ Nov 10 2013 14:30 Results: Total 3x echo 1 net 2 dupe",
        "+ Nov 10 2013 14:30 Results: Total 4 echo 1 net 1,0 dupe",
        "+ Nov 10 2013 14:30 Results: Total 4 echo net. net 1 dupe",
        "+ Nov 10 2013 14:30 Process: Exporting EchoMail", "+ Nov 10 2013 14:30 Results: Total 1 echo -- net"},
       {0, 5, 2, 0, 3, {}, {"3x", "1,0", "net.", "--"}, "-"}},
      {"counts read as the Sorrel scan reads them, sums wrap",
       {"+ Nov 10 2013 14:30 Process: Importing EchoMail",
        "+ Nov 10 2013 14:30 Results: Total 2147483647 echo $1 net +0 dupe"},
       {0, -2147483647 - 1, 1, 0, 0, {}, {}, "-"}},
      {"1.12 dates without their header, across a new year",
       {"+ Dec 30 23:00:00  Startup using mutil.ini", "+ Jan 02 01:00:00  Startup using mutil.ini"},
       {2, 0, 0, 0, 0, {}, {}, "12/30/2025-01/02/2026"}},
      {"1.12 dates without their header, across a new year, the latest after today's month and day",
       {"+ Dec 30 23:00:00  Startup using mutil.ini", "+ Dec 30 23:00:02  Shutdown Normal (0)",
        "+ Jan 02 01:00:00  Startup using mutil.ini", "+ Dec 28 01:00:00  Startup using mutil.ini"},
       {3, 0, 0, 0, 0, {}, {}, "12/30/2024-12/28/2025"}},
      {"1.12 dates without their header, the clock set back across midnight",
       {"+ May 11 00:00:05  Startup using mutil.ini", "+ May 10 23:59:58  Startup using mutil.ini"},
       {2, 0, 0, 0, 0, {}, {}, "05/11/2026-05/10/2026"}},
      {"a header's date goes only to the Startup line after it, not past a Process line",
       {"-----------------  MUTIL v1.12 A48 2023/01/15 Thu, Jan 01 2026 (loglevel 2)",
        "+ Jan 01 00:00:05  Process: Importing EchoMail", "+ Feb 03 00:00:06  Startup using mutil.ini"},
       {1, 0, 0, 0, 0, {}, {}, "02/03/2026-02/03/2026"}},
      {"a header without a readable date, and one taken by its own run only",
       {"-----------------  MUTIL v1.12 A48 2023/01/15 (loglevel 2)", "+ Mar 04 10:00:00  Startup using a.ini",
        "-----------------  MUTIL v1.12 A48 2023/01/15 Tue, Mar 04 2025 (loglevel 2)",
        "+ Mar 04 11:00:00  Startup using b.ini", "+ Mar 04 12:00:00  Startup using c.ini"},
       {3, 0, 0, 0, 0, {}, {}, "03/04/2025-03/04/2026"}},
      {"a header of a year two digits cannot name dates its run with nothing, not with the stamp",
       {"-----------------  MUTIL v1.12 A48 2023/01/15 Mon, Dec 31 1979 (loglevel 2)",
        "+ Dec 31 23:55:43  Startup using mutil.ini",
        "-----------------  MUTIL v1.12 A48 2023/01/15 Tue, Jan 01 1980 (loglevel 2)",
        "+ Jan 01 00:00:01  Startup using mutil.ini",
        "-----------------  MUTIL v1.12 A48 2023/01/15 Sun, Dec 31 2079 (loglevel 2)",
        "+ Dec 31 23:00:00  Startup using mutil.ini",
        "-----------------  MUTIL v1.12 A48 2023/01/15 Mon, Jan 01 2080 (loglevel 2)",
        "+ Jan 01 00:00:02  Startup using mutil.ini"},
       {4, 0, 0, 0, 0, {}, {}, "01/01/1980-12/31/2079"}},
      {"1.10 dates carry their year; a stamp of another form gives its usual date, or none",
       {"+ Feb 29 2024 10:00 => Startup using mutil.ini", "+ 2025-06-01 08:00:00  Startup using mutil.ini",
        "+ 2025.06.02 08:00:00  Startup using mutil.ini"},
       {3, 0, 0, 0, 0, {}, {}, "02/29/2024-06/01/2025"}},
      {"lines that only look like figure lines",
       {"Startup using mutil.ini", "+ Nov 10 2013 14:30 => Startup", "+ Nov 10 2013 14:30 Added Msg #3",
        "+ Nov 10 2013 14:30 Added Msg #3 to ", "+ Nov 10 2013 14:30    Importing Startup using x.ini",
        "---------- MUTIL", "---------  MUTIL v1.12 A48 2023/01/15 Sat, May 10 2025",
        "--------------------------------", "START TIME  05/10/25 10:00:00", ""},
       {0, 0, 0, 0, 0, {}, {}, "-"}},
  };
  // The checks do not stop at a failure, so one run reports every case that is wrong, each by its
  // description.
  for (const Case& c : cases) ExpectFigures(c);
}

// The marker takes only the lines that open a run, the header and the Startup line, while the
// pattern also takes other lines with MUTIL's stamp and some text after it. The near misses fix
// the limits: ten dashes are enough and nine are not, the version needs its "v", and a stamp with
// nothing behind it is no match.
TEST(MutilLog, MarkersAndLinePattern) {
  const struct {
    const char* line;
    // A line that is a marker here also fits the pattern; a change that breaks this pairing shows
    // up in the second check.
    bool marker, pattern;
  } cases[] = {
      {"-----------------  MUTIL v1.12 A48 2023/01/15 Sat, May 10 2025 (loglevel 2)", true, true},
      {"----------  MUTIL v1.13", true, true},
      {"---------  MUTIL v1.12", false, false},  // nine dashes
      {"-----------------  MUTIL 1.12", false, false},
      {"+ May 10 23:55:43  Startup using mutil.ini", true, true},
      {"+ Nov 10 2013 14:30 => Startup using mutil.ini", true, true},
      {"! Nov 10 2013 14:30 Startup using mutil.ini", true, true},
      {"+ May 10 23:55:43 Startup using mutil.ini", false, false},  // 1.12 writes two blanks
      {"+ May 10 23:55:43  Process: Importing EchoMail", false, true},
      {"+ Nov 10 2013 14:30 Results: Total 3 echo 1 net 2 dupe", false, true},
      {"+ Nov 10 2013 14:30", false, false},
      {"+ Nox 10 2013 14:30 text", false, false},
      {"* May 10 23:55:43  Startup using mutil.ini", false, false},
      {"+ 10 May 23:55:43 SQSH Begin, Squish v1.11", false, false},
      {"START TIME  05/10/25 10:00:00", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kMutilFormat.strong_marker(c.line), c.marker) << c.line;
    EXPECT_EQ(kMutilFormat.line_pattern(c.line), c.pattern) << c.line;
  }
}

// No figures are written down here: ReadLog holds each reading in two parts to the reading in one
// go. The log is therefore built of places where a fresh reader could go wrong because it has not
// seen the lines before it: an open import, a header's date still waiting for its Startup line,
// and stamps without a year.
TEST(MutilLog, PartsFromEverySynchronizingLineReadAsTheWholeLog) {
  Lines log;
  // Starts in the middle of an import, then runs of both forms, a run cut short and a header
  // without a Startup line after it.
  log.push_back("+ May 10 23:55:44        Added Msg #6 to General");
  // With no Process line before it, only the dupe part tells that these results are an import's.
  log.push_back("+ May 10 23:55:44  Results: Total 2 echo 1 net 1 dupe");
  // The run without years in its stamps comes first and the 2013 run after it, so the joined dates
  // must also hold where a later session has the earlier year.
  log.insert(log.end(), kRun112.begin(), kRun112.end());
  log.insert(log.end(), kRun110.begin(), kRun110.end());
  // This run passes into the new year during its import and has no Shutdown line, so the import is
  // still open when the next header comes.
  log.push_back("-----------------  MUTIL v1.12 A48 2023/01/15 Wed, Dec 31 2025 (loglevel 2)");
  log.push_back("+ Dec 31 23:59:58  Startup using mutil.ini");
  log.push_back("+ Dec 31 23:59:59  Process: Importing EchoMail");
  log.push_back("+ Jan 01 00:00:01        Added Msg #9 to General");
  // A reader starting at this header has not seen the Process line above, yet it must count the
  // results that follow as the first reader would.
  log.push_back("-----------------  MUTIL v1.12 A48 2023/01/15 Thu, Jan 01 2026 (loglevel 2)");
  log.push_back("+ Jan 01 00:00:05  Results: Total 1 echo 0 net 0 dupe");
  log.push_back("+ Jan 01 00:10:00  Process: Exporting EchoMail");
  // This header's date must not reach the Startup line at the end, because a Process line stands
  // between them.
  log.push_back("-----------------  MUTIL v1.12 A48 2023/01/15 Thu, Jan 01 2026 (loglevel 2)");
  log.push_back("+ Jan 01 00:20:00  Process: Importing EchoMail");
  // The malformed "x" must be listed once and in the same place, whichever of the two readers gets
  // the line.
  log.push_back("+ Jan 01 00:20:01  Results: Total x echo 1 net 0 dupe");
  // Dated by its own stamp, which has no year, so the year has to come out the same after the two
  // parts' totals are appended.
  log.push_back("+ Jan 03 00:00:00  Startup using mutil.ini");
  // This reader is only asked about lines and reads none, so its state stays that of a new one
  // throughout the count.
  const std::unique_ptr<ProcessorLines> reader = kMutilFormat.make_reader(ProcessorSettings{});
  std::size_t synchronizing = 0;
  for (const std::string& line : log) synchronizing += reader->Synchronizes(line) ? 1 : 0;
  // Guards the check below: if no line synchronized, the second part would be empty at every cut
  // and the comparison would pass without testing anything.
  EXPECT_GE(synchronizing, 6u);
  // The result is dropped because the expectations are inside ReadLog.
  testing::ReadLog(kMutilFormat, Text(log, "\n"));
}

}  // namespace
}  // namespace varnex
