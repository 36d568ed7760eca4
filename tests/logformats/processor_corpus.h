/*
 * Supplies fixed sample lines for each log format and strings them together into random logs.
 * RandomProcessorLog takes most lines from the list CorpusLines gives for its format and the rest
 * from other lists or noise. The randomness comes from the caller's generator, which every call
 * moves on, so a log can be repeated only with the same seed and the same calls before it. The
 * format asked for must be one that has lines, because the draw takes a remainder by the size of
 * its list.
 */
#pragma once
// Lines of each processor's log, for tests that need logs of many shapes: the figure lines,
// the lines that change a reader's state, malformed counts, lines of other programs, and
// random logs made of them with every kind of line end.

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "logformats/log_format.h"

namespace varnex::testing {

// The lists are static: the first call builds all of them, whatever the format, and the returned
// reference stays good for later calls without a copy.
inline const std::vector<std::string>& CorpusLines(LogFormat format) {
  // Areas recur with other counts, among them a 0, and under other leading characters, and "x1"
  // and "2x" stand where a number belongs. The headers give their years with four digits and with
  // two.
  static const std::vector<std::string> hpt = {
      "----------  Tue 22 Dec 2026, hpt/lnx 1.9 2024-03-02",
      "----------  Fri  8 May 98, hpt/w32 0.1",
      "----------  Thu 05 Nov 20, hpt/lnx 1.9",
      "1 05:51:06  Start",
      "1 05:51:06  Start tossing...",
      "4 05:51:06  Statistics:",
      "4 05:51:06       arc:     0   netMail:    1   echoMail:     3         CC:     0",
      "4 05:51:06     pkt's:     4      dupe:    2   passthru:     0   exported:     3",
      "1 05:51:06       arc:     0   netMail:   x1   echoMail:     3         CC:     0",
      "4 05:51:06  echo area TEST.ECHO - 2 msgs",
      "4 05:51:06  echo area other.echo - 1 msgs",
      "4 05:51:06  netmail area NETMAIL - 1 msgs",
      "4 05:51:06  local area LOCAL - 4 msgs",
      "4 05:51:06  dupe area DUPE - 1 msgs",
      "4 05:51:06  echo area NEW.AREA - 7 msgs",
      "4 05:51:06  echo area NEW.AREA - 0 msgs",
      "4 05:51:06  echo area BROKEN - 2x msgs",
      "E 05:51:15  echo area TEST.ECHO - 5 msgs",
      "D 05:51:15  Statistics",
      "D 05:51:15      areas:    1   msgs:      3",
      "D 05:51:15      exported:    6",
      "1 05:51:06  End tossing",
      "1 05:51:06  End",
  };
  // TESTAREA and testarea differ only in letter case, and the export line comes in its plural,
  // singular and "No messages" wordings.
  static const std::vector<std::string> crashmail = {
      "- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!",
      "- 31-Dec-99 23:59:59 CrashMail II 0.88 started successfully!",
      "= 22-Dec-26 05:49:40 Area NETMAIL -- 1 messages",
      "= 22-Dec-26 05:49:40 Area TESTAREA -- 3 messages (1 dupes)",
      "= 22-Dec-26 05:49:40 Area testarea -- 2 messages",
      "= 22-Dec-26 05:49:40 Area NEWONE -- 4 messages",
      "= 22-Dec-26 05:49:40 Area BAD -- 1x messages",
      "= 22-Dec-26 05:49:40 Imported -> Imported messages:      2      Routed netmails:      0",
      "= 22-Dec-26 05:49:40      Bad ->      Bad messages:      0   Duplicate messages:      1",
      "= 22-Dec-26 05:49:40 3 messages exported",
      "= 22-Dec-26 05:49:40 1 message exported",
      "= 22-Dec-26 05:49:40 No messages exported",
      "^ 22-Dec-26 05:49:40 Tossing files in spool/inbound...",
      "- 22-Dec-26 05:49:40 CrashMail end",
  };
  // The first two literals have no comma between them and so form one log line; a comma there
  // would split it into two.
  static const std::vector<std::string> sbbsecho = {
      "2026-12-22 05:49:40 SBBSecho (PID 1234) exiting with error level 0, NetMail(2 imported, 0 exported, 0 packed), "
      "EchoMail(5 imported, 1 exported)",
      "2016-01-02 05:49:40 SBBSecho exiting with error level 0, Packets(1 imported, 0 sent)",
      "2026-12-22 05:49:40 Imported:     4 msgs                      FIDO_TEST <- TEST.ECHO",
      "2026-12-22 05:49:40 Imported:     1 msgs                          OTHER <- NEW.ECHO",
      "2026-12-22 05:49:40 Imported:     9 msgs total",
      "2026-12-22 05:49:40 Imported:     9 msgs total in 1.0 sec (540.0/min 9.0/sec)",
      "2026-12-22 05:49:40 Exported:     3 msgs total",
      "2026-12-22 05:49:40 Duplicate:    2 detected in TEST.ECHO",
      "2026-12-22 05:49:40 Duplicate:   x2 detected in TEST.ECHO",
      "2026-12-22 05:49:40 SBBSecho 3.37-Linux (PID 1234) invoked with options: -n",
  };
  // Drawn at random, a Results line can follow an import, an export, another process or no Process
  // line at all, which is what decides how its totals count.
  static const std::vector<std::string> mutil = {
      "-----------------  MUTIL v1.12 A48 2023/01/15 Sat, May 10 2025 (loglevel 2)",
      "+ May 10 23:55:43  Startup using mutil.ini",
      "+ Nov 10 2013 14:30 Startup using mutil.ini",
      "+ May 10 23:55:43  Process: Importing EchoMail",
      "+ May 10 23:55:43  Process: Exporting EchoMail",
      "+ May 10 23:55:43  Process: Packing Message Bases",
      "+ May 10 23:55:43        Added Msg #12 to General Chat",
      "+ May 10 23:55:43        Added Msg #13 to FidoNet Test",
      "+ May 10 23:55:43  Results: Total 5 echo 2 net 1 dupe",
      "+ May 10 23:55:43  Results: Total 3 echo 0 net",
      "+ May 10 23:55:43  Results: Total x echo 0 net 0 dupe",
      "+ May 10 23:55:43  Shutdown Normal (0)",
  };
  // The stamps have no year, and those of 31 Dec and 01 Jan let a random log cross a new year in
  // either direction.
  static const std::vector<std::string> squish = {
      "+ 22 Dec 05:49:40 SQSH Begin, Squish v1.11 (mem=300K - main=0)",
      "+ 22 Dec 05:49:40 SQSH Begin, Squish/386 v1.11",
      "# 22 Dec 05:49:40 SQSH Tossing msgs from inbound",
      "# 22 Dec 05:49:40 SQSH Scanning messages",
      "# 22 Dec 05:49:40 SQSH Packing from outbound (3 msgs)",
      ": 22 Dec 05:49:40 SQSH    TEST.ECHO      (Toss=0004  Sent=0000  Dupe=0002)",
      ": 22 Dec 05:49:40 SQSH    NETMAIL        (Toss=0001)",
      ": 22 Dec 05:49:40 SQSH    new.area       (Toss=0003  Sent=0001)",
      ": 22 Dec 05:49:40 SQSH    BROKEN         (Toss=00x1)",
      "+ 22 Dec 05:49:40 SQSH End.  Toss=8 (8/s), sent=2 (2/s), mem=300K",
      "+ 01 Jan 00:00:01 SQSH End.  Toss=1 (1/s), sent=0 (0/s), mem=300K",
      "+ 31 Dec 23:59:59 SQSH Begin, Squish v1.12",
  };
  // Static like the others, since a reference to it is returned.
  static const std::vector<std::string> none;
  switch (format) {
    case LogFormat::kHpt: return hpt;
    case LogFormat::kCrashMail: return crashmail;
    case LogFormat::kSbbsEcho: return sbbsecho;
    case LogFormat::kMutil: return mutil;
    case LogFormat::kSquish: return squish;
    // Leaves the switch for the empty list below.
    case LogFormat::kSorrel: break;
  }
  return none;
}

// A log of `lines` lines drawn from the format's corpus (and from the others', and noise),
// each ended by LF, CR LF or CR (or all by `end`, where given); sometimes empty lines, a long
// line, or a code 26.
inline std::string RandomProcessorLog(std::mt19937& random, LogFormat format, int lines,
                                      std::string_view end = {}) {
  // Ends are mixed within a log, and the first one decides how the fixture splits it: after a
  // first LF, a CR alone is just a character of its line.
  static const char* const kEnds[] = {"\n", "\r\n", "\r"};
  std::string log;
  const std::vector<std::string>& own = CorpusLines(format);
  for (int i = 0; i < lines; ++i) {
    // One draw picks the kind of line: of 100 values, 80 give an own line, 8 another list's, 6 an
    // empty line, 3 a long one, 1 a code 26 and 2 noise.
    const unsigned pick = random() % 100;
    if (pick < 80) {
      log += own[random() % own.size()];
    } else if (pick < 88) {
      // Skips the first entry of kLogFormats; each format that can be drawn needs a list with
      // lines for the remainder below. The draw may also land on the log's own format.
      const LogFormat other = kLogFormats[1 + random() % (kLogFormats.size() - 1)];
      log += CorpusLines(other)[random() % CorpusLines(other).size()];
    } else if (pick < 94) {
      // empty
    } else if (pick < 97) {
      // The tail has 29 characters, so with 200 x's the line is 229 long and stays whole, from 227
      // x's on the cut at 255 shortens the tail, and from 255 on nothing of it is left.
      log += std::string(200 + random() % 200, 'x') + " echo area TEST.ECHO - 1 msgs";
    } else if (pick < 98 && lines > 50) {
      // Only in logs of more than 50 lines; in shorter ones this value falls through to noise.
      log += '\x1a';
    } else {
      log += "random noise line " + std::to_string(random());
    }
    // Drawn even when `end` is given, so the same seed yields the same lines whichever line end is
    // asked for.
    const char* const any = kEnds[random() % 3];
    log += end.empty() ? std::string_view(any) : end;
  }
  return log;
}

}  // namespace varnex::testing
