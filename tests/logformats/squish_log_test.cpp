// Squish's lines and the figures they give.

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

// Each line gets the end, the last one too: {"a", "b"} with "\r\n" gives "a\r\nb\r\n". No text
// built here ends in an unfinished line, and an empty list gives an empty text.
std::string Text(const Lines& lines, std::string_view end) {
  std::string text;
  for (const std::string& line : lines) (text += line) += end;
  return text;
}

// The cases fill this by position, so the order of the members matters and a new one belongs at
// the end. The same holds for the Figures inside: sessions, tossed, netmail, extracted,
// duplicates, then the areas, the malformed counts and the date range, where "-" means that no
// session gave a date.
struct Case {
  const char* what;
  Lines lines;
  Figures figures;
  // Applies to a case that leaves its last braces out. A case that names its own tags replaces
  // this list and does not add to it, so NETMAIL is then an ordinary area.
  std::vector<std::string> netmail_tags{"NETMAIL"};
};

// Each case read with LF and with CR LF line ends, in one go and in two parts at every line
// (the dates resolved on 06/15/2026).
void ExpectFigures(const Case& c) {
  ProcessorSettings settings;
  settings.netmail_tags = c.netmail_tags;
  // Both passes carry the same label, so a failure names the case but not the line end that broke
  // it.
  for (const std::string_view end : {"\n", "\r\n"})
    testing::ExpectFigures(testing::ReadLog(kSquishFormat, Text(c.lines, end), settings), c.figures, c.what);
}

// A run at the default log level: a toss of two packets, a scan and a pack.
const Lines kRun = {
    "",
    "+ 10 May 23:55:43 SQSH Begin, Squish v1.11 (mem=312K - main=1A2B:0000)",
    "# 10 May 23:55:43 SQSH Tossing msgs from C:\\MAX\\INBOUND",
    "* 10 May 23:55:43 SQSH Unzipping 00010002.MO0",
    "* 10 May 23:55:44 SQSH  00000001.PKT, 10/05/25, 23:50:00, by Squish 1.11",
    "- 10 May 23:55:44 SQSH  Orig=1:2/3.0, Dest=1:2/4.0, Type=2+",
    ": 10 May 23:55:44 SQSH    FIDO.TALK      (Toss=0003  Sent=0000  Dupe=0001)",
    ": 10 May 23:55:44 SQSH    NETMAIL        (Toss=0002)",
    ": 10 May 23:55:44 SQSH    MAX.SUPPORT    (Toss=0001  Sent=0002)",
    "# 10 May 23:55:45 SQSH Scanning messages",
    ": 10 May 23:55:45 SQSH    FIDO.LOCAL     (Toss=0000  Sent=0004)",
    ": 10 May 23:55:45 SQSH    FIDO.TALK      (Toss=0000  Sent=0000  Dupe=0002)",
    "# 10 May 23:55:46 SQSH Packing from C:\\MAX\\NETMAIL (2 msgs)",
    ": 10 May 23:55:46 SQSH   Packed=2",
    "+ 10 May 23:55:47 SQSH End.  Toss=6 (3/s), sent=6 (3/s), mem=300K",
};

