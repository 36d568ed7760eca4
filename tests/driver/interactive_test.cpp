// One whole interactive run on a pseudo-terminal: the screens come in order, each wait ends
// with a key, the last screen holds the closing notice and the terminal is given back.

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "board_fixture.h"

namespace varnex::testing {
namespace {

std::string ReadExample(const std::string& name) {
  std::ifstream in(std::string(VARNEX_EXAMPLES) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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

  std::string sent;
  std::vector<std::size_t> key_at;  // where in the output each key was pressed
  while (ReadUntilQuiet(master, sent, 700) && key_at.size() < 10) {
    key_at.push_back(sent.size());
    ASSERT_EQ(::write(master, " ", 1), 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // The sample board: summary, two pages of listing, closing notice.
  ASSERT_EQ(key_at.size(), 4u) << sent.size();
  const std::string summary = sent.substr(0, key_at[0]);
  EXPECT_NE(summary.find("Activity Summary"), std::string::npos);
  EXPECT_NE(summary.find("Press any key"), std::string::npos);
  EXPECT_NE(summary.find("Sorrel!"), std::string::npos);
  EXPECT_NE(sent.substr(key_at[0], key_at[1] - key_at[0]).find("Conference Activity Summary"), std::string::npos);
  EXPECT_NE(sent.substr(key_at[2], key_at[3] - key_at[2]).find("PREVIEW"), std::string::npos);
  // Only changed cells are sent, so blanks between words inside a cleared window are skipped:
  // the texts are looked for word by word. Box characters go out as UTF-8 glyphs.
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
