// What the board relies on survives ordinary accidents: a run killed at any moment, stopped at
// a key wait or by a closed pipe, runs that overlap, a lock held elsewhere, odd files under the
// configured names, endless or closed standard input and output, a full disk. The built
// VARNEX.EXE runs in scratch boards, as a sysop runs it.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "board_fixture.h"
#include "board_terminal.h"
#include "common/child_peak.h"
#include "common/held_lock.h"
#include "common/pty_session.h"

extern char** environ;

namespace varnex::testing {
namespace {

namespace fs = std::filesystem;

const std::set<std::string> kBoardFiles = {"AREAS.BBS", "SR.LOG", "VARNEX.BBS", "VARNEX.EXE"};

std::set<std::string> Entries(const Board& board) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(board.dir())) names.insert(entry.path().filename().string());
  return names;
}

// The display file as a run that counted itself `count` leaves it, made from another run's
// file: only the figure of the run counter differs (a field of 7 columns after its colour code).
std::string WithRunCount(const std::string& display, int count) {
  const std::size_t text = display.find("number of times VARNEX! has been executed.");
  if (text == std::string::npos) return "(no run counter line)";
  const std::size_t figure = display.rfind("@1E@", text);
  std::string number = std::to_string(count);
  number.insert(0, 7 - std::min<std::size_t>(7, number.size()), ' ');
  std::string changed = display;
  changed.replace(figure + 4, 7, number);
  return changed;
}

// Starts ./VARNEX.EXE in the board with the given standard descriptors (-1: closed).
pid_t Start(const Board& board, const std::vector<std::string>& arguments, int in, int out, int err,
            char* const* env = environ) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int wanted[3] = {in, out, err};
  for (int fd = 0; fd < 3; ++fd) {
    if (wanted[fd] < 0) posix_spawn_file_actions_addclose(&actions, fd);
    else posix_spawn_file_actions_adddup2(&actions, wanted[fd], fd);
  }
  posix_spawn_file_actions_addchdir_np(&actions, board.dir().c_str());
  const std::string program = board.path("VARNEX.EXE");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// /dev/null for the standard descriptors of runs whose output does not matter.