// A Begin line gives the session and its date, the End line the tossed and sent totals, and the
// area lines the areas, netmail and dupes. In kRun the End line gives 6 and 6, and NETMAIL gives
// 2. The dupes are 1 from the toss plus 2 from the scan, so 3. FIDO.TALK stays at 3 because an
// area's Toss= counts only under a toss heading, which also keeps FIDO.LOCAL out of the areas.
TEST(SquishLog, LinesAndTheirFigures) {
  // Years are worked out backwards from the last stamp, which takes the latest year that does not
  // pass 06/15/2026. With 30 Dec, 02 Jan and 28 Dec, the last is 2025, 02 Jan is 2025 too, and 30
  // Dec falls in 2024. A bad count spoils its own figure and not its neighbours: Toss=00a1 is
  // listed as malformed while the Dupe=0001 beside it still adds 1. In the wrapping case
  // 2147483647 + 1 turns into the lowest 32-bit value, and $10 is hexadecimal, so 16 - 1 gives 15.
  const Case cases[] = {
      {"a run: toss, scan and pack", kRun,
       {1, 6, 2, 6, 3, {{"FIDO.TALK", 3}, {"NETMAIL", 2}, {"MAX.SUPPORT", 1}}, {}, "05/10/2026-05/10/2026"}},
      {"a log shared with the mailer and the BBS: only the SQSH lines count",
       {"+ 10 May 23:50:00 [1234] call to 1:2/3", "  10 May 23:50:01 MAX  Begin, Maximus v3.01",
        "+ 10 May 23:50:02 BINK Begin, Squish v1.11", "+ 10 May 23:50:03 SQSH Begin, Squish/386 v1.11 (mem=1K)",
        "# 10 May 23:50:04 MAX  Tossing msgs from C:\\IN", ": 10 May 23:50:05 MAX     FIDO.TALK (Toss=0009)",
        "# 10 May 23:50:06 SQSH Tossing/scanning msgs from C:\\IN (secure)",
        ": 10 May 23:50:07 SQSH    FIDO.TALK      (Toss=0004  Sent=0001)",
        "+ 10 May 23:59:00 MAX  End.  Toss=5 (1/s), sent=5 (1/s)",
        "+ 10 May 23:59:01 SQSH End.  Toss=4 (1/s), sent=1 (1/s), mem=1K"},
       {1, 4, 0, 1, 0, {{"FIDO.TALK", 4}}, {}, "05/10/2026-05/10/2026"}},
      {"a netmail area's toss: its own tag, letter case ignored; only the named tags",
       {"+ 02 Jan 01:00:00 SQSH Begin, Squish/NT v1.12", "# 02 Jan 01:00:01 SQSH Tossing from C:\\MAX\\NET (2 msgs)",
        ": 02 Jan 01:00:02 SQSH    net.in         (Toss=0002)",
        ": 02 Jan 01:00:02 SQSH    NETMAIL        (Toss=0005)",
        "+ 02 Jan 01:00:03 SQSH End.  Toss=7 (7/s), sent=0 (0/s), mem=1K"},
       {1, 7, 2, 0, 0, {{"net.in", 2}, {"NETMAIL", 5}}, {}, "01/02/2026-01/02/2026"},
       {"NET.IN", "NET.OUT"}},
      {"a run killed in its toss: the session and the area lines count",
       {"+ 10 May 23:55:43 SQSH Begin, Squish v1.11 (mem=312K)", "# 10 May 23:55:43 SQSH Tossing msgs from IN",
        ": 10 May 23:55:44 SQSH    FIDO.TALK      (Toss=0003  Sent=0000  Dupe=0001)"},
       {1, 0, 0, 0, 1, {{"FIDO.TALK", 3}}, {}, "05/10/2026-05/10/2026"}},
      {"a log starting after its toss opened: the area lines count only their dupes",
       {": 10 May 23:55:44 SQSH    FIDO.TALK      (Toss=0003  Sent=0000  Dupe=0001)",
        ": 10 May 23:55:44 SQSH    NETMAIL        (Toss=0002)",
        "+ 10 May 23:55:47 SQSH End.  Toss=5 (3/s), sent=0 (0/s), mem=300K"},
       {0, 5, 0, 0, 1, {}, {}, "-"}},
      {"log level 4: no area lines, so no areas, netmail or dupes",
       {"+ 10 May 23:55:43 SQSH Begin, Squish v1.11", "# 10 May 23:55:43 SQSH Tossing msgs from IN",
        "+ 10 May 23:55:47 SQSH End.  Toss=6 (3/s), sent=6 (3/s), mem=300K"},
       {1, 6, 0, 6, 0, {}, {}, "05/10/2026-05/10/2026"}},
      {"log level 0: only the errors, no figure",
       {"! 10 May 23:55:44 SQSH Bad packet:  renamed to 00000001.BAD"}, {}},
      {"counts that are no numbers: each figure that needs one adds nothing",
       {"# 10 May 23:55:43 SQSH Tossing msgs from IN", ": 10 May 23:55:44 SQSH    A (Toss=00a1  Sent=0000  Dupe=0001)",
        ": 10 May 23:55:44 SQSH    B (Toss=0001  Sent=0000  Dupe=x)", "# 10 May 23:55:45 SQSH Scanning messages",
        ": 10 May 23:55:45 SQSH    C (Toss=zz  Sent=0001)",  // not a toss: its Toss= is not read
        "+ 10 May 23:55:47 SQSH End.  Toss=1x (3/s), sent=2 (1/s), mem=300K",
        "+ 10 May 23:55:48 SQSH End.  Toss=3 (3/s), sent= (1/s), mem=300K"},
       {0, 3, 0, 2, 1, {{"B", 1}}, {"00a1", "x", "1x", ""}, "-"}},
      {"counts read as the Sorrel scan reads them, sums wrap",
       {"+ 10 May 23:55:47 SQSH End.  Toss=2147483647 (3/s), sent=$10 (1/s), mem=300K",
        "+ 10 May 23:55:48 SQSH End.  Toss=1 (1/s), sent=-1 (1/s), mem=300K"},
       {0, -2147483647 - 1, 0, 15, 0, {}, {}, "-"}},
      {"dates without a year, across a new year",
       {"+ 30 Dec 23:00:00 SQSH Begin, Squish v1.11", "+ 02 Jan 01:00:00 SQSH Begin, Squish v1.11"},
       {2, 0, 0, 0, 0, {}, {}, "12/30/2025-01/02/2026"}},
      {"dates without a year, across a new year, the latest after today's month and day",
       {"+ 30 Dec 23:00:00 SQSH Begin, Squish v1.11", "+ 02 Jan 01:00:00 SQSH Begin, Squish v1.11",
        "+ 28 Dec 01:00:00 SQSH Begin, Squish v1.11"},
       {3, 0, 0, 0, 0, {}, {}, "12/30/2024-12/28/2025"}},
      // A clock set back by less than a day (daylight saving time ending, a clock set right)
      // is no year; by more, it is (today being 06/15/2026, the latest 12/31 is of 2025).
      {"a clock set back across midnight",
       {"+ 11 May 00:00:05 SQSH Begin, Squish v1.11", "+ 10 May 23:59:58 SQSH Begin, Squish v1.11"},
       {2, 0, 0, 0, 0, {}, {}, "05/11/2026-05/10/2026"}},
      {"a clock set back across the year's end",
       {"+ 01 Jan 00:00:05 SQSH Begin, Squish v1.11", "+ 31 Dec 23:59:58 SQSH Begin, Squish v1.11"},
       {2, 0, 0, 0, 0, {}, {}, "01/01/2026-12/31/2025"}},
      {"a step back of 25 hours is a year",
       {"+ 11 May 01:00:00 SQSH Begin, Squish v1.11", "+ 10 May 00:00:00 SQSH Begin, Squish v1.11"},
       {2, 0, 0, 0, 0, {}, {}, "05/11/2025-05/10/2026"}},
      {"a stamp that is no date: a session without one; a leap day falls in a leap year",
       {"+ 31 Feb 23:00:00 SQSH Begin, Squish v1.11", "+ 29 Feb 23:00:00 SQSH Begin, Squish v1.11",
        "+ 01 Foo 23:00:00 SQSH Begin, Squish v1.11"},
       {3, 0, 0, 0, 0, {}, {}, "02/29/2024-02/29/2024"}},
      {"lines that only look like figure lines",
       {"+ 10 May 23:55:43 SQSH Begin, Maximus v3.01", "+ 10 May 23:55:43 SQSH  Begin, Squish v1.11",
        "# 10 May 23:55:43 SQSH Tossing msgs from IN", ": 10 May 23:55:44 SQSH   Packed=2  NotSent=1",
        ": 10 May 23:55:44 SQSH   Sent/killed #4 (dest=1:2/3)", "* 10 May 23:55:44 SQSH    A (Toss=0001)",
        ": 10 May 23:55:44 SQSH A (Toss=0001)", ": 10 May 23:55:44 SQSH     (Toss=0001  Dupe=0002)",
        "+ 10 May 23:55:47 SQSH End", "+ 10 May 23:55:47 SQSH Ending.  Toss=1", "+ 10 May 23:55:47 SQSH",
        "SQSH Begin, Squish v1.11", ""},
       {0, 0, 0, 0, 0, {}, {}, "-"}},
  };
  for (const Case& c : cases) ExpectFigures(c);
}

