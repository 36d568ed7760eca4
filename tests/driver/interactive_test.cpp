// One whole interactive run on a pseudo-terminal: the screens come in order, each wait ends
// with a key, the last screen holds the closing notice and the terminal is given back.

#include <termios.h>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "board_terminal.h"

namespace varnex::testing {
namespace {

TEST(Interactive, WholeRunOnATerminal) {
  Board board;
  WriteSampleBoard(board);
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  termios before{};
  ASSERT_EQ(::tcgetattr(pty.slave(), &before), 0);
  pty.Start([&] { return ExecVarnex(board); });

  std::string sent;
  const int keys = AnswerEveryWait(pty, sent);
  EXPECT_EQ(pty.Wait(), 0);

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
  ASSERT_EQ(::tcgetattr(pty.slave(), &after), 0);
  EXPECT_EQ(after.c_lflag & (ECHO | ICANON | ISIG), before.c_lflag & (ECHO | ICANON | ISIG));
  EXPECT_EQ(after.c_iflag & (IXON | ICRNL), before.c_iflag & (IXON | ICRNL));
  std::cout << "[ terminal bytes of the whole run: " << sent.size() << " ]\n";
}

// /B on a terminal: the same screens, but no wait for a key and no prompt in any frame.
TEST(Interactive, BatchRunOnATerminalNeverWaits) {
  Board board;
  WriteSampleBoard(board);
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  pty.Start([&] { return ExecVarnex(board, {"/B"}); });

  std::string sent;
  EXPECT_EQ(AnswerEveryWait(pty, sent), 0);
  EXPECT_EQ(pty.Wait(), 0);
  EXPECT_NE(sent.find("Conference Activity Summary"), std::string::npos);
  EXPECT_NE(sent.find("PREVIEW"), std::string::npos);
  EXPECT_EQ(sent.find("Press any key"), std::string::npos);
  EXPECT_EQ(sent.find("Please wait!"), std::string::npos);
  EXPECT_EQ(sent.find("denotes"), std::string::npos);  // the listing's legend, a prompt too
}

}  // namespace
}  // namespace varnex::testing
