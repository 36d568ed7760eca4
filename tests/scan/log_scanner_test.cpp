#include "scan/log_scan.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "scan_fixture.h"

namespace varnex {
namespace {

using testing::DosLines;
using testing::Scan;
using testing::ScanOutcome;

// One line inside a session, and what it adds.
struct SessionLineCase {
  const char* line;
  std::int32_t tossed, netmail, extracted, duplicates;
  std::int32_t fido, net, area;  // slots 1 to 3
  const char* console;           // what the console shows
};

TEST(ScanLog, LinesInsideASession) {
  const SessionLineCase cases[] = {
      {"#  12 ECHO msgs tossed into area FIDO", 12, 0, 0, 0, 12, 0, 0, ""},
      {"# 5 NETMAIL msgs TOSSED to area NET", 5, 1, 0, 0, 0, 5, 0, ""},
      {"# 1x ECHO msgs TOSSED to area FIDO", 0, 0, 0, 0, 0, 0, 0, "ERROR!1x\r\n"},
      {"Msg 17 DUPLICATE", 0, 0, 0, 17, 0, 0, 0, ""},
      {"msg 17 duplicate in area FIDO", 0, 0, 0, 17, 0, 0, 0, ""},
      {"Msg 17 duplicates", 0, 0, 0, 0, 0, 0, 0, ""},
      {"Msg 1x DUPLICATE", 0, 0, 0, 0, 0, 0, 0, "ERROR!1x\r\n"},
      {"Msg 2147483648 DUPLICATE", 0, 0, 0, 0, 0, 0, 0, "ERROR!2147483648\r\n"},
      {"# 3 ECHO msgs EXTRACTED", 0, 0, 3, 0, 0, 0, 0, ""},
      {"# 3 ECHO msgs extracted from area FIDO", 0, 0, 3, 0, 0, 0, 0, ""},
      {"# 3z ECHO msgs EXTRACTED", 0, 0, 0, 0, 0, 0, 0, "ERROR!3z\r\n"},
      {"# 3 ECHO msgs", 0, 0, 0, 0, 0, 0, 0, ""},
      {"# 3 NETMAIL", 0, 1, 0, 0, 0, 0, 0, ""},
      {"# 3 netmail msgs", 0, 1, 0, 0, 0, 0, 0, ""},
      // A netmail line counts as netmail whatever its count says; its kind counts as well.
      {"# x NETMAIL msgs", 0, 1, 0, 0, 0, 0, 0, ""},
      {"# 3 NETMAIL x TOSSED y z AREA", 3, 1, 0, 0, 0, 0, 3, ""},
      {"# 3 ECHO msgs MOVED into area FIDO", 0, 0, 0, 0, 0, 0, 0, ""},
      {"# -4 ECHO msgs TOSSED into area FIDO", -4, 0, 0, 0, -4, 0, 0, ""},
      {"# $10 ECHO msgs TOSSED into area FIDO", 16, 0, 0, 0, 16, 0, 0, ""},
      {"# 2 ECHO msgs TOSSED into area fido", 2, 0, 0, 0, 0, 0, 0, ""},
      // The tag is word 8 exactly; more words after it do not matter.
      {"# 2 ECHO msgs TOSSED into area FIDO (new)", 2, 0, 0, 0, 2, 0, 0, ""},
      {"# 2 ECHO msgs TOSSED area FIDO", 2, 0, 0, 0, 0, 0, 0, ""},
      // Fewer than eight words: the session still counts it, no area does.
      {"# 4 ECHO msgs TOSSED", 4, 0, 0, 0, 0, 0, 0, ""},
      // The "#" must be the first character.
      {" # 5 ECHO msgs TOSSED into area FIDO", 0, 0, 0, 0, 0, 0, 0, ""},
      {"#5 ECHO msgs x TOSSED into area FIDO", 0, 0, 0, 0, 0, 0, 0, "ERROR!ECHO\r\n"},
      // A tab is part of a word: the kind here is "msgs\tTOSSED".
      {"# 5 ECHO msgs\tTOSSED into area FIDO", 0, 0, 0, 0, 0, 0, 0, ""},
      // One line counted twice, and a malformed count reported twice.
      {"# 6 DUPLICATE msgs TOSSED into area FIDO", 6, 0, 0, 6, 6, 0, 0, ""},
      {"# 6x DUPLICATE msgs TOSSED into area FIDO", 0, 0, 0, 0, 0, 0, 0, "ERROR!6x\r\nERROR!6x\r\n"},
      {"# 6 NETMAIL DUPLICATE TOSSED into area FIDO", 6, 1, 0, 0, 6, 0, 0, ""},
      {"Unpacking 0312.PKT from 1:2/3", 0, 0, 0, 0, 0, 0, 0, ""},
      {"", 0, 0, 0, 0, 0, 0, 0, ""},
  };
  for (const SessionLineCase& c : cases) {
    const ScanOutcome r = Scan(DosLines({"START TIME 10:00 03/12/1991", c.line, "STOP TIME 10:05 03/12/1991"}));
    EXPECT_EQ(r.totals.sessions, 1) << c.line;
    EXPECT_EQ(r.totals.tossed, c.tossed) << c.line;
    EXPECT_EQ(r.totals.netmail, c.netmail) << c.line;
    EXPECT_EQ(r.totals.extracted, c.extracted) << c.line;
    EXPECT_EQ(r.totals.duplicates, c.duplicates) << c.line;
    EXPECT_EQ(r.areas[0], c.fido) << c.line;
    EXPECT_EQ(r.areas[1], c.net) << c.line;
    EXPECT_EQ(r.areas[2], c.area) << c.line;
    EXPECT_EQ(r.console, c.console) << c.line;
    // An empty tag reaches no slot, the unfilled ones included.
    EXPECT_EQ(r.areas[5], 0) << c.line;
    EXPECT_EQ(r.areas[99], 0) << c.line;
  }
}

struct LogCase {
  const char* what;
  std::string log;
  std::int32_t sessions, tossed;
  const char* first_date;
  const char* last_date;
  const char* console = "";
};

const char* const kToss = "# 5 ECHO msgs TOSSED into area FIDO";

TEST(ScanLog, Sessions) {
  const LogCase cases[] = {
      {"empty log", "", 0, 0, "", ""},
      {"no session", DosLines({"Sorrel! log opened", kToss, "Msg 3 DUPLICATE"}), 0, 0, "", ""},
      {"one session", DosLines({"START TIME 10:00 03/12/1991", kToss, "STOP TIME 10:05 03/12/1991"}), 1, 5,
       "03/12/1991", "03/12/1991"},
      {"key in small letters", DosLines({"start time 10:00 03/12/1991", kToss, "stop time 10:05"}), 1, 5,
       "03/12/1991", "03/12/1991"},
      {"a leading blank: no START TIME line", DosLines({" START TIME 10:00 03/12/1991", kToss}), 0, 0, "", ""},
      {"only ten characters compared", DosLines({"START TIMES x y z", kToss}), 1, 5, "y", "y"},
      {"date word missing", DosLines({"START TIME", kToss}), 1, 5, "", ""},
      // "STOP TIME" alone does not end the session, so the next line still counts.
      {"nine-character STOP TIME", DosLines({"START TIME 10:00 03/12/1991", "STOP TIME", kToss}), 1, 5,
       "03/12/1991", "03/12/1991"},
      {"STOP TIME and one blank", DosLines({"START TIME 10:00 03/12/1991", "STOP TIME ", kToss}), 1, 0,
       "03/12/1991", "03/12/1991"},
      {"STOP TIMED ends nothing", DosLines({"START TIME 10:00 03/12/1991", "STOP TIMED 10:05", kToss}), 1, 5,
       "03/12/1991", "03/12/1991"},
      {"session runs to the end of the file", DosLines({"START TIME 10:00 03/12/1991", kToss, kToss}), 1, 10,
       "03/12/1991", "03/12/1991"},
      {"session ends at the last line without line end",
       "START TIME 10:00 03/12/1991\r\n# 7 ECHO msgs TOSSED into area FIDO", 1, 7, "03/12/1991", "03/12/1991"},
      {"START TIME as the very last line", "Log\r\nSTART TIME 10:00 03/12/1991", 1, 0, "03/12/1991",
       "03/12/1991"},
      {"lines before and between sessions count nothing",
       DosLines({kToss, "START TIME 10:00 03/01/1991", kToss, "STOP TIME 10:05 03/01/1991", kToss,
                 "Msg 3 DUPLICATE", "START TIME 09:00 03/15/1991", kToss, "STOP TIME 09:05 03/15/1991", kToss}),
       2, 10, "03/01/1991", "03/15/1991"},
      {"START TIME inside a session opens nothing",
       DosLines({"START TIME 10:00 03/01/1991", "START TIME 11:00 03/02/1991", kToss, "STOP TIME 12:00"}), 1, 5,
       "03/01/1991", "03/01/1991"},
      {"three sessions: the last one's date",
       DosLines({"START TIME 1 03/01/1991", "STOP TIME 2", "START TIME 1 02/01/1991", "STOP TIME 2",
                 "START TIME 1 03/09/1991", "STOP TIME 2"}),
       3, 0, "03/01/1991", "03/09/1991"},
      {"START TIME right after STOP TIME",
       DosLines({"START TIME 1 03/01/1991", "STOP TIME 2", "START TIME 3 03/02/1991", kToss}), 2, 5, "03/01/1991",
       "03/02/1991"},
      // The STOP TIME line is read as a session line before it ends the session; the START
      // TIME line that opens a session is not.
      {"STOP TIME line is a session line",
       DosLines({"START TIME DUPLICATE 03/01/1991", "STOP TIME DUPLICATE"}), 1, 0, "03/01/1991", "03/01/1991",
       "ERROR!TIME\r\n"},
      // Only CR ends a line: with LF line ends and a CR anywhere the log is one line to the CR.
      {"LF line ends and a CR", "START TIME 10:00 03/12/1991\n# 5 ECHO msgs TOSSED into area FIDO\n\r", 1, 0,
       "03/12/1991\n#", "03/12/1991\n#"},
      // A log with no CR at all (a copy made with LF line ends) ends its lines at LF.
      {"LF line ends only", "START TIME 10:00 03/12/1991\n# 5 ECHO msgs TOSSED into area FIDO\n", 1, 5,
       "03/12/1991", "03/12/1991"},
      {"LF line ends only, and a CR after the code 26",
       "START TIME 10:00 03/12/1991\n# 5 ECHO msgs TOSSED into area FIDO\n\x1a\r\n", 1, 5, "03/12/1991",
       "03/12/1991"},
      {"code 26 ends the log", DosLines({"START TIME 10:00 03/12/1991", kToss}) + "\x1a" + DosLines({kToss}), 1,
       5, "03/12/1991", "03/12/1991"},
      // The rest of a line cut at 255 characters does not make a line: no STOP TIME here.
      {"cut-off rest is no line",
       DosLines({"START TIME 10:00 03/12/1991", std::string(255, 'x') + "STOP TIME 10:05", kToss}), 1, 5,
       "03/12/1991", "03/12/1991"},
  };
  for (const LogCase& c : cases) {
    const ScanOutcome r = Scan(c.log);
    EXPECT_EQ(r.totals.sessions, c.sessions) << c.what;
    EXPECT_EQ(r.totals.tossed, c.tossed) << c.what;
    EXPECT_EQ(r.totals.first_date.view(), c.first_date) << c.what;
    EXPECT_EQ(r.totals.last_date.view(), c.last_date) << c.what;
    EXPECT_EQ(r.console, c.console) << c.what;
    EXPECT_TRUE(r.log_at_end) << c.what;
  }
}

TEST(ScanLog, SessionCountsJoinTheTotalsAtTheClose) {
  const ScanOutcome r = Scan(DosLines({
      "START TIME 10:00 03/01/1991",
      "# 10 ECHO msgs TOSSED into area FIDO",
      "# 2 ECHO msgs EXTRACTED from area FIDO",
      "Msg 1 DUPLICATE",
      "# 1 NETMAIL msgs TOSSED into area NET",
      "STOP TIME 10:05 03/01/1991",
      "START TIME 11:00 03/01/1991",
      "# 20 ECHO msgs TOSSED into area FIDO",
      "# 4 ECHO msgs EXTRACTED from area FIDO",
      "Msg 3 DUPLICATE",
  }));
  EXPECT_EQ(r.totals.sessions, 2);
  EXPECT_EQ(r.totals.tossed, 31);
  EXPECT_EQ(r.totals.extracted, 6);
  EXPECT_EQ(r.totals.duplicates, 4);
  EXPECT_EQ(r.totals.netmail, 1);
  EXPECT_EQ(r.areas[0], 30);
  EXPECT_EQ(r.areas[1], 1);
}

TEST(ScanLog, CountsWrapAroundIn32Bits) {
  const ScanOutcome r = Scan(DosLines({
      "START TIME 10:00 03/01/1991",
      "# 2147483647 ECHO msgs TOSSED into area FIDO",
      "# 1 ECHO msgs TOSSED into area FIDO",
      "Msg -2147483647 DUPLICATE",
      "Msg -2 DUPLICATE",
      "STOP TIME 10:05 03/01/1991",
      "START TIME 11:00 03/01/1991",
      "# 2147483647 ECHO msgs EXTRACTED",
      "STOP TIME 11:05 03/01/1991",
      "START TIME 12:00 03/01/1991",
      "# 2147483647 ECHO msgs EXTRACTED",
      "STOP TIME 12:05 03/01/1991",
  }));
  EXPECT_EQ(r.totals.tossed, INT32_MIN);
  EXPECT_EQ(r.areas[0], INT32_MIN);
  EXPECT_EQ(r.totals.duplicates, INT32_MAX);
  EXPECT_EQ(r.totals.extracted, -2);  // two sessions' worth added at their closes
}

TEST(ScanLog, SinkHearsOfTheStartOnce) {
  for (const std::string& log : {std::string(), DosLines({"START TIME 10:00 03/01/1991", "# 1x a b TOSSED"})}) {
    EXPECT_EQ(Scan(log).starts, 1) << log;
  }
}

TEST(ScanLog, SinkHearsOfEveryBlockOfALongLog) {
  // Three and a half blocks of short lines, some running across a block's end: the sink hears
  // of each of the three blocks read after the first.
  std::string bytes;
  while (bytes.size() < TextFileReader::kBlockSize * 7 / 2) bytes += "no session line\r\n";
  EXPECT_EQ(testing::ScanFile(bytes).blocks, 3);
  // In chunks, of every chunk the calling thread takes in, from that thread only.
  const ScanOutcome chunked = testing::ScanBytes(bytes, testing::Chunked(4, 64 * 1024), 4096);
  EXPECT_GE(chunked.blocks, static_cast<int>(bytes.size() / (64 * 1024)));
  EXPECT_FALSE(chunked.other_thread);
}

}  // namespace
}  // namespace varnex
