// "/D" on a board of today: a viewer program in the board directory runs from there (its name
// matched ignoring letter case), and a viewer found nowhere is replaced by the built-in one.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "board_fixture.h"
#include "board_terminal.h"
#include "common/scratch_dir.h"
#include "driver/viewer_launch.h"

namespace varnex::testing {
namespace {

void WriteExecutable(const std::string& path, const std::string& text, mode_t mode = 0755) {
  WriteFile(path, text);
  ::chmod(path.c_str(), mode);
}

TEST(ViewerFallback, PlanForEachKindOfViewer) {
  ScratchDir board;
  ScratchDir bin;
  WriteExecutable(board.file("atview.exe"), "#!/bin/sh\n");
  WriteExecutable(board.file("notexec.exe"), "#!/bin/sh\n", 0644);
  WriteExecutable(bin.file("pathviewer"), "#!/bin/sh\n");
  InDirectory in_board(board.path());
  const std::string path = bin.path().string();
  struct Case {
    std::string viewer;
    std::string interpreter;
    ViewerPlan expected;
  };
  const std::vector<Case> cases = {
      // In the board directory, under another letter case: run from there.
      {"ATVIEW.EXE", "/bin/sh", {false, "./atview.exe"}},
      {"atview.exe /F", "/bin/bash", {false, "./atview.exe /F"}},
      // On the path: as it stands.
      {"pathviewer", "/bin/sh", {false, "pathviewer"}},
      {"PATHVIEWER", "/bin/sh", {true, "PATHVIEWER"}},  // the path's names keep their case
      // Found nowhere (a file that cannot run does not count): the built-in viewer.
      {"NOTEXEC.EXE", "/bin/sh", {true, "NOTEXEC.EXE"}},
      {"MISSING.EXE", "/bin/sh", {true, "MISSING.EXE"}},
      {"/nowhere/viewer -x", "/bin/sh", {true, "/nowhere/viewer -x"}},
      {board.file("atview.exe"), "/bin/sh", {false, board.file("atview.exe")}},
      // Another interpreter gets the name as it stands, found or not.
      {"MISSING.EXE", "/usr/local/bin/command.com", {false, "MISSING.EXE"}},
      {"ATVIEW.EXE", "/usr/local/bin/command.com", {false, "ATVIEW.EXE"}},
  };
  for (const Case& c : cases) {
    const ViewerPlan plan = PlanViewer(c.viewer, c.interpreter, path);
    EXPECT_EQ(plan.built_in, c.expected.built_in) << c.viewer;
    EXPECT_EQ(plan.viewer, c.expected.viewer) << c.viewer;
  }
}

TEST(ViewerFallback, ViewerInTheBoardDirectoryUnderAnotherLetterCase) {
  Board board;
  WriteSampleBoard(board);
  WriteExecutable(board.path("AtView.Exe"), "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > viewer-args\nexit 3\n");
  const RunResult run = board.Run({"/D"});  // no terminal: every wait ends at the end of input
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(board.Read("viewer-args"), "./AtView.Exe|VARNEX.BBS|");
}

TEST(ViewerFallback, NoViewerInstalledWithoutATerminal) {
  Board board;
  WriteSampleBoard(board);
  const RunResult run = board.Run({"/D"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err.find("not found"), std::string::npos) << run.err;
  // After the run's own text, the display file's text: both sections, box and all.
  const std::size_t summary = run.out.find("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90");  // "╔══"
  ASSERT_NE(summary, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("ACTIVITY SUMMARY", summary), std::string::npos);
  EXPECT_NE(run.out.find("Conference Activity", summary), std::string::npos);
  EXPECT_NE(run.out.find("\xE2\x96\xBA SHAREWARE", summary), std::string::npos);  // "► SHAREWARE"
}

TEST(ViewerFallback, NoViewerInstalledOnATerminal) {
  Board board;
  WriteSampleBoard(board);
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  pty.Start([&] { return ExecVarnex(board, {"/D"}); });
  std::string sent;
  AnswerEveryWait(pty, sent);
  EXPECT_EQ(pty.Wait(), 0);
  // The run's screens, the closing notice, then the display file in the built-in viewer with
  // its waits; no shell message about a missing program.
  const std::size_t notice = sent.find("PREVIEW");
  ASSERT_NE(notice, std::string::npos);
  const std::size_t shown = sent.find("ACTIVITY SUMMARY", notice);
  EXPECT_NE(shown, std::string::npos);
  EXPECT_NE(sent.find("q to quit", shown), std::string::npos);
  EXPECT_NE(sent.find("ELECTRONICS", shown), std::string::npos);
  EXPECT_EQ(sent.find("not found"), std::string::npos);
  // The terminal given back at the end: colours reset, cursor shown.
  EXPECT_NE(sent.rfind("\x1b[0m\x1b[?25h"), std::string::npos);
  EXPECT_GT(sent.rfind("\x1b[0m\x1b[?25h"), sent.rfind("ELECTRONICS"));
}

}  // namespace
}  // namespace varnex::testing
