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
#include <sstream>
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

// Makes the file 64 GiB long, of which only what it holds and a line end every 64 MiB are
// written: the rest reads as zeros (lines that count nothing) and takes no room on the disk.
bool GrowToSixtyFourGiB(const Board& board, const std::string& name) {
  const std::uintmax_t kLineLength = std::uintmax_t{64} << 20;
  std::fstream file(board.path(name), std::ios::binary | std::ios::in | std::ios::out);
  for (std::uintmax_t at = kLineLength; at <= (std::uintmax_t{64} << 30); at += kLineLength) {
    file.seekp(static_cast<std::streamoff>(at - 1));
    file.put('\r');
  }
  return file.good();
}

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
  board.Write("SR.LOG", kMalformedSession);
  ASSERT_TRUE(GrowToSixtyFourGiB(board, "SR.LOG"));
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

// Ctrl-C while a long areas file is read (here 64 GiB, most of it lines of zeros) ends the
// program at once, as in the scan: "^C", exit code 130, the terminal in its normal modes.
TEST(LiveTerminal, CtrlCEndsTheReadingOfALongAreasFile) {
  Board board;
  board.Write("SR.LOG", Example("SR.LOG"));
  board.Write("AREAS.BBS", Example("AREAS.BBS"));
  ASSERT_TRUE(GrowToSixtyFourGiB(board, "AREAS.BBS"));
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  termios normal{};
  ::tcgetattr(pty.slave(), &normal);
  pty.Start([&] { return ExecVarnex(board, {}, {}); });

  // The screen is cleared before the areas file is read.
  pty.ReadUntil("\x1b[2J", 10000);
  ::usleep(200 * 1000);
  pty.Type("\x03");
  EXPECT_EQ(pty.Wait(), 130) << "not ended within the bound";
  const std::string rest = pty.ReadUntil("<never>", 500);
  EXPECT_TRUE(Contains(rest, "^C")) << rest;
  EXPECT_FALSE(Contains(rest, "Sorrel Log Analyzer"));
  termios after{};
  ::tcgetattr(pty.slave(), &after);
  EXPECT_TRUE(SameModes(normal, after));
}

// The terminal's settings changed behind the program's back, so that Ctrl-C no longer raises
// SIGINT: its byte read as a key at a key wait still ends the program with 130.
TEST(LiveTerminal, CtrlCByteWithoutTheInterruptKeyEndsWith130) {
  Board board;
  WriteSampleBoard(board);
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  pty.Start([&] { return ExecVarnex(board, {"/S"}, {}); });
  pty.ReadUntil("Press any key", 10000);
  termios modes{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &modes), 0);
  modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  ASSERT_EQ(::tcsetattr(pty.slave(), TCSANOW, &modes), 0);
  pty.Type("\x03");
  EXPECT_EQ(pty.Wait(), 130);
  EXPECT_TRUE(Contains(pty.ReadUntil("<never>", 500), "^C"));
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

// The process whose parent is parent (the first one found), or 0.
pid_t ChildOf(pid_t parent) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    if (end == std::string::npos) continue;
    std::istringstream fields(line.substr(end + 2));
    char state;
    pid_t ppid = 0;
    fields >> state >> ppid;
    if (ppid == parent) return static_cast<pid_t>(std::stoi(name));
  }
  return 0;
}

// A job-control shell in the terminal's session, run by the test step by step: its job is
// `sh -c './VARNEX.EXE /S; exit $?'` in a process group of its own. The shell takes the
// terminal back or gives it to the job when told, and at the end waits for the job and ends
// with its exit code.
class JobControlShell {
 public:
  JobControlShell(PtySession& pty, const Board& board) {
    int commands[2], replies[2];
    if (::pipe(commands) != 0 || ::pipe(replies) != 0) return;
    pty.Start([&] {
      ::close(commands[1]);
      ::close(replies[0]);
      ::signal(SIGTTOU, SIG_IGN);  // as a shell does: it moves the terminal between groups
      const pid_t job = ::fork();
      if (job == 0) {
        ::setpgid(0, 0);
        ::tcsetpgrp(STDIN_FILENO, ::getpid());
        ::signal(SIGTTOU, SIG_DFL);
        if (::chdir(board.dir().c_str()) != 0) ::_exit(101);
        ::dup2(STDOUT_FILENO, STDERR_FILENO);
        ::unsetenv("COMSPEC");
        ::unsetenv("NO_COLOR");
        ::setenv("TERM", "xterm", 1);
        ::execl("/bin/sh", "sh", "-c", "./VARNEX.EXE /S; exit $?", static_cast<char*>(nullptr));
        ::_exit(102);
      }
      ::setpgid(job, job);
      if (::write(replies[1], &job, sizeof job) != sizeof job) return 103;
      for (char command; ::read(commands[0], &command, 1) == 1;) {
        if (command == 'b') ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
        if (command == 'f') ::tcsetpgrp(STDIN_FILENO, job);
        if (command == 'w') break;
        if (::write(replies[1], &command, 1) != 1) return 104;
      }
      int status = 0;
      ::waitpid(job, &status, 0);
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    });
    ::close(commands[0]);
    ::close(replies[1]);
    commands_ = commands[1];
    replies_ = replies[0];
    if (::read(replies_, &job_, sizeof job_) != static_cast<ssize_t>(sizeof job_)) job_ = 0;
  }
  ~JobControlShell() {
    ::close(commands_);
    ::close(replies_);
  }
  JobControlShell(const JobControlShell&) = delete;
  JobControlShell& operator=(const JobControlShell&) = delete;

