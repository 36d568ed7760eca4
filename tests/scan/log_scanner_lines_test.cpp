// The scan reads its lines a block at a time and tests words in loads of fixed size: these
// tests hold it to the plain reading of every line, with capitals from codes of 128 and up,
// words at the edges of the line and of the 255-character cut, counts in all their forms,
// and logs that run over several blocks.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/global_state.h"
#include "scan_fixture.h"

namespace varnex {
namespace {

using testing::DosLines;
using testing::Scan;
using Result = testing::ScanOutcome;

std::string InSession(std::string_view line) {
  return DosLines({"START TIME 10:00 03/12/1991", line, "STOP TIME 10:05 03/12/1991"});
}

struct LineCase {
  const char* what;
  std::string line;
  std::int32_t tossed, netmail, extracted, duplicates, fido;
};

void ExpectCounts(const LineCase& c, const Result& r) {
  EXPECT_EQ(r.totals.sessions, 1) << c.what;
  EXPECT_EQ(r.totals.tossed, c.tossed) << c.what;
  EXPECT_EQ(r.totals.netmail, c.netmail) << c.what;
  EXPECT_EQ(r.totals.extracted, c.extracted) << c.what;
  EXPECT_EQ(r.totals.duplicates, c.duplicates) << c.what;
  EXPECT_EQ(r.areas[0], c.fido) << c.what;
}

// The built-in capitals turn é (130) into E, â (131) into A, ô (147) into O; É (144) and box
// characters stay as they are.
TEST(ScanLogLines, KeywordsInCapitalsOfHighCodes) {
  InitCapitals();
  const LineCase cases[] = {
      {"TOSSED with é", "# 4 ECHO msgs TOSS\x82" "D into area FIDO", 4, 0, 0, 0, 4},
      {"TOSSED with É", "# 4 ECHO msgs TOSS\x90" "D into area FIDO", 0, 0, 0, 0, 0},
      {"DUPLICATE with é", "Msg 3 DUPLICAT\x82", 0, 0, 0, 3, 0},
      {"DUPLICATE with a box character", "Msg 3 DUPLICAT\xC9", 0, 0, 0, 0, 0},
      {"NETMAIL with é and â", "# 1 N\x82TM\x83IL msgs", 0, 1, 0, 0, 0},
      {"EXTRACTED with é", "# 2 ECHO msgs \x82XTRACTED", 0, 0, 2, 0, 0},
      {"the tag keeps its codes", "# 2 ECHO msgs TOSSED into area FID\x93", 2, 0, 0, 0, 0},
  };
  for (const LineCase& c : cases) ExpectCounts(c, Scan(InSession(c.line)));

  const std::string toss = "# 5 ECHO msgs TOSSED into area FIDO";
  // START TIME with â, STOP TIME with ô: the second toss falls after the session.
  Result r = Scan(DosLines({"ST\x83RT TIME 10:00 03/12/1991", toss, "ST\x93P TIME 10:05", toss}));
  EXPECT_EQ(r.totals.sessions, 1);
  EXPECT_EQ(r.totals.tossed, 5);
  EXPECT_EQ(r.totals.first_date.view(), "03/12/1991");
}

// A replaced mapping that turns codes 0xC0 and up into letters: 0xD2 is then S, the first
// character of both session keys.
unsigned char LettersFromC0(unsigned char code) {
  return code >= 0xC0 ? static_cast<unsigned char>('A' + (code - 0xC0) % 26) : code;
}

TEST(ScanLogLines, KeysInCapitalsOfAReplacedMapping) {
  const std::string toss = "# 5 ECHO msgs TOSSED into area FIDO";
  const std::string log = DosLines({"\xD2TART TIME 10:00 03/12/1991", toss, "\xD2TOP TIME 10:05", toss});
  Result replaced;
  {
    const testing::CapitalsMappingScope replaced_mapping(LettersFromC0);
    replaced = Scan(log);
  }
  EXPECT_EQ(replaced.totals.sessions, 1);
  EXPECT_EQ(replaced.totals.tossed, 5);
  // With the built-in table 0xD2 is a box character: no session at all.
  const Result built_in = Scan(log);
  EXPECT_EQ(built_in.totals.sessions, 0);
  EXPECT_EQ(built_in.totals.tossed, 0);
}

TEST(ScanLogLines, WordsAtTheEdges) {
  InitCapitals();
  const std::string toss = "# 3 ECHO msgs TOSSED into area";  // 30 characters
  const LineCase cases[] = {
      {"tag ending at character 63", toss + std::string(29, ' ') + "FIDO", 3, 0, 0, 0, 3},
      {"tag ending at character 64", toss + std::string(30, ' ') + "FIDO", 3, 0, 0, 0, 3},
      {"tag ending at character 65", toss + std::string(31, ' ') + "FIDO", 3, 0, 0, 0, 3},
      {"tag across character 64", toss + std::string(28, ' ') + "FIDO", 3, 0, 0, 0, 3},
      {"tag running past the cut at 255", toss + std::string(221, ' ') + "FIDOXYZ", 3, 0, 0, 0, 3},
      {"tag cut to nothing that matches", toss + std::string(222, ' ') + "FIDOXYZ", 3, 0, 0, 0, 0},
      {"tag past the cut: none", toss + std::string(230, ' ') + "FIDO", 3, 0, 0, 0, 0},
      {"DUPLICATE ending at character 63", "Msg 7" + std::string(49, ' ') + "DUPLICATE", 0, 0, 0, 7, 0},
      {"DUPLICATE ending at character 64", "Msg 7" + std::string(50, ' ') + "DUPLICATE", 0, 0, 0, 7, 0},
      {"DUPLICATE ending at character 65", "Msg 7" + std::string(51, ' ') + "DUPLICATE", 0, 0, 0, 7, 0},
      {"DUPLICATE cut at 255", "Msg 7" + std::string(242, ' ') + "DUPLICATE", 0, 0, 0, 0, 0},
      {"kind at the far end of a long line", "# 8" + std::string(100, ' ') + "a b TOSSED c d FIDO", 8, 0, 0, 0, 8},
      {"blanks in front", "   Msg 7 DUPLICATE", 0, 0, 0, 7, 0},
      {"a tab joins words", "Msg 7\tDUPLICATE", 0, 0, 0, 0, 0},
      {"a tab ends no word", "Msg 7 DUPLICATE\t", 0, 0, 0, 0, 0},
      {"a tab in the tag", "# 3 ECHO msgs TOSSED into area FIDO\t", 3, 0, 0, 0, 0},
      {"two words only", "# 3", 0, 0, 0, 0, 0},
      {"a lone LF is a character", "# 3 ECHO msgs TOSSED into area FIDO\n", 3, 0, 0, 0, 0},
  };
  for (const LineCase& c : cases) ExpectCounts(c, Scan(InSession(c.line)));

  // A code 26 in the middle of a line ends the log there: the line is cut, the session closes.
  const Result r = Scan("START TIME 10:00 03/12/1991\r\n# 5 ECHO msgs TOSSED into area FI\x1A" "DO\r\n");
  EXPECT_EQ(r.totals.sessions, 1);
  EXPECT_EQ(r.totals.tossed, 5);
  EXPECT_EQ(r.areas[0], 0);
}

TEST(ScanLogLines, CountsAsParseLongReadsThem) {
  InitCapitals();
  const struct {
    const char* count;
    std::int32_t value;  // what tossed and FIDO get
    const char* console;
  } cases[] = {
      {"7", 7, ""},
      {"0", 0, ""},
      {"0001", 1, ""},
      {"9999", 9999, ""},
      {"10000", 10000, ""},
      {"12345678", 12345678, ""},
      {"000000012", 12, ""},
      {"-12", -12, ""},
      {"$FF", 255, ""},
      {"1:", 0, "ERROR!1:\r\n"},
      {"/5", 0, "ERROR!/5\r\n"},
      {"1234567:", 0, "ERROR!1234567:\r\n"},
  };
  for (const auto& c : cases) {
    const Result r = Scan(InSession(std::string("# ") + c.count + " ECHO msgs TOSSED into area FIDO"));
    EXPECT_EQ(r.totals.tossed, c.value) << c.count;
    EXPECT_EQ(r.areas[0], c.value) << c.count;
    EXPECT_EQ(r.console, c.console) << c.count;
  }
}

// Random logs from the words that matter, in all spellings, with runs of blanks, tabs, long
// lines, lines without LF and logs of several blocks: the same results as the plain reading.
TEST(ScanLogLines, SameResultsAsThePlainReading) {
  InitCapitals();
  std::mt19937 random(1234);
  for (int round = 0; round < 40; ++round) {
    const int lines = round < 36 ? 300 : 12000;  // the last ones run over several blocks
    const std::string log = testing::RandomLog(random, lines, round % 2 == 1);
    const std::string differences = testing::Differences(testing::PlainScan(log), testing::ScanFile(log));
    ASSERT_EQ(differences, "") << "round " << round;
  }
}

}  // namespace
}  // namespace varnex