// The marker wants a Squish Begin line, while the pattern takes other SQSH lines as well, even one
// with no text after the name. Both need a known mark or a blank in front, a two-digit day and an
// English month name. In the rows below, a line with the marker also fits the pattern.
TEST(SquishLog, MarkersAndLinePattern) {
  const struct {
    const char* line;
    bool marker, pattern;
  } cases[] = {
      {"+ 10 May 23:55:43 SQSH Begin, Squish v1.11 (mem=312K - main=1A2B:0000)", true, true},
      {"+ 10 May 23:55:43 SQSH Begin, Squish/386 v1.11", true, true},
      {"  10 May 23:55:43 SQSH Begin, Squish v1.11", true, true},
      {"+ 10 May 23:55:43 SQSH End.  Toss=6 (3/s), sent=6 (3/s), mem=300K", false, true},
      {": 10 May 23:55:44 SQSH    FIDO.TALK      (Toss=0003)", false, true},
      {"@ 10 May 23:55:44 SQSH ", false, true},
      {"x 10 May 23:55:43 SQSH Begin, Squish v1.11", false, false},
      {"+ 10 Mai 23:55:43 SQSH Begin, Squish v1.11", false, false},
      {"+ 1 May 23:55:43 SQSH Begin, Squish v1.11", false, false},
      {"+ 10 May 23:55:43 MAX  Begin, Maximus v3.01", false, false},
      {"+ 10 May 23:55:43 [1234] BEGIN, binkd/1.1a-112/Linux", false, false},
      {"+ May 10 23:55:43  Startup using mutil.ini", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kSquishFormat.strong_marker(c.line), c.marker) << c.line;
    EXPECT_EQ(kSquishFormat.line_pattern(c.line), c.pattern) << c.line;
  }
}

