// vxview on a pseudo-terminal: the pages and their waits come in order, q ends at once,
// Ctrl-C ends with 130, and every end gives the terminal back as it was.

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "colorfile/color_viewer.h"
#include "common/pty_session.h"
#include "common/scratch_dir.h"

namespace varnex::testing {
namespace {

constexpr std::string_view kPrompt = "q to quit --";
// What the terminal back end sends when it gives the terminal back: colours reset, cursor shown.
constexpr std::string_view kReset = "\x1b[0m\x1b[?25h";

// The text of row i of the long page. The terminal is sent only the cells that change, so the
// rows differ from each other in every column that a scroll of up to 25 rows brings together.
std::string RowText(int i) { return std::string(8, static_cast<char>('a' + i % 26)) + std::to_string(i + 10); }

std::string TwoPages() {
  std::string file = "@CLS@\r\n@1E@first page\r\n@PAUSE@@CLS@\r\n";
  for (int i = 1; i <= 40; ++i) file += "@07@" + RowText(i) + "\r\n";
  return file + "@0F@the-end";
}

class ViewerOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.ok());
    ASSERT_EQ(::tcgetattr(pty_.slave(), &before_), 0);
    file_ = dir_.Write("VARNEX.BBS", TwoPages());
    pty_.Start([this] {
      ::setenv("TERM", "xterm", 1);
      ::execl(VXVIEW_EXE, "vxview", file_.c_str(), static_cast<char*>(nullptr));
      return 97;
    });
  }
  void ExpectRestored(const std::string& rest) {
    EXPECT_NE(rest.find(kReset), std::string::npos);
    termios after{};
    ASSERT_EQ(::tcgetattr(pty_.slave(), &after), 0);
    EXPECT_TRUE(SameModes(before_, after));
  }

  PtySession pty_{80, 25};
  ScratchDir dir_;
  std::string file_;
  termios before_{};
};

TEST_F(ViewerOnATerminal, PagesAndWaitsInOrder) {
  const std::string first = pty_.ReadUntil(kPrompt);
  EXPECT_NE(first.find("first page"), std::string::npos);
  EXPECT_EQ(first.find(RowText(1)), std::string::npos);
  pty_.Type(" ");
  // A screenful of the long page: rows 1 to 23 and the wait (its prompt is still on the
  // screen, so it is not sent again); row 24 comes only after the next key.
  std::string screenful = pty_.ReadUntil(RowText(23));
  EXPECT_NE(screenful.find(RowText(1)), std::string::npos);
  screenful += pty_.ReadUntil("no such marker", 300);
  EXPECT_EQ(screenful.find(RowText(24)), std::string::npos);
  pty_.Type(" ");
  std::string rest = pty_.ReadUntil("the-end");
  EXPECT_NE(rest.find(RowText(40)), std::string::npos);
  EXPECT_EQ(pty_.Wait(), 0);
  rest += pty_.ReadUntil("no such marker", 300);
  ExpectRestored(rest);
}

TEST_F(ViewerOnATerminal, QEndsAtOnce) {
  pty_.ReadUntil(kPrompt);
  pty_.Type("q");
  EXPECT_EQ(pty_.Wait(), 0);
  const std::string rest = pty_.ReadUntil("no such marker", 500);
  EXPECT_EQ(rest.find(RowText(1)), std::string::npos);
  ExpectRestored(rest);
}

TEST_F(ViewerOnATerminal, CtrlCEndsWith130) {
  pty_.ReadUntil(kPrompt);
  pty_.Type("\x03");
  EXPECT_EQ(pty_.Wait(), 130);
  ExpectRestored(pty_.ReadUntil("no such marker", 500));
}

TEST_F(ViewerOnATerminal, SigtermEndsWithTheTerminalGivenBack) {
  pty_.ReadUntil(kPrompt);
  ::kill(pty_.child(), SIGTERM);
  EXPECT_EQ(pty_.Wait(), 128 + SIGTERM);
  ExpectRestored(pty_.ReadUntil("no such marker", 500));
}

// `producer | vxview -` at a terminal while the producer writes nothing more for now: the
// screen shows what came, and the keys are read from the terminal meanwhile: q and Esc end
// the viewing, Ctrl-C ends with 130; each gives the terminal back.
TEST(ViewerOnASilentInput, KeysEndItWhileTheInputIsSilent) {
  const struct {
    const char* key;
    int end;
  } cases[] = {{"q", 0}, {"\x1b", 0}, {"\x03", 130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end == 130 ? "Ctrl-C" : c.key[0] == 'q' ? "q" : "Esc");
    PtySession pty(80, 25);
    ASSERT_TRUE(pty.ok());
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    pty.Start([&] {
      ::close(input[1]);
      ::dup2(input[0], STDIN_FILENO);
      ::setenv("TERM", "xterm", 1);
      ::execl(VXVIEW_EXE, "vxview", "-", static_cast<char*>(nullptr));
      return 97;
    });
    ::close(input[0]);
    const std::string first = "@CLS@\r\n@1E@first line\r\n";
    ASSERT_EQ(::write(input[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
    EXPECT_NE(pty.ReadUntil("first line").find("\x1b[2J"), std::string::npos) << "shown while the input is silent";
    pty.Type(c.key);
    EXPECT_EQ(pty.Wait(), c.end) << "not ended while the input is silent";
    ::close(input[1]);
    EXPECT_NE(pty.ReadUntil("no such marker", 500).find(kReset), std::string::npos);
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
    EXPECT_TRUE(SameModes(before, after));
  }
}

}  // namespace
}  // namespace varnex::testing
