// The one-line report of a run that fails on a file names the file one way, whatever file it is
// and whenever the failure comes: by its path resolved in the board directory (letter case as
// the file has it where it exists, the name as given where it does not).

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace varnex::testing {
namespace {

const std::string kAreas = DosLines({"Areas of the test board", "C:\\MSGS\\FIDO FIDO"});

const std::string kLog = DosLines({
    "START TIME 10:00 03/01/1991",
    "#  12 ECHO msgs TOSSED into area FIDO",
    "STOP TIME 10:05 03/01/1991",
});

// An hpt log, whose areas file may be hpt's fidoconfig.
const std::string kHptLog =
    "----------  Mon 30 Dec 2024, hpt/lnx 1.9 2024-03-02\n"
    "1 05:51:06  Start\n"
    "4 05:51:06  echo area FIDO.TEST - 12 msgs\n"
    "1 05:51:06  End\n";

// The text compressed with gzip, its compressed data damaged in the middle.
std::string DamagedGzip(const Board& board, const std::string& text) {
  board.Write("plain.tmp", text);
  const std::string command = "gzip -c -n '" + board.path("plain.tmp") + "' > '" + board.path("packed.tmp") + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::string packed = board.Read("packed.tmp");
  std::filesystem::remove(board.path("plain.tmp"));
  std::filesystem::remove(board.path("packed.tmp"));
  packed[packed.size() / 2] = static_cast<char>(packed[packed.size() / 2] ^ 0x55);
  return packed;
}

// Sets the board's configuration up with /INIT: the log, areas file and display file names.
void Configure(const Board& board, const std::string& log, const std::string& areas, const std::string& display) {
  const RunResult init = board.Run({"/INIT"}, log + "\n" + areas + "\n" + display + "\nTEST BOARD\n555\nATVIEW.EXE\n");
  ASSERT_EQ(init.exit_code, 0) << init.out << init.err;
}

TEST(FailureReports, EveryReportNamesItsFileResolvedInTheBoardDirectory) {
  struct Case {
    const char* what;
    std::function<void(const Board&)> set_up;  // on a board configured for sr.log, areas.bbs, VARNEX.BBS
    int code;
    const char* named;  // in the board directory
  };
  const Case cases[] = {
      {"a missing log", [](const Board& b) { b.Write("AREAS.BBS", kAreas); }, ENOENT, "sr.log"},
      {"a missing areas file", [](const Board& b) { b.Write("SR.LOG", kLog); }, ENOENT, "areas.bbs"},
      {"an areas file that is a directory",
       [](const Board& b) {
         b.Write("SR.LOG", kLog);
         ASSERT_EQ(::mkdir(b.path("Areas.Bbs").c_str(), 0755), 0);
       },
       EISDIR, "Areas.Bbs"},
      {"a file that the areas file includes and that is missing",
       [](const Board& b) {
         b.Write("SR.LOG", kHptLog);
         b.Write("AREAS.BBS", "EchoArea FIDO.TEST /srv/msgb/fido -b squish\ninclude more.cfg\n");
       },
       ENOENT, "more.cfg (included from @/AREAS.BBS line 2)"},
      {"a gzip log whose data is damaged",
       [](const Board& b) {
         b.Write("AREAS.BBS", kAreas);
         std::string log;
         for (int i = 0; i < 20000; ++i) log += kLog;
         b.Write("SR.LOG", DamagedGzip(b, log));
       },
       EBADMSG, "SR.LOG"},
      {"a display file that is a directory",
       [](const Board& b) {
         b.Write("SR.LOG", kLog);
         b.Write("AREAS.BBS", kAreas);
         ASSERT_EQ(::mkdir(b.path("varnex.bbs").c_str(), 0755), 0);
       },
       EISDIR, "varnex.bbs"},
      {"a display file in a directory that does not exist",
       [](const Board& b) {
         b.Write("SR.LOG", kLog);
         b.Write("AREAS.BBS", kAreas);
         Configure(b, "sr.log", "areas.bbs", "nodir/V.BBS");
       },
       ENOENT, "nodir/V.BBS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    Configure(board, "sr.log", "areas.bbs", "VARNEX.BBS");
    c.set_up(board);
    const RunResult run = board.Run({"/B"});
    EXPECT_EQ(run.exit_code, c.code);
    const std::string dir = std::filesystem::canonical(board.dir()).string();
    // "@" in a name stands for the board directory (the file that includes another is named by
    // its resolved path too).
    std::string named = c.named;
    for (std::size_t at; (at = named.find('@')) != std::string::npos;) named.replace(at, 1, dir);
    EXPECT_EQ(run.err, "VARNEX: input/output failure " + std::to_string(c.code) + " on " + dir + "/" + named +
                           ": " + std::strerror(c.code) + "\n");
  }
}

}  // namespace
}  // namespace varnex::testing