// An area line means different things depending on the heading above it, so a part that starts in
// the wrong place would count it differently. The log below puts such lines at awkward spots to
// make a wrong split show.
TEST(SquishLog, PartsFromEverySynchronizingLineReadAsTheWholeLog) {
  Lines log;
  // Starts inside a toss, then two whole runs, one cut short, area lines after a scan and a
  // pack, and a malformed count.
  log.push_back(": 09 May 23:55:44 SQSH    FIDO.TALK      (Toss=0001  Sent=0000  Dupe=0003)");
  log.push_back("+ 09 May 23:55:47 SQSH End.  Toss=1 (1/s), sent=0 (0/s), mem=300K");
  log.insert(log.end(), kRun.begin(), kRun.end());
  // This run has no End line, and its toss is still open when the next Begin comes. Its area line
  // is also stamped in the new year, a day after its Begin.
  log.push_back("+ 31 Dec 23:59:00 SQSH Begin, Squish v1.11 (mem=312K)");
  log.push_back("# 31 Dec 23:59:01 SQSH Tossing msgs from IN");
  log.push_back(": 01 Jan 00:00:01 SQSH    NETMAIL        (Toss=0001)");
  log.push_back("+ 01 Jan 00:00:02 SQSH Begin, Squish v1.11 (mem=312K)");
  // Stands between a Begin and the next toss heading. A reader that starts at that Begin and one
  // that still carries the killed run's toss must agree on whether the 7 counts.
  log.push_back(": 01 Jan 00:00:03 SQSH    FIDO.TALK      (Toss=0007  Sent=0000  Dupe=0001)");
  log.push_back("# 01 Jan 00:00:04 SQSH Tossing msgs from IN");
  log.push_back(": 01 Jan 00:00:05 SQSH    FIDO.TALK      (Toss=0002)");
  log.push_back(": 01 Jan 00:00:05 SQSH    FIDO.BAD       (Toss=00z2)");
  log.push_back("# 01 Jan 00:00:06 SQSH Packing from NET (0 msgs)");
  // Follows a pack heading, so it tests that the toss above does not reach this far. The End
  // line's 3 matches the 1 and 2 of the tosses, without this 5.
  log.push_back(": 01 Jan 00:00:06 SQSH    FIDO.TALK      (Toss=0005)");
  log.push_back("+ 01 Jan 00:00:07 SQSH End.  Toss=3 (3/s), sent=0 (0/s), mem=300K");
  // This reader is only asked about lines and is never fed any, so each answer comes from its
  // starting state.
  const std::unique_ptr<ProcessorLines> reader = kSquishFormat.make_reader(ProcessorSettings{});
  std::size_t synchronizing = 0;
  for (const std::string& line : log) synchronizing += reader->Synchronizes(line) ? 1 : 0;
  // Guards against an empty test: if no line synchronized, there would be no parts to compare and
  // the test would pass without proving anything. It is a lower bound, so lines can be added to
  // the log without changing it.
  EXPECT_GE(synchronizing, 6u);
  // The returned figures are dropped on purpose, as the comparison of the parts with the whole is
  // left to ReadLog. The totals of this log are not checked here.
  testing::ReadLog(kSquishFormat, Text(log, "\n"));
}

}  // namespace
}  // namespace varnex