class NullDevice {
 public:
  NullDevice() : fd_(::open("/dev/null", O_RDWR | O_CLOEXEC)) {}
  ~NullDevice() { ::close(fd_); }
  NullDevice(const NullDevice&) = delete;
  NullDevice& operator=(const NullDevice&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// The executable is sound: the same size and bytes as the built one apart from the block, which
// is there once.
::testing::AssertionResult ExecutableSound(const Board& board) {
  static const std::string built = ReadFile(VARNEX_EXE);
  const std::string now = board.Read("VARNEX.EXE");
  if (now.size() != built.size()) return ::testing::AssertionFailure() << "size " << now.size();
  long at = -1;
  try {
    at = board.BlockOffset();
  } catch (const std::exception& e) {
    return ::testing::AssertionFailure() << e.what();
  }
  const auto block = static_cast<std::size_t>(at);
  if (now.compare(0, block, built, 0, block) != 0 || now.compare(block + 388, std::string::npos, built, block + 388) != 0)
    return ::testing::AssertionFailure() << "bytes outside the block changed";
  return ::testing::AssertionSuccess();
}

// A pipe, a device and a directory named as the log, the areas file or the display file are
// refused at once, with the report a failure on a file of that kind gets and the system's
// error number for what they are (22, 21 for a directory); the odd file itself is left alone.
TEST(DataSafety, OddFilesAreRefusedNotWaitedOn) {
  enum Kind { Log, Areas, Display };
  enum Odd { Fifo, Device, Directory };
  struct Case {
    const char* what;
    Kind kind;
    Odd odd;
  };
  const Case cases[] = {
      {"log: a pipe without a writer", Log, Fifo},
      {"log: a link to /dev/zero", Log, Device},
      {"log: a directory", Log, Directory},
      {"areas file: a pipe without a writer", Areas, Fifo},
      {"areas file: a link to /dev/zero", Areas, Device},
      {"areas file: a directory", Areas, Directory},
      {"display file: a pipe without a reader", Display, Fifo},
      {"display file: a link to /dev/null", Display, Device},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    WriteSampleBoard(board);
    const std::string name = c.kind == Log ? "SR.LOG" : c.kind == Areas ? "AREAS.BBS" : "VARNEX.BBS";
    fs::remove(board.path(name));
    if (c.odd == Fifo) {
      ASSERT_EQ(::mkfifo(board.path(name).c_str(), 0644), 0);
    } else if (c.odd == Device) {
      fs::create_symlink(c.kind == Display ? "/dev/null" : "/dev/zero", board.path(name));
    } else {
      fs::create_directory(board.path(name));
    }
    const auto start = std::chrono::steady_clock::now();
    const RunResult run = board.Run({"/B"});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    const int code = c.odd == Directory ? EISDIR : EINVAL;
    const std::string failure = " " + std::to_string(code) + " on ";
    const std::string why = std::string(": ") + std::strerror(code) + "\n";
    EXPECT_EQ(run.exit_code, code);
    if (c.kind == Log) {
      // As a missing log: the "Bad path" line, and the failure of the look-up as exit code and
      // report, naming the file found under the configured name.
      EXPECT_NE(run.out.find("Bad path to log file. \"Run VARNEX /C\""), std::string::npos) << run.out;
      EXPECT_EQ(run.err, "VARNEX: input/output failure" + failure + (fs::canonical(board.dir()) / "SR.LOG").string() + why);
      EXPECT_FALSE(board.Exists("VARNEX.BBS"));
    } else {
      // As a missing areas file, or a display file that cannot be made: the one-line report,
      // naming the file found under the configured name in the board directory.
      EXPECT_EQ(run.err, "VARNEX: input/output failure" + failure + (fs::canonical(board.dir()) / name).string() + why);
    }
    struct stat st {};
    ASSERT_EQ(::stat(board.path(name).c_str(), &st), 0);
    const bool kept = c.odd == Fifo ? S_ISFIFO(st.st_mode) : c.odd == Device ? S_ISCHR(st.st_mode) : S_ISDIR(st.st_mode);
    EXPECT_TRUE(kept) << "left as it was";
    std::set<std::string> expected = kBoardFiles;
    if (c.kind != Display) expected.erase("VARNEX.BBS");
    EXPECT_EQ(Entries(board), expected) << "nothing left behind";
  }
  struct stat null {};
  ASSERT_EQ(::stat("/dev/null", &null), 0);
  EXPECT_TRUE(S_ISCHR(null.st_mode));
}

// kill -9 at random moments of batch runs: afterwards the display file is the previous run's
// whole file or this run's whole file, the executable is sound with the run counted or not, and
// nothing but the killed run's temporaries is left, which the next run removes.
TEST(DataSafety, KillTrials) {
  const char* setting = std::getenv("VARNEX_KILL_TRIALS");
  const int trials = setting ? std::atoi(setting) : 100;
  Board board;
  WriteSampleBoard(board);
  NullDevice null;
  // How long a whole run takes here, so that the kills fall all over it.
  auto whole_run = [&] {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForExit(Start(board, {"/B"}, null.fd(), null.fd(), null.fd())), 0);
    return std::chrono::steady_clock::now() - start;
  };
  whole_run();
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(whole_run() * 3 / 2);
  std::mt19937 random(20261222);
  std::uniform_int_distribution<long> moment(0, span.count());

  int old_display = 0, new_display = 0, counted = 0, left_behind = 0;
  std::set<std::string> killed;  // ".new-PID-": the marks of the temporaries killed runs may leave
  for (int trial = 0; trial < trials; ++trial) {
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    const std::string before = board.Read("VARNEX.BBS");
    const int count_before = board.RunCount();
    const pid_t pid = Start(board, {"/B"}, null.fd(), null.fd(), null.fd());
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(pid, SIGKILL);
    WaitForExit(pid);

    ASSERT_TRUE(ExecutableSound(board));
    const int count_after = board.RunCount();
    ASSERT_TRUE(count_after == count_before || count_after == count_before + 1) << count_after;
    counted += count_after != count_before;
    const std::string display = board.Read("VARNEX.BBS");
    if (display == before) {
      ++old_display;
    } else {
      ASSERT_EQ(display, WithRunCount(before, count_after)) << "neither the old nor the new whole file";
      ++new_display;
    }
    // A killed run leaves at most its own temporaries; each is removed by the next run that
    // gets as far as replacing the same file.
    killed.insert(".new-" + std::to_string(pid) + "-");
    std::set<std::string> entries = Entries(board);
    for (const std::string& name : kBoardFiles) entries.erase(name);
    bool this_run = false;
    for (const std::string& name : entries) {
      const bool of_killed = std::any_of(killed.begin(), killed.end(), [&](const std::string& mark) {
        return (name.starts_with(".VARNEX.BBS") || name.starts_with(".VARNEX.EXE")) && name.find(mark) != std::string::npos;
      });
      ASSERT_TRUE(of_killed) << name << " is no temporary of a killed run";
      this_run = this_run || name.find(*killed.find(".new-" + std::to_string(pid) + "-")) != std::string::npos;
    }
    left_behind += this_run;
  }
  EXPECT_EQ(WaitForExit(Start(board, {"/B"}, null.fd(), null.fd(), null.fd())), 0);
  EXPECT_EQ(Entries(board), kBoardFiles) << "the next run removes what killed runs left";
  EXPECT_TRUE(ExecutableSound(board));
  std::cout << "[ kill trials " << trials << " over " << span.count() << " us: display old " << old_display
            << ", new " << new_display << "; counted " << counted << "; temporaries left by the kill " << left_behind
            << " ]\n";
}

// At the first key wait on a terminal (the summary), Ctrl-C ends the run and so does a hang-up
// or any other signal whose default ends the process; the display file stays the previous
// whole file and no temporary is left.
TEST(DataSafety, CtrlCAndEndingSignalsAtAKeyWait) {
  const struct {
    const char* how;
    int signal;  // 0: Ctrl-C typed
  } cases[] = {
      {"Ctrl-C", 0},          {"SIGHUP", SIGHUP},   {"SIGTERM", SIGTERM}, {"SIGQUIT", SIGQUIT},
      {"SIGUSR1", SIGUSR1}, {"SIGUSR2", SIGUSR2}, {"SIGALRM", SIGALRM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Board board;
    WriteSampleBoard(board);
    ASSERT_EQ(board.Run({"/B"}).exit_code, 0);
    const std::string before = board.Read("VARNEX.BBS");

    PtySession terminal(80, 25);
    ASSERT_TRUE(terminal.ok());
    terminal.Start([&board] {
      const rlimit no_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT leaves no core file in the board
      return ExecVarnex(board);
    });
    // The summary's wait: its figures are on the screen, the display file is half written.
    const std::string screen = terminal.ReadUntil("Press any key", 20000);
    ASSERT_NE(screen.find("executed."), std::string::npos) << "not at the summary's wait";
    if (c.signal != 0) {
      ::kill(terminal.child(), c.signal);
      EXPECT_EQ(terminal.Wait(), 128 + c.signal);
    } else {
      terminal.Type("\x03");
      EXPECT_EQ(terminal.Wait(), 130);
    }
    EXPECT_EQ(board.Read("VARNEX.BBS"), before);
    EXPECT_EQ(Entries(board), kBoardFiles);
    EXPECT_TRUE(ExecutableSound(board));
  }
}

// `nohup VARNEX.EXE`, or a script's background run (the shell ignores Ctrl-C and Ctrl-\ for
// it): the signals ignored by whoever started the run stay ignored, and the run goes on to its
// end.
TEST(DataSafety, IgnoredSignalsStayIgnored) {
  Board board;
  WriteSampleBoard(board);
  PtySession terminal(80, 25);
  ASSERT_TRUE(terminal.ok());
  terminal.Start([&board] {
    for (int ignored : {SIGHUP, SIGINT, SIGQUIT}) ::signal(ignored, SIG_IGN);
    return ExecVarnex(board, {"/S"});
  });
  terminal.ReadUntil("Press any key", 20000);
  for (int ignored : {SIGHUP, SIGINT, SIGQUIT}) ::kill(terminal.child(), ignored);
  ::usleep(200 * 1000);
  EXPECT_NE(ProcessState(terminal.child()), 'Z') << "ended by an ignored signal";
  terminal.Type(" ");
  EXPECT_NE(terminal.ReadUntil("Press any key").find("PREVIEW"), std::string::npos);
  terminal.Type(" ");
  EXPECT_EQ(terminal.Wait(), 0);
  EXPECT_NE(board.Read("VARNEX.BBS").find("executed."), std::string::npos);
  EXPECT_EQ(Entries(board), kBoardFiles);
}

// `VARNEX.EXE /B | head -c1`: the console's output fails when the reader has gone, and the run
// ends there, quietly, with 141. The display file is the old or the new whole file (new only
// when the run got through), nothing is left.
TEST(DataSafety, ReaderOfTheOutputGoesAway) {
  Board board;
  WriteSampleBoard(board);
  NullDevice null;
  ASSERT_EQ(board.Run({"/B"}).exit_code, 0);
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    const std::string before = board.Read("VARNEX.BBS");
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    const pid_t pid = Start(board, {"/B"}, null.fd(), out[1], null.fd());
    ::close(out[1]);
    char first;
    EXPECT_EQ(::read(out[0], &first, 1), 1);
    ::close(out[0]);
    const int code = WaitForExit(pid);
    const std::string display = board.Read("VARNEX.BBS");
    if (code == 0) {
      EXPECT_EQ(display, WithRunCount(before, board.RunCount()));
    } else {
      EXPECT_EQ(code, 128 + SIGPIPE);
      EXPECT_TRUE(display == before || display == WithRunCount(before, board.RunCount()));
    }
    EXPECT_EQ(Entries(board), kBoardFiles);
  }
}

// Standard output whose reader went before anything was written (`VARNEX.EXE /? | head -0`, a
// socket closed at its other end): whatever the run was to do, it ends at its first write to
// standard output without a word on standard error, with 141 (128 + SIGPIPE, what a shell
// reports for a program that a closed pipe ended). The display file stays as it was and
// nothing is left behind; the run was counted before it wrote.
TEST(DataSafety, OutputWhoseReaderHasGoneEndsQuietly) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    bool socket;
  } cases[] = {
      {"the help screen", {"/?"}, false},
      {"an unknown switch's help screen", {"/x"}, false},
      {"a batch run", {"/B"}, false},
      {"a run with its waits", {}, false},
      {"the configuration dialogue", {"/INIT"}, false},
      {"the configuration dialogue of /C", {"/C"}, false},
      {"a batch run into a socket", {"/B"}, true},
      {"the help screen into a socket", {"/?"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board board;
    WriteSampleBoard(board);
    ASSERT_EQ(board.Run({"/B"}).exit_code, 0);
    const std::string before = board.Read("VARNEX.BBS");
    const int count = board.RunCount();
    int ends[2];
    if (c.socket) {
      ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    } else {
      ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    }
    ::close(ends[0]);  // the reader has gone
    ScratchDir elsewhere;
    const int err = ::open(elsewhere.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    NullDevice null;
    EXPECT_EQ(WaitForExit(Start(board, c.arguments, null.fd(), ends[1], err)), 128 + SIGPIPE);
    ::close(ends[1]);
    ::close(err);
    EXPECT_EQ(ReadFile(elsewhere.file("stderr")), "");
    EXPECT_EQ(board.Read("VARNEX.BBS"), before);
    EXPECT_EQ(board.RunCount(), count + 1);
    EXPECT_EQ(Entries(board), kBoardFiles);
    EXPECT_TRUE(ExecutableSound(board));
  }
}

// Runs that overlap in one board are each counted: 20 started at once add exactly 20, and each
// shows a count of its own.
TEST(DataSafety, TwentyRunsAtOnceAreEachCounted) {
  Board board;
  WriteSampleBoard(board);
  const int before = board.RunCount();
  constexpr int kRuns = 20;
  std::vector<pid_t> runs;
  std::vector<std::string> outputs;
  std::vector<int> out_fds;
  for (int i = 0; i < kRuns; ++i) {
    const std::string out = board.path("out" + std::to_string(i));
    out_fds.push_back(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  }
  NullDevice null;
  for (int i = 0; i < kRuns; ++i) runs.push_back(Start(board, {"/B"}, null.fd(), out_fds[static_cast<std::size_t>(i)], null.fd()));
  for (pid_t pid : runs) EXPECT_EQ(WaitForExit(pid), 0);
  for (int fd : out_fds) ::close(fd);
  EXPECT_EQ(board.RunCount(), before + kRuns);

  // Each run's figure: the counter line of its console output.
  std::set<int> shown;
  for (int i = 0; i < kRuns; ++i) {
    const std::string out = board.Read("out" + std::to_string(i));
    fs::remove(board.path("out" + std::to_string(i)));
    const std::size_t text = out.find("number of times VARNEX! has been executed.");
    ASSERT_NE(text, std::string::npos) << out;
    shown.insert(std::stoi(out.substr(out.rfind('\n', text) + 1)));
  }
  std::set<int> expected;
  for (int i = 1; i <= kRuns; ++i) expected.insert(before + i);
  EXPECT_EQ(shown, expected);
  const std::string display = board.Read("VARNEX.BBS");
  bool whole = false;
  for (int count : expected) whole = whole || display == WithRunCount(display, count);
  EXPECT_TRUE(whole);
  EXPECT_EQ(Entries(board), kBoardFiles);
  EXPECT_TRUE(ExecutableSound(board));
}

// 1,000 batch runs, two at a time, add 1,000. The runs skip both report sections (they still
// count, store and write the display file), and the board lies in memory where the machine has
// a memory file system (/dev/shm), so that the syncs of the stores do not make the test slow.
TEST(DataSafety, ThousandRunsInPairsAddAThousand) {
  const char* saved = std::getenv("TMPDIR");
  const std::string saved_tmpdir = saved ? saved : "";
  std::error_code error;
  if (fs::is_directory("/dev/shm", error)) ::setenv("TMPDIR", "/dev/shm", 1);
  std::optional<Board> made;
  made.emplace();
  if (saved) ::setenv("TMPDIR", saved_tmpdir.c_str(), 1);
  else ::unsetenv("TMPDIR");
  const Board& board = *made;
  WriteSampleBoard(board);
  NullDevice null;
  const int before = board.RunCount();
  constexpr int kPairs = 500;
  const auto start = std::chrono::steady_clock::now();
  for (int pair = 0; pair < kPairs; ++pair) {
    const pid_t first = Start(board, {"/A", "/S", "/B"}, null.fd(), null.fd(), null.fd());
    const pid_t second = Start(board, {"/A", "/S", "/B"}, null.fd(), null.fd(), null.fd());
    ASSERT_EQ(WaitForExit(first), 0);
    ASSERT_EQ(WaitForExit(second), 0);
  }
  EXPECT_EQ(board.RunCount(), before + 2 * kPairs);
  EXPECT_EQ(Entries(board), kBoardFiles);
  EXPECT_TRUE(ExecutableSound(board));
  std::cout << "[ " << 2 * kPairs << " runs in pairs in " << board.dir() << ": "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()
            << " ms ]\n";
}

// `flock DIR sleep 1000` by anyone who can read the board directory does not stop a run: the
// store gives up after its wait, says so, and the run goes on uncounted.
TEST(DataSafety, LockHeldElsewhereDoesNotStopTheRun) {
  Board board;
  WriteSampleBoard(board);
  ASSERT_EQ(board.Run({"/B"}).exit_code, 0);
  const std::string before = board.Read("VARNEX.BBS");
  const int count = board.RunCount();
  testing::HeldDirectoryLock lock(board.dir());
  const RunResult run = board.Run({"/B"});
  lock.Release();
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("Unable to modify VARNEX.EXE!\n"), std::string::npos) << run.out;
  EXPECT_EQ(board.RunCount(), count) << "not counted in the file";
  EXPECT_EQ(board.Read("VARNEX.BBS"), WithRunCount(before, count + 1)) << "the run shows the count it holds";
  EXPECT_EQ(Entries(board), kBoardFiles);
}

// A lock held far longer than the wait for a stuck holder, while other stores keep ending
// (each renames a new VARNEX.EXE into the board, as overlapping runs on a slow disk do), is
// waited for: the run is counted once it is let go, and says nothing of a failure.
TEST(DataSafety, LockPassedOnByStoresThatKeepEndingIsWaitedFor) {
  Board board;
  WriteSampleBoard(board);
  ASSERT_EQ(board.Run({"/B"}).exit_code, 0);
  const int count = board.RunCount();
  testing::HeldDirectoryLock lock(board.dir());
  testing::ScratchDir capture;
  const int out = ::open(capture.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(out, 0);
  NullDevice null;
  const pid_t pid = Start(board, {"/B"}, null.fd(), out, out);
  ::close(out);
  // Eight seconds of stores ending every half second: more than the five a stuck holder gets.
  const std::string exe = board.path("VARNEX.EXE");
  const std::string other = board.path("stored-elsewhere");
  for (int i = 0; i < 16; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    fs::copy_file(exe, other, fs::copy_options::overwrite_existing);
    fs::rename(other, exe);
  }
  lock.Release();
  EXPECT_EQ(WaitForExit(pid), 0);
  const std::string shown = ReadFile(capture.file("out"));
  EXPECT_EQ(shown.find("Unable to modify VARNEX.EXE!"), std::string::npos) << shown;
  EXPECT_EQ(board.RunCount(), count + 1);
  EXPECT_EQ(Entries(board), kBoardFiles);
  EXPECT_TRUE(ExecutableSound(board));
}

// Ctrl-C while the store waits for that lock ends the run at once with 130, as anywhere else:
// not after the wait, and without the store's message. Nothing is changed.
TEST(DataSafety, CtrlCDuringTheWaitForTheLock) {
  Board board;
  WriteSampleBoard(board);
  ASSERT_EQ(board.Run({"/B"}).exit_code, 0);
  const std::string before = board.Read("VARNEX.BBS");
  const int count = board.RunCount();
  testing::ScratchDir capture;
  const int out = ::open(capture.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(out, 0);
  NullDevice null;
  testing::HeldDirectoryLock lock(board.dir());
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = Start(board, {"/B"}, null.fd(), out, out);
  ::close(out);
  // Into the wait: the store makes its temporary copy beside VARNEX.EXE, then waits.
  const std::string copy = ".VARNEX.EXE.new-" + std::to_string(pid) + "-0";
  for (int i = 0; i < 500 && !board.Exists(copy); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(board.Exists(copy));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ::kill(pid, SIGINT);
  EXPECT_EQ(WaitForExit(pid), 130);
  const auto took = std::chrono::steady_clock::now() - start;
  lock.Release();
  EXPECT_LT(took, std::chrono::seconds(4)) << "ended only after the wait";
  const std::string said = testing::ReadFile(capture.file("out"));
  EXPECT_NE(said.find("^C"), std::string::npos) << said;
  EXPECT_EQ(said.find("Unable to modify"), std::string::npos) << said;
  EXPECT_EQ(board.RunCount(), count);
  EXPECT_EQ(board.Read("VARNEX.BBS"), before);
  EXPECT_EQ(Entries(board), kBoardFiles);
}

// `VARNEX.EXE /INIT </dev/zero`: an answer that never ends its line is read in constant memory
// (here 512 MiB of code 0, then a line end and the other answers).
TEST(DataSafety, EndlessStandardInputInConstantMemory) {
  Board board;
  int in[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in), 0);
  NullDevice null;
  std::vector<std::string> env = TracedChildEnvironment();
  const pid_t pid = Start(board, {"/INIT"}, in[1], null.fd(), null.fd(), Pointers(env).data());
  ::close(in[1]);
  // Traced before the first byte is fed: it cannot have ended yet.
  EXPECT_TRUE(TraceExit(pid));
  std::thread feeder([fd = in[0]] {
    const std::string zeros(1 << 20, '\0');
    for (int i = 0; i < 512; ++i) {
      if (::send(fd, zeros.data(), zeros.size(), MSG_NOSIGNAL) < 0) break;
    }
    const std::string answers = "\n\n\n\n\n\n";
    if (::send(fd, answers.data(), answers.size(), MSG_NOSIGNAL) < 0) return;
    ::shutdown(fd, SHUT_WR);
  });
  const TracedEnd end = WaitForTracedExit(pid);
  feeder.join();
  ::close(in[0]);
  EXPECT_EQ(end.exit_code, 0);
  ASSERT_GT(end.peak_kib, 0) << "the peak not read";
  // A few MiB, some 20 under AddressSanitizer; the 512 MiB of the answer never come near.
  EXPECT_LT(end.peak_kib, 48 * 1024) << "KiB at the peak of the run";
  std::cout << "[ peak resident size of the run: " << end.peak_kib << " KiB ]\n";
  EXPECT_EQ(board.RunCount(), 2) << "counted at start, stored again by the dialogue";
}

// `VARNEX.EXE /B <&- >&- 2>&-`: no file takes a closed standard descriptor, so the console's
// text goes nowhere and the display file holds the report alone.
TEST(DataSafety, ClosedStandardDescriptors) {
  Board board;
  WriteSampleBoard(board);
  ASSERT_EQ(board.Run({"/B"}).exit_code, 0);
  const std::string before = board.Read("VARNEX.BBS");
  const int count = board.RunCount();
  EXPECT_EQ(WaitForExit(Start(board, {"/B"}, -1, -1, -1)), 0);
  EXPECT_EQ(board.Read("VARNEX.BBS"), WithRunCount(before, count + 1));
  EXPECT_EQ(board.RunCount(), count + 1);
  EXPECT_EQ(Entries(board), kBoardFiles);
}

// A full disk (a small memory file system, where the tests may mount one): the run fails with
// the system's error number, the previous display file stays whole, nothing is left.
TEST(DataSafety, FullDiskLeavesThePreviousDisplayFile) {
  ScratchDir mount_point;
  const auto exe_size = fs::file_size(VARNEX_EXE);
  const std::string options = "size=" + std::to_string(2 * exe_size + (4 << 20));
  if (::mount("tmpfs", mount_point.path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
    GTEST_SKIP() << "no small file system can be mounted here: " << std::strerror(errno);
  }
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{mount_point.path().string()};
  {
    const char* saved = std::getenv("TMPDIR");
    const std::string saved_tmpdir = saved ? saved : "";
    ::setenv("TMPDIR", mount_point.path().c_str(), 1);
    Board board;
    if (saved) ::setenv("TMPDIR", saved_tmpdir.c_str(), 1);
    else ::unsetenv("TMPDIR");
    WriteSampleBoard(board);
    ASSERT_EQ(board.Run({"/B"}).exit_code, 0);
    const std::string before = board.Read("VARNEX.BBS");
    // Fill what is left.
    {
      const int filler = ::open(board.path("FILLER").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      const std::string block(1 << 16, 'f');
      while (::write(filler, block.data(), block.size()) > 0) {
      }
      for (std::size_t size = 4096; size > 0; size /= 2) {
        while (::write(filler, block.data(), size) > 0) {
        }
      }
      ::close(filler);
    }
    // The console's text goes where there is room; only the board's disk is full.
    ScratchDir elsewhere;
    const int err = ::open(elsewhere.file("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    NullDevice null;
    EXPECT_EQ(WaitForExit(Start(board, {"/B"}, null.fd(), null.fd(), err)), ENOSPC);
    ::close(err);
    const std::string message = ReadFile(elsewhere.file("stderr"));
    EXPECT_EQ(message, "VARNEX: input/output failure 28 on " + (fs::canonical(board.dir()) / "VARNEX.BBS").string() +
                           ": No space left on device\n");
    EXPECT_EQ(board.Read("VARNEX.BBS"), before);
    std::set<std::string> expected = kBoardFiles;
    expected.insert("FILLER");
    EXPECT_EQ(Entries(board), expected);
    EXPECT_TRUE(ExecutableSound(board));
  }
}

}  // namespace
}  // namespace varnex::testing
