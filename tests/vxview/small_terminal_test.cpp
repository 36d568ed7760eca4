// vxview on a terminal smaller than the screen (60 by 20): the screen's top left part that
// fits is shown, never the columns beyond the terminal's width and never the file as text,
// and the viewer waits after each screenful of the terminal's 20 rows. NO_COLOR and TERM=dumb
// make the terminal a monochrome display.

#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "common/pty_session.h"
#include "common/scratch_dir.h"

namespace varnex::testing {
namespace {

constexpr std::string_view kPrompt = "q to quit --";

// Row i of the page: its first 60 columns, which differ from those of every other row in
// every column (so that a scroll sends them all), and, in columns 61 to 80, text that a
// 60-column terminal must not show.
std::string LeftPart(int i) {
  constexpr std::string_view kSymbols = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string text;
  for (int c = 0; c < 60; ++c) text += kSymbols[static_cast<std::size_t>((i * 7 + c) % 36)];
  return text;
}
std::string RightPart(int i) { return "beyond-" + std::to_string(i + 10) + std::string(11, '>'); }

// One page of 30 rows of exactly 80 columns: columns 1 to 10 yellow on blue, 11 to 60 light
// grey on black, the rest yellow on blue again.
std::string LongPage() {
  std::string file = "@CLS@";
  for (int i = 1; i <= 30; ++i) {
    file += "@1E@" + LeftPart(i).substr(0, 10) + "@07@" + LeftPart(i).substr(10) + "@1E@" + RightPart(i) + "\r\n";
  }
  return file + "@07@the-end";
}
// The grey part of row i, which goes out without a colour change inside it.
std::string GreyPart(int i) { return LeftPart(i).substr(10); }

// The highest column that a cursor position (CSI row;column H) in the bytes names.
int HighestColumn(const std::string& bytes) {
  static const std::regex kCup("\x1b\\[([0-9]+);([0-9]+)H");
  int highest = 0;
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), kCup); it != std::sregex_iterator(); ++it) {
    highest = std::max(highest, std::stoi((*it)[2].str()));
  }
  return highest;
}

struct Environment {
  const char* no_color;  // nullptr: not set
  const char* term;
  bool colours;
};

TEST(VxviewOnASmallTerminal, ShowsTheTopLeftAndPagesByItsRows) {
  ScratchDir dir;
  const std::string file = dir.Write("VARNEX.BBS", LongPage());
  for (const Environment run : {Environment{nullptr, "xterm", true}, Environment{"1", "xterm", false}, Environment{nullptr, "dumb", false},
                                Environment{"", "xterm-256color", true}}) {
    const std::string name = std::string("NO_COLOR=") + (run.no_color ? run.no_color : "(unset)") + " TERM=" + run.term;
    PtySession pty(60, 20);
    ASSERT_TRUE(pty.ok());
    termios before{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);
    pty.Start([&] {
      if (run.no_color) {
        ::setenv("NO_COLOR", run.no_color, 1);
      } else {
        ::unsetenv("NO_COLOR");
      }
      ::setenv("TERM", run.term, 1);
      ::execl(VXVIEW_EXE, "vxview", file.c_str(), static_cast<char*>(nullptr));
      return 97;
    });
    // The first screenful: rows 1 to 19, the prompt on row 20 (over row 20's cells, which
    // come with the next screenful).
    std::string first = pty.ReadUntil(kPrompt);
    EXPECT_NE(first.find("\x1b[2J"), std::string::npos) << name << ": drawn on the screen, not written as text";
    for (int i = 1; i <= 19; ++i) EXPECT_NE(first.find(GreyPart(i)), std::string::npos) << name << ": row " << i;
    EXPECT_EQ(first.find(GreyPart(20)), std::string::npos) << name;
    first += pty.ReadUntil("no such marker", 300);
    EXPECT_EQ(first.find(GreyPart(20)), std::string::npos) << name << ": the wait comes after 20 rows";

    pty.Type(" ");
    // The next screenful scrolls rows 20 to 30 in; the end of the file needs no wait.
    std::string rest = pty.ReadUntil("the-end");
    for (int i = 20; i <= 30; ++i) EXPECT_NE(rest.find(GreyPart(i)), std::string::npos) << name << ": row " << i;
    EXPECT_EQ(pty.Wait(), 0) << name;
    rest += pty.ReadUntil("no such marker", 300);

    const std::string all = first + rest;
    EXPECT_EQ(all.find("beyond-"), std::string::npos) << name << ": columns 61 to 80 stay outside the terminal";
    EXPECT_LE(HighestColumn(all), 60) << name;
    // Yellow on blue in colour; as a monochrome display the bright yellow is bold, and no
    // colour is sent at all.
    EXPECT_EQ(all.find("\x1b[0;93;44m") != std::string::npos, run.colours) << name;
    EXPECT_EQ(std::regex_search(all, std::regex("\x1b\\[[0-9;]*;(3|4|9)[0-7][;m]")), run.colours) << name;
    EXPECT_EQ(all.find("\x1b[0;1m") != std::string::npos, !run.colours) << name;
    // The terminal given back as it was found.
    EXPECT_NE(all.find("\x1b[0m\x1b[?25h"), std::string::npos) << name;
    termios after{};
    ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
    EXPECT_TRUE(SameModes(before, after)) << name;
  }
}

}  // namespace
}  // namespace varnex::testing
