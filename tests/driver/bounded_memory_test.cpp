// VARNEX in bounded memory whatever the log names and the list holds: a log naming a million
// areas the list lacks, a list of a million areas, and both, each run in well under 64 MiB
// (the run's own peak, read as it exits), the listing ending with the areas past the table's
// bound and their messages.

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "common/child_peak.h"

namespace varnex::testing {
namespace {

constexpr int kMillion = 1000000;

std::string Numbered(const char* prefix, int n) {
  char tag[40];
  std::snprintf(tag, sizeof tag, "%s%07d", prefix, n);
  return tag;
}

// CrashMail II's prefs: the netmail area and `areas` echo areas LISTED.AREA.NUMBER.nnnnnnn.
std::string Prefs(int areas) {
  std::string text = "NETMAIL \"NETMAIL\" 99:99/1 MSG \"netmail\"\n";
  for (int n = 0; n < areas; ++n) text += "AREA \"" + Numbered("LISTED.AREA.NUMBER.", n) + "\" 99:99/1 JAM \"a\"\n";
  return text;
}

// A CrashMail II log of one run: 3 messages in each of `unlisted` areas the list lacks, then 2
// in every thousandth listed area of a list of `listed`.
std::string Log(int unlisted, int listed) {
  std::string text = "- 22-Dec-26 05:49:40 CrashMail II 1.7 started successfully!\n";
  for (int n = 0; n < unlisted; ++n)
    text += "= 22-Dec-26 05:49:40 Area " + Numbered("UNLISTED.AREA.", n) + " -- 3 messages\n";
  for (int n = 0; n < listed; n += 1000)
    text += "= 22-Dec-26 05:49:40 Area " + Numbered("LISTED.AREA.NUMBER.", n) + " -- 2 messages\n";
  return text;
}

// `VARNEX.EXE /B` in the board, its output into a file of the board: its exit code and peak.
TracedEnd RunTraced(const Board& board) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, board.path("out.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, board.path("err.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, board.dir().c_str());
  std::vector<std::string> words = {board.path("VARNEX.EXE"), "/B"};
  std::vector<std::string> env = TracedChildEnvironment();
  pid_t pid = 0;
  const int spawned =
      ::posix_spawn(&pid, words[0].c_str(), &actions, nullptr, Pointers(words).data(), Pointers(env).data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return {};
  // The areas file alone takes the run longer than the tracing takes to begin.
  const bool traced = TraceExit(pid);
  TracedEnd end = WaitForTracedExit(pid);
  if (!traced) end.peak_kib = -1;
  return end;
}

TEST(BoundedMemory, AMillionAreasInTheLogOrTheListTakeBoundedMemory) {
  struct Case {
    const char* what;
    int listed, unlisted;
    const char* areas_defined;  // the summary's figure: every area the list defines
    const char* more;           // the listing's last line
  };
  // The table holds 100,000 areas: the list's (and NETMAIL), then the log's new ones.
  const Case cases[] = {
      {"a log naming a million areas the list lacks", 0, kMillion, "      1 - number of areas defined",
       "    and 900001 more areas with 2700003 messages."},
      // 1,000,001 areas need more than the figure's six places; 900 of the listed areas
      // counted for lie past the bound.
      {"a list of a million areas", kMillion, 0, " ****** - number of areas defined",
       "    and 900 more areas with 1800 messages."},
      {"both", kMillion, kMillion, " ****** - number of areas defined",
       "    and 1000900 more areas with 3001800 messages."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    const RunResult init = board.Run({"/INIT"}, "cm.log\ncm.prefs\nVARNEX.BBS\nTEST BOARD\n555\nATVIEW.EXE\n");
    ASSERT_EQ(init.exit_code, 0) << init.err;
    board.Write("cm.prefs", Prefs(c.listed));
    board.Write("cm.log", Log(c.unlisted, c.listed));
    const TracedEnd end = RunTraced(board);
    EXPECT_EQ(end.exit_code, 0) << board.Read("err.txt");
    ASSERT_GT(end.peak_kib, 0) << "the peak not read";
    // Some 45 MiB at most in a build of the project (up to about 260 MiB in a Debug build under
    // AddressSanitizer, where every byte has its shadow and freed memory waits in quarantine);
    // without the bound the first two took about 280 and 250 MiB, several times that there.
    EXPECT_LT(end.peak_kib, (kAddressSanitizer ? 5 : 1) * 64 * 1024) << "KiB at the peak of the run";
    std::cout << "[ " << c.what << ": peak resident size " << end.peak_kib << " KiB ]\n";
    const std::string out = board.Read("out.txt");
    EXPECT_NE(out.find(c.areas_defined), std::string::npos) << out.substr(0, 2000);
    EXPECT_NE(out.find(std::string(c.more) + "\n"), std::string::npos) << out.substr(out.size() - 2000);
    EXPECT_NE(board.Read("VARNEX.BBS").find(" more areas with "), std::string::npos);
  }
}

}  // namespace
}  // namespace varnex::testing