  pid_t job() const { return job_; }
  // The terminal to the shell ('b'), to the job ('f'); 'w': wait for the job's end.
  void Tell(char command) {
    char reply = 0;
    if (::write(commands_, &command, 1) == 1 && command != 'w') {
      EXPECT_EQ(::read(replies_, &reply, 1), 1);
    }
  }
  // Ctrl-Z and fg reach the whole job: the wrapper and VARNEX.
  void Signal(int signal_number) const { ::kill(-job_, signal_number); }

 private:
  int commands_ = -1, replies_ = -1;
  pid_t job_ = 0;
};

// Ctrl-Z under a wrapper: the wrapper stops at once and the shell takes the terminal back, maybe
// before VARNEX's stop handler has given it back; then the terminal's normal modes are set all
// the same and VARNEX stops as it should, where a stop inside the handler left the terminal raw
// and the job wedged. fg goes on with the screen drawn anew; a second Ctrl-Z gives the
// terminal back again; a job continued before the shell gives it the terminal takes the
// terminal over without being stopped (nobody would continue it again), and goes on.
TEST(LiveTerminal, StopUnderAWrapperInAJobControlShell) {
  Board board;
  WriteSampleBoard(board);
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  termios normal{};
  ::tcgetattr(pty.slave(), &normal);
  JobControlShell shell(pty, board);
  ASSERT_GT(shell.job(), 0);
  pty.ReadUntil("Press any key", 10000);
  const pid_t varnex = ChildOf(shell.job());
  ASSERT_GT(varnex, 0);
  const auto stopped = [&] {
    for (int i = 0; i < 500 && !(Stopped(varnex) && Stopped(shell.job())); ++i) ::usleep(10000);
    return Stopped(varnex) && Stopped(shell.job());
  };
  const auto modes_now = [&] {
    termios now{};
    ::tcgetattr(pty.slave(), &now);
    return now;
  };

  // The shell holds the terminal already when the stop reaches VARNEX.
  shell.Tell('b');
  shell.Signal(SIGTSTP);
  ASSERT_TRUE(stopped());
  EXPECT_TRUE(SameModes(normal, modes_now())) << "the normal modes while stopped";
  EXPECT_TRUE(Contains(pty.ReadUntil("<never>", 300), "\x1b[0m\x1b[?25h"));

  // fg: the terminal to the job, then the continue.
  shell.Tell('f');
  shell.Signal(SIGCONT);
  std::string redrawn = pty.ReadUntil("Press any key");
  EXPECT_TRUE(Contains(redrawn, "\x1b[2J")) << "drawn whole: " << redrawn;
  EXPECT_FALSE(modes_now().c_lflag & (ECHO | ICANON)) << "raw again";

  // A second Ctrl-Z, in the plain order.
  shell.Signal(SIGTSTP);
  ASSERT_TRUE(stopped());
  EXPECT_TRUE(SameModes(normal, modes_now())) << "the normal modes at the second stop";
  EXPECT_TRUE(Contains(pty.ReadUntil("<never>", 300), "\x1b[0m\x1b[?25h"));
  shell.Tell('b');

  // Continued while the shell still holds the terminal.
  shell.Signal(SIGCONT);
  redrawn = pty.ReadUntil("Press any key");
  EXPECT_TRUE(Contains(redrawn, "\x1b[2J")) << "drawn whole: " << redrawn;
  EXPECT_NE(ProcessState(varnex), 'T') << "stopped by taking the terminal over";
  shell.Tell('f');
  pty.Type(" ");  // the summary's wait goes on and ends with this key
  EXPECT_TRUE(Contains(pty.ReadUntil("Press any key"), "PREVIEW"));
  pty.Type(" ");
  shell.Tell('w');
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
