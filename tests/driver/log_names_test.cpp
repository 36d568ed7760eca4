// The log as the sysop names it: with "/F" a path of any shape and length, as typed, for one run;
// in the dialogue a name its field can hold. And the ends that cron and systemd must see: a log
// that is not there or may not be read ends the run with the system's error number.

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "board_terminal.h"
#include "common/pty_session.h"

namespace varnex::testing {
namespace {

namespace fs = std::filesystem;

const std::string kAreas = DosLines({"Areas of the test board", "C:\\MSGS\\FIDO FIDO"});

// A log of one session that tossed this many messages.
std::string LogTossing(int count) {
  return DosLines({"START TIME 10:00 03/01/1991", "#  " + std::to_string(count) + " ECHO msgs TOSSED into area FIDO",
                   "STOP TIME 10:05 03/01/1991"});
}

// The summary's first figure as batch output shows it.
std::string Processed(int count) {
  std::string figure = std::to_string(count);
  return std::string(6 - figure.size(), ' ') + figure + " - messages processed by Sorrel!";
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The board directory as the program sees it from inside (symbolic links resolved).
std::string BoardDir(const Board& board) { return fs::canonical(board.dir()).string(); }

// The log name stored in the board's VARNEX.EXE (the block's field at offset 24).
std::string StoredLogName(const Board& board) {
  const std::string block = board.Read("VARNEX.EXE").substr(static_cast<std::size_t>(board.BlockOffset()), 388);
  return block.substr(25, static_cast<unsigned char>(block[24]));
}

TEST(LogNames, PathOfEveryShapeGivenWithFIsReadAsTyped) {
  Board board;
  board.Write("AREAS.BBS", kAreas);
  board.Write("SR.LOG", LogTossing(1));  // the configured log, never read by these runs
  fs::create_directories(board.path("Logs/Sorrel"));
  board.Write("Logs/Sorrel/Activity.Log", LogTossing(12));
  board.Write("Logs/Sorrel/activity.log", LogTossing(7));
  board.Write("sorrel-activity.log", LogTossing(12));
  // A path of over 300 characters, far beyond the 12 of the stored name.
  std::string deep;
  for (int level = 0; level < 5; ++level) deep += std::string(60, static_cast<char>('a' + level)) + "/";
  fs::create_directories(board.path(deep));
  board.Write(deep + "Deep.Log", LogTossing(12));
  const std::string dir = BoardDir(board);
  const std::string upper_dir = dir.substr(0, dir.rfind('/') + 1) + Upper(dir.substr(dir.rfind('/') + 1));

  struct Case {
    std::string log;
    int processed;
  };
  const Case cases[] = {
      {dir + "/Logs/Sorrel/Activity.Log", 12},
      {dir + "/Logs/Sorrel/activity.log", 7},  // the name as typed is tried first
      {dir + "/LOGS/sorrel/activity.log", 7},  // letter case in the directories only
      {upper_dir + "/logs/SORREL/activity.log", 7},  // and in the board directory's own name
      {"Logs/Sorrel/Activity.Log", 12},
      {"Logs/Sorrel/activity.log", 7},
      {"logs/SORREL/activity.log", 7},
      // No spelling as typed: the first matching one in byte order.
      {"LOGS/sorrel/ACTIVITY.LOG", 12},
      {"./logs/sorrel/activity.log", 7},
      {"Logs/../logs/Sorrel/activity.log", 7},
      {"sorrel-activity.log", 12},
      {"SORREL-ACTIVITY.LOG", 12},
      {dir + "/" + deep + "Deep.Log", 12},
      {Upper(deep) + "deep.log", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    const RunResult run = board.Run({"/B", "/F" + c.log});
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(Processed(c.processed)), std::string::npos) << run.out;
  }
  // Never stored: the next run reads the configured log again.
  EXPECT_EQ(StoredLogName(board), "sr.log");
  const RunResult run = board.Run({"/B"});
  EXPECT_NE(run.out.find(Processed(1)), std::string::npos) << run.out;
}

// Runs the board's VARNEX.EXE with standard input empty and its output captured, as a user who
// may not read a file only its owner may read: as nobody when the tests run as the superuser,
// who reads everything.
RunResult RunAsOtherUser(const Board& board, const std::vector<std::string>& arguments) {
  ScratchDir captured;
  const std::string out = captured.file("out"), err = captured.file("err");
  const bool superuser = ::geteuid() == 0;
  if (superuser) ::chmod(board.dir().c_str(), 0755);  // nobody may enter the board, not write in it
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in_fd = ::open("/dev/null", O_RDONLY);
    const int out_fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err_fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in_fd < 0 || out_fd < 0 || err_fd < 0 || ::dup2(in_fd, 0) < 0 || ::dup2(out_fd, 1) < 0 ||
        ::dup2(err_fd, 2) < 0 || ::chdir(board.dir().c_str()) != 0)
      ::_exit(101);
    constexpr uid_t kNobody = 65534;
    if (superuser && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(102);
    std::vector<char*> argv{const_cast<char*>("./VARNEX.EXE")};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv("./VARNEX.EXE", argv.data());
    ::_exit(103);
  }
  RunResult result;
  result.exit_code = WaitForExit(pid);
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  return result;
}

// The screen as ever ("Bad path" when the log is not there), and for cron and systemd the
// system's error number of the failed look-up or open as exit code, with one line on standard
// error that names the file looked for, as resolved in the board directory.
TEST(LogNames, LogNotThereOrUnreadableEndsWithItsErrorNumber) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int exit_code;
    std::string looked_for;  // below the board directory, or from the root with a '/'
    std::string reason;
    bool bad_path;
  };
  const Case cases[] = {
      {"the configured log missing", {"/B"}, 2, "sr.log", "No such file or directory", true},
      {"missing below a directory found in another case", {"/B", "/Fsub/Missing.Log"}, 2, "SUB/Missing.Log",
       "No such file or directory", true},
      {"a directory that is not there", {"/B", "/F/no-such-dir/sr.log"}, 2, "/no-such-dir/sr.log",
       "No such file or directory", true},
      {"a file taken for a directory", {"/B", "/Fareas.bbs/sr.log"}, 20, "AREAS.BBS/sr.log", "Not a directory", true},
      {"the log given with /F unreadable", {"/B", "/Fsecret.log"}, 13, "SECRET.LOG", "Permission denied", false},
      {"the configured log unreadable, without /B", {}, 13, "SR.LOG", "Permission denied", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    board.Write("AREAS.BBS", kAreas);
    fs::create_directory(board.path("SUB"));
    const bool unreadable = c.exit_code == 13;
    if (unreadable) {
      const std::string name = c.looked_for;
      board.Write(name, LogTossing(3));
      ASSERT_EQ(::chmod(board.path(name).c_str(), 0000), 0);
    }
    const RunResult run = unreadable ? RunAsOtherUser(board, c.arguments) : board.Run(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.out << run.err;
    const std::string path = c.looked_for.front() == '/' ? c.looked_for : BoardDir(board) + "/" + c.looked_for;
    EXPECT_EQ(run.err, "VARNEX: input/output failure " + std::to_string(c.exit_code) + " on " + path + ": " +
                           c.reason + "\n");
    EXPECT_EQ(run.out.find("Bad path to log file. \"Run VARNEX /C\"") != std::string::npos, c.bad_path) << run.out;
    EXPECT_FALSE(board.Exists("VARNEX.BBS"));
  }
}

// On a terminal the "Bad path" screen stays, and the report on standard error comes after it,
// below the screen given back.
TEST(LogNames, MissingLogOnATerminalReportedBelowTheScreen) {
  Board board;
  board.Write("AREAS.BBS", kAreas);
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  pty.Start([&] { return ExecVarnex(board); });
  const std::string report = "VARNEX: input/output failure 2 on " + BoardDir(board) + "/sr.log: No such file or directory";
  const std::string screen = pty.ReadUntil(report);
  const std::string after = pty.ReadQuiet(300);
  EXPECT_EQ(pty.Wait(), 2);
  // The screen's text goes out as changed cells: looked for word by word.
  const std::size_t bad = screen.rfind("Bad");
  ASSERT_NE(bad, std::string::npos) << screen;
  EXPECT_NE(screen.find("\"Run", bad), std::string::npos) << screen;
  EXPECT_EQ(after.find_first_not_of("\r\n"), std::string::npos) << "nothing drawn over the report: " << after;
}

// Neither input file there: the two lines as ever, and the log's look-up failure as exit code,
// with both files named as looked for.
TEST(LogNames, NeitherInputFileThereNamesBoth) {
  Board board;
  const RunResult run = board.Run({"/B", "/Flogs/Sorrel.Log"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.out.find("ERROR! The logs/Sorrel.Log and areas.bbs files must be located\n"
                         "in the same directory VARNEX is executed from.\n"),
            std::string::npos)
      << run.out;
  const std::string dir = BoardDir(board);
  EXPECT_EQ(run.err, "VARNEX: input/output failure 2 on " + dir + "/logs/Sorrel.Log and " + dir +
                         "/areas.bbs: No such file or directory\n");
}

const std::string kRefusal = "The name is too long: it may have at most 12 characters.\n";

// Answers fed on standard input: a name longer than its field ends the dialogue with exit code
// 64 after the line that names the limit, and nothing of the dialogue is stored. Names of 12
// characters are taken.
TEST(LogNames, DialogueFedOnStandardInputRefusesLongNames) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string answers;
    int exit_code;
  };
  const Case cases[] = {
      {"a log name of 19 characters", {"/INIT"}, "sorrel-activity.log\n\n\n\n\n\n", 64},
      {"an areas file name of 13", {"/INIT"}, "\nAREAS.BBS.OLD\n\n\n\n\n", 64},
      {"a viewer name of 13", {"/INIT"}, "\n\n\n\n\nVIEWER123.EXE\n", 64},
      {"the long path of /F kept with Enter", {"/F/srv/bbs/logs/sorrel-activity.log", "/INIT"}, "\n\n\n\n\n\n", 64},
      {"the input ends at the long path of /F", {"/F/srv/bbs/logs/sorrel-activity.log", "/INIT"}, "", 64},
      {"names of 12 characters", {"/INIT"}, "activity.log\nAREAS.BBS.NE\n\n\n\nVIEWER12.EXE\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    const RunResult run = board.Run(c.arguments, c.answers);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    const std::string block = board.Read("VARNEX.EXE").substr(static_cast<std::size_t>(board.BlockOffset()), 388);
    if (c.exit_code == 64) {
      EXPECT_GE(run.out.size(), kRefusal.size());
      EXPECT_EQ(run.out.substr(run.out.size() - std::min(run.out.size(), kRefusal.size())), kRefusal) << run.out;
      EXPECT_EQ(StoredLogName(board), "sr.log");
      EXPECT_EQ(block.substr(38, 10), "\x09" "areas.bbs");
      EXPECT_EQ(block.substr(372, 11), "\x0A" "ATVIEW.EXE");
    } else {
      EXPECT_EQ(run.out.find("too long"), std::string::npos) << run.out;
      EXPECT_EQ(StoredLogName(board), "activity.log");
      EXPECT_EQ(block.substr(38, 13), "\x0C" "AREAS.BBS.NE");
      EXPECT_EQ(block.substr(372, 13), "\x0C" "VIEWER12.EXE");
    }
  }
  // The path given with /F is shown in full as the current value.
  Board board;
  const RunResult run = board.Run({"/F/srv/bbs/logs/sorrel-activity.log", "/INIT"}, "\n");
  EXPECT_NE(run.out.find("(12 characters) [/srv/bbs/logs/sorrel-activity.log] : \n" + kRefusal), std::string::npos)
      << run.out;
}

// At a terminal the refused name is asked for again: the line naming the limit, the question
// once more, and the shorter answer taken and stored.
TEST(LogNames, DialogueOnATerminalAsksAgainForALongName) {
  Board board;
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  pty.Start([&] { return ExecVarnex(board, {"/INIT"}); });
  std::string sent = pty.ReadUntil("] : ");
  pty.Type("sorrel-activity.log\r");
  // The screen is sent as changed cells: texts are looked for word by word.
  sent += pty.ReadUntil("characters.");
  sent += pty.ReadUntil("] : ");
  pty.Type("activity.log\r");
  for (int question = 2; question <= 6; ++question) {
    sent += pty.ReadUntil("] : ");
    pty.Type("\r");
  }
  sent += pty.ReadQuiet(300);
  EXPECT_EQ(pty.Wait(), 0);
  EXPECT_NE(sent.find("long:"), std::string::npos) << sent;
  EXPECT_NE(sent.find("most"), std::string::npos);
  // The question and its hint twice: first and after the refusal (ReadUntil takes the "] : "
  // it waited for).
  auto count = [&](std::string_view text) {
    std::size_t n = 0;
    for (std::size_t at = sent.find(text); at != std::string::npos; at = sent.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("Sorrel log."), 2u) << sent;
  EXPECT_EQ(count("characters) [sr.log"), 2u);
  EXPECT_EQ(StoredLogName(board), "activity.log");
}

}  // namespace
}  // namespace varnex::testing
