// One whole interactive run on a pseudo-terminal: the screens come in order, each wait ends
// with a key, the last screen holds the closing notice and the terminal is given back.

#include <poll.h>
#include <signal.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "board_fixture.h"

namespace varnex::testing {
namespace {

std::string ReadExample(const std::string& name) { return ReadFile(std::string(VARNEX_EXAMPLES) + "/" + name); }

// Reads what the program sends until it has been quiet for quiet_ms (it waits for a key) or
// the terminal closes. False once the program has gone.
bool ReadUntilQuiet(int master, std::string& sink, int quiet_ms) {
  char buffer[65536];
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    int ready = ::poll(&fd, 1, quiet_ms);
    if (ready == 0) return true;
    ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0) return false;
    sink.append(buffer, static_cast<std::size_t>(got));
  }
}

// True while the process sleeps waiting for input, as at a key wait; false while it works,
// sleeps out a delay, or has ended.
bool WaitingForInput(pid_t pid) {
  std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
  std::string where;
  wchan >> where;
  return where.find("poll") != std::string::npos || where.find("select") != std::string::npos;
}

TEST(Interactive, WholeRunOnATerminal) {
  Board board;
  board.Write("SR.LOG", ReadExample("SR.LOG"));
  board.Write("AREAS.BBS", ReadExample("AREAS.BBS"));

  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir(board.dir().c_str()) != 0) _exit(101);
    ::setenv("TERM", "xterm", 1);
    ::execl("./VARNEX.EXE", "VARNEX.EXE", static_cast<char*>(nullptr));
    _exit(102);
  }
  termios before{};
  ASSERT_EQ(::tcgetattr(master, &before), 0);

  // A key at each wait, until the program ends: the program has gone quiet, sleeps waiting for
  // input (not merely busy or in an animation's delay), and has drawn something since the last
  // key (so that key has been taken). Every key then ends exactly one wait.
  std::string sent;
  int keys = 0;
  std::size_t sent_at_last_key = 0;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (ReadUntilQuiet(master, sent, 200) && keys < 20) {
    if (std::chrono::steady_clock::now() > give_up) {
      ::kill(pid, SIGKILL);
      break;
    }
    if (!WaitingForInput(pid) || (keys > 0 && sent.size() == sent_at_last_key)) continue;
    ASSERT_EQ(::write(master, " ", 1), 1);
    ++keys;
    sent_at_last_key = sent.size();
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // The sample board waits four times: summary, two pages of listing, closing notice.
  EXPECT_EQ(keys, 4);
  // The screens in their order. Only changed cells are sent, so blanks between words inside a
  // cleared window are skipped: texts inside windows are looked for word by word.
  const std::size_t summary = sent.find("Activity Summary");
  const std::size_t figures = sent.find("Sorrel!", summary);
  const std::size_t listing = sent.find("Conference Activity Summary", figures);
  const std::size_t notice = sent.find("PREVIEW", listing);
  EXPECT_NE(summary, std::string::npos);
  EXPECT_NE(figures, std::string::npos);
  EXPECT_NE(listing, std::string::npos);
  EXPECT_NE(notice, std::string::npos);
  EXPECT_NE(sent.find("Press any key"), std::string::npos);
  // Box characters go out as UTF-8 glyphs.
  EXPECT_NE(sent.find("\xE2\x95\x94"), std::string::npos);  // ╔
  // The normal screen buffer: no switch to the alternate one.
  EXPECT_EQ(sent.find("\x1b[?1049h"), std::string::npos);

  termios after{};
  ASSERT_EQ(::tcgetattr(master, &after), 0);
  EXPECT_EQ(after.c_lflag & (ECHO | ICANON | ISIG), before.c_lflag & (ECHO | ICANON | ISIG));
  EXPECT_EQ(after.c_iflag & (IXON | ICRNL), before.c_iflag & (IXON | ICRNL));
  ::close(master);
  std::cout << "[ terminal bytes of the whole run: " << sent.size() << " ]\n";
}

}  // namespace
}  // namespace varnex::testing
