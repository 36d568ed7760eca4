// VARNEX run as a sysop runs it: the built program, in a board directory of its own, without a
// terminal.

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "board_fixture.h"
#include "common/display_file_lines.h"

namespace varnex::testing {
namespace {

const std::string kAreas = DosLines({
    "Areas of the test board",
    "; comment",
    "C:\\MSGS\\FIDO FIDO",
    "P NET 1:2/3",
});

const std::string kLog = DosLines({
    "Sorrel mail processor started",
    "START TIME 10:00 03/01/1991",
    "#  12 ECHO msgs TOSSED into area FIDO",
    "#   5 NETMAIL msgs TOSSED into area NET",
    "Msg 3 DUPLICATE",
    "#   2 ECHO msgs EXTRACTED",
    "STOP TIME 10:05 03/01/1991",
    "START TIME 11:00 03/15/1991",
    "#   4 ECHO msgs TOSSED into area FIDO",
    "STOP TIME 11:05 03/15/1991",
});

// The figure rows' edge.
const std::string DV = "\xBA";

std::vector<std::string> ExpectedDisplayFile() {
  std::vector<std::string> lines = ExpectedOpening();
  auto add = [&](const std::vector<std::string>& more) { lines.insert(lines.end(), more.begin(), more.end()); };
  const std::string row = "   @1A@" + DV + "   @1E@ ";
  const std::string end = "@1A@" + DV + "@0F@";
  add({
      row + "    21" + "@1F@   -   messages processed by Sorrel!" + std::string(26, ' ') + end,
      row + "     1" + "@1F@   -   Netmail messages tossed into Kestrel!" + std::string(18, ' ') + end,
      row + "     2" + "@1F@   -   messages extracted from your Kestrel! database." + std::string(8, ' ') + end,
      row + "     3" + "@1F@   -   duplicate messages nuked by Sorrel!" + std::string(20, ' ') + end,
      // 3 of 21 is 14.2857 percent.
      row + " 14.29" + "@1F@   -   percent of incoming messages that were duplicated." + std::string(5, ' ') + end,
      row + "     2" + "@1F@   -   number of Sorrel! sessions recorded in this log." + std::string(7, ' ') + end,
      row + "     2" + "@1F@   -   number of areas defined in the Areas.bbs file." + std::string(9, ' ') + end,
      // The fresh program's count of 1, plus this run.
      row + "     2" + "@1F@   -   number of times VARNEX! has been executed." + std::string(13, ' ') + end,
      row + "    14" + "@1F@   -   days of activity in the log." + "@1E@ (" + "03/01/91 - 03/15/91" + "@1E@).    " + end,
  });
  add(ExpectedSummaryClose());
  add(ExpectedListingPageStart());
  // FIDO got 12 + 4 in the left column; the passthrough NET got 5 in the right one.
  add({row + "     16 - @1F@FIDO" + std::string(16, ' ') + "  " + " @1E@ " + "      5" + " @1D@\x10@1F@" + " NET" +
       std::string(15, ' ') + "     " + end});
  add(ExpectedListingClose());
  return lines;
}

TEST(EndToEnd, BatchRunWritesTheDisplayFileAndCountsTheRun) {
  Board board;
  board.Write("AREAS.BBS", kAreas);
  board.Write("SR.LOG", kLog);
  ASSERT_EQ(board.RunCount(), 1);
  const RunResult run = board.Run({"/B"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(board.Read("VARNEX.BBS"), DosLines(ExpectedDisplayFile()));
  EXPECT_EQ(board.RunCount(), 2);
  // The figures reach standard output as plain text.
  EXPECT_NE(run.out.find("    21 - messages processed by Sorrel!"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" 14.29 - percent of incoming messages that were duplicates."), std::string::npos);
  EXPECT_NE(run.out.find("    14 - day(s) of activity in the log. (03/01/91 - 03/15/91)."), std::string::npos);
  EXPECT_NE(run.out.find("This is a PREVIEW beta version of VARNEX."), std::string::npos);
  // The executable still runs after storing its block.
  EXPECT_EQ(board.Run({"/?"}).exit_code, 0);
  EXPECT_EQ(board.RunCount(), 3);
}

// A Sorrel board's log and AREAS.BBS copied with LF line ends (no CR in either file) give the
// bulletin the board's own files give: a file without a CR ends its lines at LF.
TEST(EndToEnd, ASorrelBoardCopiedWithLfLineEnds) {
  const auto lf = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
  };
  Board board, copied;
  board.Write("AREAS.BBS", kAreas);
  board.Write("SR.LOG", kLog);
  copied.Write("AREAS.BBS", lf(kAreas));
  copied.Write("SR.LOG", lf(kLog));
  const RunResult run = copied.Run({"/B"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(copied.Read("VARNEX.BBS"), DosLines(ExpectedDisplayFile()));
  EXPECT_NE(run.out.find("    21 - messages processed by Sorrel!"), std::string::npos) << run.out;
  EXPECT_EQ(board.Run({"/B"}).out, run.out);
  // One CR anywhere in the log (here a last line's) and it ends its lines at CR only: one line.
  copied.Write("SR.LOG", lf(kLog) + "end\r");
  EXPECT_NE(copied.Run({"/B"}).out.find("     0 - messages processed by Sorrel!"), std::string::npos);
}

// In a Sorrel log only a CR ends a line: an LF alone inside a CR-ended line is a character of
// it. The START TIME line of the second session holds a whole session of LF-ended lines, and
// lines after it hold what would be a toss, a STOP TIME and a START TIME each after an LF;
// none of them counts, so the figures are those of kLog.
TEST(EndToEnd, LineFeedAloneEndsNoLineOfASorrelLog) {
  Board board;
  board.Write("AREAS.BBS", kAreas);
  board.Write("SR.LOG", DosLines({
                            "Sorrel mail processor started",
                            "START TIME 10:00 03/01/1991",
                            "#  12 ECHO msgs TOSSED into area FIDO",
                            "#   5 NETMAIL msgs TOSSED into area NET",
                            "Msg 3 DUPLICATE",
                            "#   2 ECHO msgs EXTRACTED",
                            "STOP TIME 10:05 03/01/1991",
                            // Its fourth word is the date: the LF stands after a blank.
                            "START TIME 11:00 03/15/1991 \n#  40 ECHO msgs TOSSED into area FIDO\nMsg 7 DUPLICATE\n"
                            "STOP TIME 11:05 03/15/1991",
                            "#   4 ECHO msgs TOSSED into area FIDO",
                            "Poll\n#  60 ECHO msgs TOSSED into area NET",
                            "STOP TIME 11:30 03/15/1991",
                            "Idle\nSTART TIME 12:00 03/20/1991",
                            "#  99 ECHO msgs TOSSED into area FIDO",
                        }));
  const RunResult run = board.Run({"/B"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(board.Read("VARNEX.BBS"), DosLines(ExpectedDisplayFile()));
  EXPECT_NE(run.out.find("    21 - messages processed by Sorrel!"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("     1 - Netmail messages tossed into Kestrel!"), std::string::npos);
  EXPECT_NE(run.out.find("     3 - duplicate messages nuked by Sorrel!"), std::string::npos);
  EXPECT_NE(run.out.find("     2 - number of Sorrel! sessions recorded in this log."), std::string::npos);
  EXPECT_NE(run.out.find("    14 - day(s) of activity in the log. (03/01/91 - 03/15/91)."), std::string::npos);
  EXPECT_NE(run.out.find("     16 - FIDO"), std::string::npos);
}

// Batch output follows the character set of the locale: in one that is not UTF-8 (cron's
// LANG=C, or no locale at all) box and block characters come as ASCII and no byte is beyond
// ASCII; in a UTF-8 locale they come as UTF-8. The display file is code page 437 either way.
TEST(EndToEnd, BatchOutputInTheLocalesCharacterSet) {
  Board board;
  board.Write("AREAS.BBS", kAreas);
  board.Write("SR.LOG", kLog);
  const std::string title_edge = "+" + std::string(78, '-') + "+\n";
  std::string utf8_edge = "\xE2\x94\x8C";  // ┌
  for (int i = 0; i < 78; ++i) utf8_edge += "\xE2\x94\x80";  // ─
  utf8_edge += "\xE2\x94\x90\n";  // ┐
  const struct {
    std::vector<std::string> env;
    bool ascii;
  } cases[] = {
      {{"LANG=C"}, true},
      {{"LANG=POSIX"}, true},
      {{"LANG="}, true},
      {{"LC_ALL=C", "LANG=C.UTF-8"}, true},
      {{"LANG=C.UTF-8"}, false},
      {{"LC_CTYPE=C.UTF-8", "LANG=C"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env.front());
    const RunResult run = board.Run({"/B"}, "", c.env);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const bool beyond_ascii =
        std::any_of(run.out.begin(), run.out.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
    EXPECT_EQ(beyond_ascii, !c.ascii) << run.out;
    EXPECT_NE(run.out.find(c.ascii ? title_edge : utf8_edge), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(c.ascii ? "| VARNEX " : "\xE2\x94\x82 VARNEX "), std::string::npos);
    // The passthrough area's mark in the listing.
    EXPECT_NE(run.out.find(c.ascii ? "      5 > NET" : "      5 \xE2\x96\xBA NET"), std::string::npos);
    EXPECT_NE(board.Read("VARNEX.BBS").find("\xC9\xCD\xCD"), std::string::npos);  // ╔══ in code page 437
  }
}

TEST(EndToEnd, PatchedExecutableStartsWithThePatchedSettings) {
  Board board;
  board.Write("AREAS.BBS", kAreas);
  board.Write("SR.LOG", kLog);
  // OutputFileName lies at offset 52: its length byte, then its characters.
  board.PatchBlock(52, std::string(1, '\x0B') + "PATCHED.BBS");
  board.SetRunCount(41);
  const RunResult run = board.Run({"/B"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(board.Exists("PATCHED.BBS"));
  EXPECT_FALSE(board.Exists("VARNEX.BBS"));
  EXPECT_NE(run.out.find("    42 - number of times VARNEX! has been executed."), std::string::npos) << run.out;
  EXPECT_EQ(board.RunCount(), 42);
}

TEST(EndToEnd, RunCounterStopsAtItsLargestValue) {
  Board board;
  board.SetRunCount(32767);
  EXPECT_EQ(board.Run({"/?"}).exit_code, 0);
  EXPECT_EQ(board.RunCount(), 32767);
  EXPECT_EQ(board.Run({"/?"}).out.find("Configuration Routine"), std::string::npos);
}

TEST(EndToEnd, HelpScreenIsCountedAndStored) {
  Board board;
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{{"/?"}, {"/x"}, {"/x", "/B"}, {"h"}}) {
    const int before = board.RunCount();
    const RunResult run = board.Run(arguments);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.out.find("Command-line parameters : "), std::string::npos) << arguments[0];
    EXPECT_NE(run.out.find("/D    - Display output file with configured @COLOR@ screen viewer"), std::string::npos);
    EXPECT_NE(run.out.find("        after execution (disabled if used with /B option)"), std::string::npos);
    EXPECT_EQ(board.RunCount(), before + 1);
    EXPECT_FALSE(board.Exists("VARNEX.BBS"));
  }
}

TEST(EndToEnd, UnrecognisedArgumentAfterBatchIsIgnored) {
  Board board;
  board.Write("AREAS.BBS", kAreas);
  board.Write("SR.LOG", kLog);
  const RunResult run = board.Run({"/B", "/x"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out.find("Command-line parameters"), std::string::npos);
  EXPECT_EQ(board.Read("VARNEX.BBS"), DosLines(ExpectedDisplayFile()));
}

TEST(EndToEnd, LogNamedOnTheCommandLineIsFoundIgnoringCase) {
  Board board;
  board.Write("AREAS.BBS", kAreas);
  board.Write("MyLog.Txt", kLog);
  const RunResult run = board.Run({"/fmylog.txt", "/B"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(board.Read("VARNEX.BBS"), DosLines(ExpectedDisplayFile()));
}

// The "Bad path" line, and the failure of the look-up as exit code with its report on standard
// error, naming what was looked for in the board directory.
TEST(EndToEnd, MissingLogEndsWithBadPath) {
  struct Case {
    std::vector<std::string> arguments;
    bool log_is_directory;
    int exit_code;
    std::string looked_for;
    std::string reason;
  };
  const Case cases[] = {
      {{"/F", "/B"}, false, 2, "", "No such file or directory"},
      {{"/B"}, true, 21, "sr.log", "Is a directory"},
  };
  for (const Case& c : cases) {
    Board board;
    board.Write("AREAS.BBS", kAreas);
    if (c.log_is_directory) ::mkdir(board.path("sr.log").c_str(), 0755);
    const RunResult run = board.Run(c.arguments);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_NE(run.out.find("Bad path to log file. \"Run VARNEX /C\""), std::string::npos) << run.out;
    const std::string dir = std::filesystem::canonical(board.dir()).string();
    EXPECT_EQ(run.err, "VARNEX: input/output failure " + std::to_string(c.exit_code) + " on " + dir + "/" +
                           c.looked_for + ": " + c.reason + "\n");
    EXPECT_FALSE(board.Exists("VARNEX.BBS"));
  }
}

TEST(EndToEnd, SummaryAndListingBothSkippedLeaveEightLines) {
  Board board;
  board.Write("AREAS.BBS", kAreas);
  board.Write("SR.LOG", kLog);
  const RunResult run = board.Run({"/A", "/S", "/B"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(board.Read("VARNEX.BBS"), DosLines(ExpectedOpening()));
}

TEST(EndToEnd, UnconfiguredProgramAsksFirst) {
  Board board;
  board.SetRunCount(0);
  // Enter at all six questions keeps the names; the count of 0 becomes 1.
  const RunResult run = board.Run({"/?"}, "\n\n\n\n\n\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("Configuration Routine"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Enter the name of the Sorrel log."), std::string::npos);
  EXPECT_EQ(run.out.find("Command-line parameters"), std::string::npos);
  EXPECT_EQ(board.RunCount(), 1);
}

TEST(EndToEnd, ConfigurationShowsNameGivenBefore) {
  Board board;
  const RunResult run = board.Run({"/Fother.log", "/INIT"}, "\n\n\n\n\n\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("(12 characters) [other.log] : "), std::string::npos) << run.out;
  EXPECT_EQ(board.RunCount(), 2);  // counted at start, then stored again by the dialogue
}

// "/C", which the "Bad path to log file." line tells the user to run, is "/INIT" in every
// letter case and wherever it stands: the same dialogue on the screen, the same answers stored,
// the reading of the command line ended at it as at "/INIT".
TEST(EndToEnd, SlashCStartsTheConfigurationAsInitDoes) {
  const std::string answers = "other.log\nareas.lst\nREPORT.BBS\nMY BOARD\n555-0100\nVIEW.EXE\n";
  const struct {
    std::vector<std::string> with_c, with_init;
  } cases[] = {
      {{"/C"}, {"/INIT"}},
      {{"/c"}, {"/init"}},
      {{"/B", "/c"}, {"/B", "/INIT"}},
      {{"/Fnew.log", "/C"}, {"/Fnew.log", "/INIT"}},
      {{"/C", "/?"}, {"/INIT", "/?"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.with_c.size() == 1 ? c.with_c[0] : c.with_c[0] + " " + c.with_c[1]);
    Board init_board, c_board;
    const RunResult init_run = init_board.Run(c.with_init, answers);
    const RunResult c_run = c_board.Run(c.with_c, answers);
    ASSERT_EQ(init_run.exit_code, 0) << init_run.err;
    EXPECT_EQ(c_run.exit_code, 0) << c_run.err;
    EXPECT_EQ(c_run.err, "");
    EXPECT_NE(c_run.out.find("Configuration Routine"), std::string::npos) << c_run.out;
    EXPECT_EQ(c_run.out.find("Command-line parameters"), std::string::npos);
    EXPECT_EQ(c_run.out, init_run.out);
    const auto block = [](const Board& board) {
      return board.Read("VARNEX.EXE").substr(static_cast<std::size_t>(board.BlockOffset()), 388);
    };
    EXPECT_EQ(block(c_board), block(init_board));
    EXPECT_NE(block(c_board).find("\x09other.log"), std::string::npos);
  }
}

TEST(EndToEnd, NeitherInputFilePresent) {
  Board board;
  const RunResult run = board.Run({"/B"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.out.find("ERROR! The sr.log and areas.bbs files must be located\n"
                         "in the same directory VARNEX is executed from."),
            std::string::npos)
      << run.out;
  const std::string dir = std::filesystem::canonical(board.dir()).string();
  EXPECT_EQ(run.err, "VARNEX: input/output failure 2 on " + dir + "/sr.log and " + dir +
                         "/areas.bbs: No such file or directory\n");
}

TEST(EndToEnd, MissingAreasFileIsAnInputOutputFailure) {
  Board board;
  board.Write("SR.LOG", kLog);
  const RunResult run = board.Run({"/B"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("areas.bbs"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" 2 "), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1);
  EXPECT_FALSE(board.Exists("VARNEX.BBS"));
}

TEST(EndToEnd, DisplayFileInMissingDirectoryFails) {
  Board board;
  board.Write("AREAS.BBS", kAreas);
  board.Write("SR.LOG", kLog);
  // Point the output name at a directory that does not exist, through the dialogue.
  ASSERT_EQ(board.Run({"/INIT"}, "\n\nnowhere/VARNEX.BBS\n\n\n\n").exit_code, 0);
  const RunResult run = board.Run({"/B"});
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.err.find("nowhere/VARNEX.BBS"), std::string::npos) << run.err;
  EXPECT_EQ(board.Read("SR.LOG"), kLog);
  EXPECT_EQ(board.Read("AREAS.BBS"), kAreas);
}

TEST(EndToEnd, ViewerRunsThroughTheInterpreterUnlessBatch) {
  Board board;
  board.Write("AREAS.BBS", kAreas);
  board.Write("SR.LOG", kLog);
  board.Write("fake-interpreter", "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > \"$(dirname \"$0\")/viewer-args\"\nexit 7\n");
  ::chmod(board.path("fake-interpreter").c_str(), 0755);
  const std::string comspec = "COMSPEC=" + board.path("fake-interpreter");

  RunResult run = board.Run({"/D", "/B"}, "", {comspec});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_FALSE(board.Exists("viewer-args"));

  run = board.Run({"/D"}, "", {comspec});  // keys at end of input end every wait at once
  EXPECT_EQ(run.exit_code, 0);  // the viewer's own exit code does not count
  EXPECT_EQ(board.Read("viewer-args"), "/C|ATVIEW.EXE|VARNEX.BBS|");
}

}  // namespace
}  // namespace varnex::testing
