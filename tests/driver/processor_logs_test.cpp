// VARNEX on the logs of today's mail processors, run as a sysop runs it: the format found from
// the log's content (whatever the files are called), the processor's own area list, the
// summary naming the processor, the environment's forced format and its usage error, and a
// log compressed with gzip, whole or damaged.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "logformats/log_format.h"
#include "board_fixture.h"
#include "common/display_file_lines.h"

namespace varnex::testing {
namespace {

// LF line ends, as hpt writes them on Linux.
std::string UnixLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

const std::string kFidoconfig = UnixLines({
    "# the board's areas",
    "NetmailArea NETMAIL /srv/msgb/netmail -b squish",
    "EchoArea FIDO.TEST /srv/msgb/fido -b squish",
    "EchoArea PASS.ECHO passthrough",
});

const std::string kHptLog = UnixLines({
    "----------  Mon 30 Dec 2024, hpt/lnx 1.9 2024-03-02",
    "1 05:51:06  Start",
    "1 05:51:06  Start tossing...",
    "4 05:51:06  Statistics:",
    "4 05:51:06       arc:     0   netMail:    2   echoMail:    14         CC:     0",
    "4 05:51:06     pkt's:     4      dupe:    3   passthru:     0   exported:    30",
    "4 05:51:06      msgs:    19       bad:    0      saved:     3      empty:     0",
    "4 05:51:06  Areas summary:",
    "4 05:51:06  netmail area NETMAIL - 2 msgs",
    "4 05:51:06  echo area fido.test - 12 msgs",
    "4 05:51:06  echo area new.echo - 2 msgs",
    "4 05:51:06  dupe area DUPE - 3 msgs",
    "1 05:51:06  End tossing",
    "1 05:51:06  End",
    "",
    "----------  Thu 02 Jan 2025, hpt/lnx 1.9 2024-03-02",
    "1 06:00:00  Start",
    "1 06:00:00  Start scanning...",
    "D 06:00:00  Statistics",
    "D 06:00:00      areas:    2   msgs:      5",
    "D 06:00:00      exported:    5",
    "E 06:00:00  Areas summary:",
    "E 06:00:00  echo area FIDO.TEST - 5 msgs",
    "1 06:00:00  End",
    "",
});

const std::string DV = "\xBA";

// The page header's title names hpt where a Sorrel log's names Sorrel, the words after the
// ownership notice ending where Sorrel's end.
std::vector<std::string> NamingHpt(std::vector<std::string> lines) {
  lines[2] = G("@31@│·VARNEX·(c)·The·VARNEX·developers·········  hpt Log Analyzer - v1.0 (BETA)···│");
  return lines;
}

std::vector<std::string> ExpectedHptDisplayFile() {
  std::vector<std::string> lines = NamingHpt(ExpectedOpening());
  auto add = [&](const std::vector<std::string>& more) { lines.insert(lines.end(), more.begin(), more.end()); };
  const std::string row = "   @1A@" + DV + "   @1E@ ";
  const std::string end = "@1A@" + DV + "@0F@";
  add({
      // "hpt" is three characters shorter than "Sorrel": three more blanks keep the 77 columns.
      row + "    16" + "@1F@   -   messages processed by hpt!" + std::string(29, ' ') + end,
      // hpt tosses into the message base, not into Kestrel!'s.
      row + "     2" + "@1F@   -   Netmail messages tossed into the message base." + std::string(9, ' ') + end,
      row + "     5" + "@1F@   -   messages extracted from the message base." + std::string(14, ' ') + end,
      row + "     3" + "@1F@   -   duplicate messages nuked by hpt!" + std::string(23, ' ') + end,
      // 3 of 16 is 18.75 percent.
      row + " 18.75" + "@1F@   -   percent of incoming messages that were duplicated." + std::string(5, ' ') + end,
      row + "     2" + "@1F@   -   number of hpt! sessions recorded in this log." + std::string(10, ' ') + end,
      // The list read is hpt's fidoconfig.
      row + "     3" + "@1F@   -   number of areas defined in the fidoconfig file." + std::string(8, ' ') + end,
      row + "     2" + "@1F@   -   number of times VARNEX! has been executed." + std::string(13, ' ') + end,
      // 30 December 2024 to 2 January 2025.
      row + "     3" + "@1F@   -   days of activity in the log." + "@1E@ (" + "12/30/24 - 01/02/25" + "@1E@).    " + end,
  });
  add(ExpectedSummaryClose());
  add(NamingHpt(ExpectedListingPageStart()));
  // The list's areas in its order (PASS.ECHO received nothing), then the area the list does
  // not define, under the log's spelling.
  add({row + "      2 - @1F@NETMAIL" + std::string(13, ' ') + "  " + " @1E@ " + "     12" + " - @1F@FIDO.TEST" +
       std::string(11, ' ') + "   " + end});
  lines.push_back(row + "      2 - @1F@new.echo" + std::string(12, ' ') + "  " + ExpectedRowCompletion());
  add(ExpectedListingClose());
  return lines;
}

TEST(ProcessorLogs, AnHptLogWithItsFidoconfigIsReportedUnderHptsName) {
  Board board;
  // The names of a fresh configuration: the content decides what they hold.
  board.Write("AREAS.BBS", kFidoconfig);
  board.Write("SR.LOG", kHptLog);
  const RunResult run = board.Run({"/B"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(board.Read("VARNEX.BBS"), DosLines(ExpectedHptDisplayFile()));
  EXPECT_NE(run.out.find("Scanning hpt! log file"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("messages processed by hpt!"), std::string::npos);
  EXPECT_NE(run.out.find("number of hpt! sessions recorded in this log."), std::string::npos);
  EXPECT_NE(run.out.find("hpt Log Analyzer"), std::string::npos);
  EXPECT_EQ(run.out.find("Sorrel"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Kestrel"), std::string::npos) << run.out;
}

TEST(ProcessorLogs, TheEnvironmentForcesAFormatOrStopsWithAUsageError) {
  Board board;
  board.Write("AREAS.BBS", kFidoconfig);
  board.Write("SR.LOG", kHptLog);
  for (const std::string bad : {"hpt2", "sorrel ", "HPT,sorrel"}) {
    const RunResult run = board.Run({"/B"}, "", {"VARNEX_LOG_FORMAT=" + bad});
    EXPECT_EQ(run.exit_code, 64) << bad;
    EXPECT_EQ(run.out, "") << bad;
    EXPECT_EQ(run.err,
              "VARNEX: VARNEX_LOG_FORMAT must be one of sorrel, hpt, crashmail, sbbsecho, mutil, squish (or empty)\n")
        << bad;
    EXPECT_FALSE(board.Exists("VARNEX.BBS")) << bad;
    EXPECT_EQ(board.RunCount(), 1) << "nothing counted with " << bad;
  }
  // Empty is as unset: the content decides.
  RunResult run = board.Run({"/B"}, "", {"VARNEX_LOG_FORMAT="});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("messages processed by hpt!"), std::string::npos);
  // Forced, in any letter case: the hpt log read as Sorrel's holds no session.
  run = board.Run({"/B"}, "", {"VARNEX_LOG_FORMAT=SoRReL"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("Scanning Sorrel! log file"), std::string::npos);
  EXPECT_NE(run.out.find("     0 - number of Sorrel! sessions recorded in this log."), std::string::npos) << run.out;
  run = board.Run({"/B"}, "", {"VARNEX_LOG_FORMAT=squish"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("     0 - number of Squish! sessions recorded in this log."), std::string::npos) << run.out;
}

// A log whose lines decide nothing (an empty log just after a rotation, blank lines, NULs):
// the areas file's form names the processor, so that the run shows that processor's page and
// list rather than a Sorrel page of zeros; an AREAS.BBS, or a file of no form, leaves it
// Sorrel's.
TEST(ProcessorLogs, ALogThatDecidesNothingTakesTheAreasFilesForm) {
  struct List {
    const char* what;
    std::string text;
    std::string processor;
    int areas;
  } const lists[] = {
      {"fidoconfig", kFidoconfig, "hpt", 3},
      {"squish.cfg", DosLines({"; Squish", "NetArea NETMAIL /m/net", "EchoArea FIDO.CHAT /m/chat -$ -$m500 -p1:2/3"}),
       "Squish", 2},
      // Only the statements both forms share: read as fidoconfig, as with any log but Squish's.
      {"fidoconfig or squish.cfg", UnixLines({"NetArea NETMAIL /m/net", "EchoArea FIDO.CHAT /m/chat"}), "hpt", 2},
      {"areas.ini", UnixLines({"[FIDO.CHAT]", "sub = FIDO_CHAT", "links = 1:2/3"}), "SBBSecho", 1},
      {"CrashMail prefs",
       UnixLines({"NETMAIL \"NETMAIL\" 99:99/1 MSG \"areas/netmail\"",
                  "AREA \"TESTAREA\" 99:99/1.0 MSG \"areas/testarea\""}),
       "CrashMail", 2},
      {"AREAS.BBS", DosLines({"MY BOARD", "C:\\MSGS\\FIDO FIDO.TEST 1:2/3"}), "Sorrel", 1},
      {"an empty areas file", "", "Sorrel", 0},
  };
  const std::string logs[] = {"", "\n\n\r\n", "   \t\r\n \n", std::string(5000, '\0'), std::string("\0\0\r\n\0\n", 6)};
  Board board;
  for (const List& list : lists) {
    board.Write("AREAS.BBS", list.text);
    for (const std::string& log : logs) {
      SCOPED_TRACE(std::string(list.what) + ", a log of " + std::to_string(log.size()) + " bytes");
      board.Write("SR.LOG", log);
      const RunResult run = board.Run({"/B"});
      ASSERT_EQ(run.exit_code, 0) << run.err;
      // (The texts that name the processor are fitted to its name's length.)
      EXPECT_NE(run.out.find(list.processor + " Log Analyzer"), std::string::npos) << run.out;
      EXPECT_NE(run.out.find("Scanning " + list.processor + "! log"), std::string::npos) << run.out;
      EXPECT_NE(run.out.find("     0 - number of " + list.processor + "! sessions"), std::string::npos) << run.out;
      // (The processors' summary names the list's form where Sorrel's names AREAS.BBS.)
      const std::string areas_line = "     " + std::to_string(list.areas) +
                                     (list.processor == "Sorrel" ? " - number of Areas defined in the AREAS.BBS file."
                                                                 : " - number of areas defined in ");
      EXPECT_NE(run.out.find(areas_line), std::string::npos) << run.out;
    }
  }
}

// Squish's log shared with the mailer and the BBS: Squish's first line stands after 100 KiB
// of theirs, past the first bytes the detection weighs, and the log is still Squish's.
TEST(ProcessorLogs, ASharedSquishLogWhoseFirstSquishLineComesLate) {
  std::string log;
  for (int i = 0; log.size() < 100 * 1024; ++i) {
    log += "+ 22 Dec 05:" + std::to_string(10 + i % 50) + ":00 [1234] call to 1:2/3@fidonet\r\n";
    log += "  22 Dec 05:" + std::to_string(10 + i % 50) + ":01 MAX  Caller: John Doe on line 1\r\n";
  }
  log += DosLines({"+ 22 Dec 06:00:00 SQSH Begin, Squish v1.11 (mem=312K - main=1A2B:0000)",
                   "# 22 Dec 06:00:01 SQSH Tossing msgs from /srv/fido/in",
                   "+ 22 Dec 06:00:01 [1234] done (to 1:2/3@fidonet, OK, S/R: 0/1 (0/1234 bytes))",
                   ": 22 Dec 06:00:02 SQSH    FIDO.CHAT      (Toss=0003  Sent=0000  Dupe=0001)",
                   "+ 22 Dec 06:00:03 SQSH End.  Toss=3 (3/s), sent=0 (0/s), mem=300K"});
  Board board;
  board.Write("AREAS.BBS", DosLines({"NetArea NETMAIL /m/net", "EchoArea FIDO.CHAT /m/chat -$ 1:2/3"}));
  board.Write("SR.LOG", log);
  const RunResult run = board.Run({"/B"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("Scanning Squish! log file"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("     3 - messages processed by Squish!"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("     1 - duplicate messages nuked by Squish!"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("     1 - number of Squish! sessions recorded in this log."), std::string::npos) << run.out;
}

std::string Gzip(const Board& board, const std::string& text) {
  board.Write("plain.tmp", text);
  const std::string command = "gzip -c -n '" + board.path("plain.tmp") + "' > '" + board.path("packed.tmp") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::string packed = board.Read("packed.tmp");
  std::filesystem::remove(board.path("plain.tmp"));
  std::filesystem::remove(board.path("packed.tmp"));
  return packed;
}

TEST(ProcessorLogs, AGzipLogIsReadAsTheTextItHolds) {
  Board board;
  board.Write("AREAS.BBS", kFidoconfig);
  // Two members, as `cat a.gz b.gz` makes: the log is the two texts one after the other.
  const std::size_t half = kHptLog.find("----------  Thu");
  board.Write("SR.LOG", Gzip(board, kHptLog.substr(0, half)) + Gzip(board, kHptLog.substr(half)));
  const RunResult run = board.Run({"/B"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(board.Read("VARNEX.BBS"), DosLines(ExpectedHptDisplayFile()));
}

TEST(ProcessorLogs, DamagedCompressedDataIsAReadFailureThatLeavesTheDisplayFile) {
  Board board;
  board.Write("AREAS.BBS", kFidoconfig);
  std::string log;
  for (int i = 0; i < 2000; ++i) log += kHptLog;
  const std::string packed = Gzip(board, log);
  std::string damaged = packed;
  damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x55);
  for (const std::string& bad : {damaged, packed.substr(0, packed.size() / 2)}) {
    board.Write("VARNEX.BBS", "the bulletin of yesterday\r\n");
    board.Write("SR.LOG", bad);
    const RunResult run = board.Run({"/B"});
    EXPECT_NE(run.exit_code, 0);
    EXPECT_EQ(run.err.find("VARNEX: input/output failure "), 0u) << run.err;
    // The log found under the configured name, in the board directory.
    const std::string log = (std::filesystem::canonical(board.dir()) / "SR.LOG").string();
    EXPECT_NE(run.err.find(" on " + log + ": "), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(board.Read("VARNEX.BBS"), "the bulletin of yesterday\r\n");
  }
}

// Every sample of the real programs, and the Sorrel sample board's log, read as every format:
// the run ends as a run does.
TEST(ProcessorLogs, EverySampleReadAsEveryFormatEndsNormally) {
  std::vector<std::filesystem::path> logs{std::filesystem::path(VARNEX_EXAMPLES) / "SR.LOG"};
  for (const auto& entry : std::filesystem::directory_iterator(VARNEX_SOURCE_ROOT "/tests/data/mail-processors"))
    if (entry.path().extension() == ".log") logs.push_back(entry.path());
  Board board;
  board.Write("AREAS.BBS", kFidoconfig);
  for (const auto& log : logs) {
    board.Write("SR.LOG", [&] {
      std::ifstream in(log, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    for (const LogFormat format : kLogFormats) {
      const RunResult run = board.Run({"/B"}, "", {"VARNEX_LOG_FORMAT=" + std::string(SettingName(format))});
      EXPECT_EQ(run.exit_code, 0) << log << " as " << SettingName(format) << ": " << run.err;
    }
  }
}

}  // namespace
}  // namespace varnex::testing
