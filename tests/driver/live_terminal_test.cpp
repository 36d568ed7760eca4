// The run as a user sees it on a terminal while it works: the screen before and during the
// scan, Ctrl-C in the middle of a scan, a stop and continue at a key wait, the viewer's start
// on a cleared screen, and a failure after the screen was cleared.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board_terminal.h"
#include "common/pty_session.h"

namespace varnex::testing {
namespace {

bool Contains(const std::string& haystack, std::string_view needle) {
  return haystack.find(needle) != std::string::npos;
}

// A session whose count is no number: the scan writes "ERROR!1x" on the console.
const std::string kMalformedSession =
    DosLines({"START TIME 04:30 03/01/1993", "#  1x ECHO msgs TOSSED into area MODEM", "STOP TIME 04:37 03/01/1993"});

bool Stopped(pid_t pid) { return ProcessState(pid) == 'T'; }

// Before the scan the title screen and the progress window are seen, and each message of the
// scan while the window is there, all before the summary.
TEST(LiveTerminal, ProgressWindowAndScanMessagesBeforeTheSummary) {
  Board board;
  board.Write("SR.LOG", Example("SR.LOG") + kMalformedSession);
  board.Write("AREAS.BBS", Example("AREAS.BBS"));
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  pty.Start([&] { return ExecVarnex(board, {}, {}); });

  const std::string before_summary = pty.ReadUntil("Activity Summary");
  const std::size_t title = before_summary.find("Sorrel Log Analyzer");
  const std::size_t progress = before_summary.find("Initializing Log File Statistics");
  const std::size_t wait = before_summary.find("Please wait!");
  const std::size_t scanning = before_summary.find("Scanning");
  const std::size_t error = before_summary.find("ERROR!1x");
  ASSERT_NE(title, std::string::npos) << before_summary;
  ASSERT_NE(progress, std::string::npos);
  ASSERT_NE(wait, std::string::npos);
  ASSERT_NE(scanning, std::string::npos);
  ASSERT_NE(error, std::string::npos);
  EXPECT_LT(title, progress);
  EXPECT_LT(progress, scanning);
  EXPECT_LT(scanning, error);
}

// Ctrl-C typed in the middle of a scan that would take minutes ends the program at once:
// "^C" on the screen, exit code 130, the terminal in its normal modes, nothing of the summary.
TEST(LiveTerminal, CtrlCEndsALongScanAtOnce) {
  Board board;
  board.Write("AREAS.BBS", Example("AREAS.BBS"));
  // A 64 GiB log of which only the start and a line end every 64 MiB are written: the rest
  // reads as zeros (lines that count nothing) and takes no room on the disk.
  board.Write("SR.LOG", kMalformedSession);
  {
    const std::uintmax_t kLineLength = std::uintmax_t{64} << 20;
    std::fstream log(board.path("SR.LOG"), std::ios::binary | std::ios::in | std::ios::out);
    for (std::uintmax_t at = kLineLength; at <= (std::uintmax_t{64} << 30); at += kLineLength) {
      log.seekp(static_cast<std::streamoff>(at - 1));
      log.put('\r');
    }
    ASSERT_TRUE(log.good());
  }
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  termios normal{};
  ::tcgetattr(pty.slave(), &normal);
  pty.Start([&] { return ExecVarnex(board, {}, {}); });

  // The scan has begun: its message is on the screen.
  pty.ReadUntil("ERROR!1x", 10000);
  // The key is typed while the process is held, so that it surely comes in the scan.
  ::kill(pty.child(), SIGSTOP);
  pty.Type("\x03");
  ::usleep(100 * 1000);
  ::kill(pty.child(), SIGCONT);
  EXPECT_EQ(pty.Wait(), 130) << "not ended within the bound";
  const std::string rest = pty.ReadUntil("<never>", 500);
  EXPECT_TRUE(Contains(rest, "^C")) << rest;
  for (const char* summary : {"Activity Summary", "processed", "Conference", "PREVIEW"})
    EXPECT_FALSE(Contains(rest, summary)) << summary;
  termios after{};
  ::tcgetattr(pty.slave(), &after);
  EXPECT_TRUE(SameModes(normal, after));
  EXPECT_TRUE(Contains(rest, "\x1b[?25h")) << "the cursor shown again";
  EXPECT_FALSE(board.Exists("VARNEX.BBS"));
}

// A stop at a key wait (as by Ctrl-Z) gives the terminal back in its normal modes before the
// process stops; the continue takes raw mode again and draws the whole screen again, and the
// wait goes on. VARNEX runs in a process group of its own under a session leader, as under a
// shell with job control, so that the stop is not discarded.
TEST(LiveTerminal, StopAndContinueAtAKeyWait) {
  Board board;
  WriteSampleBoard(board);
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  termios normal{};
  ::tcgetattr(pty.slave(), &normal);
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  pty.Start([&] {
    const pid_t job = ::fork();
    if (job == 0) {
      // Its own process group, in the terminal's foreground.
      ::signal(SIGTTOU, SIG_IGN);
      ::setpgid(0, 0);
      ::tcsetpgrp(STDIN_FILENO, ::getpid());
      ::signal(SIGTTOU, SIG_DFL);
      ::_exit(ExecVarnex(board, {"/S"}, {}));
    }
    if (::write(report[1], &job, sizeof job) != sizeof job) return 103;
    int status = 0;
    ::waitpid(job, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  });
  ::close(report[1]);
  pid_t job = 0;
  ASSERT_EQ(::read(report[0], &job, sizeof job), static_cast<ssize_t>(sizeof job));
  ::close(report[0]);

  pty.ReadUntil("Press any key", 10000);
  ::kill(job, SIGTSTP);
  for (int i = 0; i < 500 && !Stopped(job); ++i) ::usleep(10000);
  ASSERT_TRUE(Stopped(job));
  termios stopped{};
  ::tcgetattr(pty.slave(), &stopped);
  EXPECT_TRUE(SameModes(normal, stopped)) << "the normal modes while stopped";
  const std::string given_back = pty.ReadUntil("<never>", 300);
  EXPECT_TRUE(Contains(given_back, "\x1b[0m\x1b[?25h")) << given_back;

  ::kill(job, SIGCONT);
  const std::string redrawn = pty.ReadUntil("Press any key");
  EXPECT_TRUE(Contains(redrawn, "\x1b[2J")) << "drawn whole";
  EXPECT_TRUE(Contains(redrawn, "Activity Summary"));
  EXPECT_TRUE(Contains(redrawn, "Sorrel Log Analyzer"));
  termios resumed{};
  ::tcgetattr(pty.slave(), &resumed);
  EXPECT_FALSE(resumed.c_lflag & (ECHO | ICANON)) << "raw again";

  pty.Type(" ");  // the summary's wait goes on and ends with this key
  EXPECT_TRUE(Contains(pty.ReadUntil("Press any key"), "PREVIEW"));
  pty.Type(" ");
  EXPECT_EQ(pty.Wait(), 0);
}

// With "/D" the viewer starts on a cleared screen with the cursor at the top left: its first
// byte follows the erase and a move to row 1, column 1.
TEST(LiveTerminal, ViewerStartsOnAClearedScreenAtTheTopLeft) {
  Board board;
  WriteSampleBoard(board);
  board.Write("viewer", "#!/bin/sh\nprintf '<viewer>'\n");
  std::filesystem::permissions(board.path("viewer"), std::filesystem::perms::owner_all);
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  const std::string comspec = "COMSPEC=" + board.path("viewer");
  pty.Start([&] { return ExecVarnex(board, {"/D", "/S"}, {comspec}); });

  pty.ReadUntil("Press any key", 10000);  // the summary
  pty.Type(" ");
  EXPECT_TRUE(Contains(pty.ReadUntil("Press any key"), "PREVIEW"));  // the closing notice
  pty.Type(" ");
  const std::string handover = pty.ReadUntil("<viewer>");
  const std::size_t erase = handover.rfind("\x1b[2J");
  ASSERT_NE(erase, std::string::npos) << handover;
  const std::string after_erase = handover.substr(erase);
  for (const char* text : {"PREVIEW", "Sorrel", "VARNEX", "\xE2\x95"}) EXPECT_FALSE(Contains(after_erase, text)) << text;
  const std::string home = "\x1b[1;1H\x1b[?25h";
  ASSERT_GE(handover.size(), home.size());
  EXPECT_EQ(handover.substr(handover.size() - home.size()), home);
  EXPECT_EQ(pty.Wait(), 0);
}

// A missing areas file ends the run with its failure report, on a screen cleared before.
TEST(LiveTerminal, MissingAreasFileReportedOnAClearedScreen) {
  Board board;
  board.Write("SR.LOG", Example("SR.LOG"));
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  pty.Start([&] { return ExecVarnex(board, {}, {}); });
  const std::string before = pty.ReadUntil("input/output failure");
  EXPECT_EQ(pty.Wait(), 2);
  EXPECT_TRUE(Contains(before, "\x1b[H\x1b[2J")) << before;
  EXPECT_FALSE(Contains(before, "Sorrel Log Analyzer"));
}

}  // namespace
}  // namespace varnex::testing
