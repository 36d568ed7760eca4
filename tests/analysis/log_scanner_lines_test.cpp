// The scan reads its lines a block at a time and tests words in loads of fixed size: these
// tests hold it to the plain reading of every line, with capitals from codes of 128 and up,
// words at the edges of the line and of the 255-character cut, counts in all their forms,
// and logs that run over several blocks.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/log_scanner.h"
#include "analysis/wrap_add.h"
#include "board_files.h"
#include "common/recording_scan_sink.h"
#include "files/text_file.h"
#include "text/char_set.h"
#include "text/text.h"

namespace varnex {
namespace {

using testing::DosLines;
using testing::ScratchDir;

const std::string kMark(1, PASSTHROUGH_MARK);

struct Result {
  RunTotals totals;
  SessionCounters session;
  std::vector<std::int32_t> areas;  // slots 1 to 100
  std::string console;
};

// Slot 1 FIDO, slot 2 NET (passthrough), slot 3 AREA, slot 4 MODEM, slot 5 XMODEM.
const std::vector<std::string>& Tags() {
  static const std::vector<std::string> tags = {"FIDO", kMark + "NET", "AREA", "MODEM", "XMODEM"};
  return tags;
}

Result Scan(std::string_view log_bytes) {
  ScratchDir dir;
  const std::string name = dir.Write("SR.LOG", log_bytes);
  testing::RecordingScanSink sink;
  AreaTable areas;
  areas.Clear();
  for (std::size_t i = 0; i < Tags().size(); ++i) areas.SetTag(static_cast<int>(i + 1), Tags()[i]);
  Result r;
  ClearCounters(r.totals, r.session);
  TextFileReader log(name);
  ScanLog(log, r.totals, r.session, areas, sink);
  for (int i = 1; i <= AreaTable::kSlots; ++i) r.areas.push_back(areas.slot(i).tossed);
  r.console = sink.text;
  return r;
}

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
  SetCapitalsMapping(LettersFromC0);
  const Result replaced = Scan(log);
  InitCapitals();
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
      {"tag ending at character 64", toss + std::string(30, ' ') + "FIDO", 3, 0, 0, 0, 3},
      {"tag ending at character 65", toss + std::string(31, ' ') + "FIDO", 3, 0, 0, 0, 3},
      {"tag across character 64", toss + std::string(28, ' ') + "FIDO", 3, 0, 0, 0, 3},
      {"tag running past the cut at 255", toss + std::string(221, ' ') + "FIDOXYZ", 3, 0, 0, 0, 3},
      {"tag cut to nothing that matches", toss + std::string(222, ' ') + "FIDOXYZ", 3, 0, 0, 0, 0},
      {"tag past the cut: none", toss + std::string(230, ' ') + "FIDO", 3, 0, 0, 0, 0},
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

// The scan as the plain reading of each line: ReadLine and AtEnd, WordAt, UpperCase and
// ParseLong, and the two tags tests slot by slot.
Result PlainScan(std::string_view log_bytes) {
  ScratchDir dir;
  TextFileReader log(dir.Write("SR.LOG", log_bytes));
  Result m;
  m.areas.assign(AreaTable::kSlots, 0);
  const auto key = [](std::string_view line) { return UpperCase(line.substr(0, 10)); };
  const auto word = [](int n, std::string_view line) {
    return std::string(WordAt(static_cast<std::uint8_t>(n), line, BlankOnly()));
  };
  const auto count = [&](const std::string& text, std::int32_t& value) {
    if (ParseLong(text, value)) return true;
    m.console += "ERROR!" + text + "\r\n";
    return false;
  };
  do {
    std::string line(log.ReadLine());
    if (key(line) != "START TIME") continue;
    m.totals.sessions = WrapAdd(m.totals.sessions, 1);
    m.totals.last_date = word(4, line);
    if (m.totals.sessions == 1) m.totals.first_date = word(4, line);
    m.session = SessionCounters{};
    bool stop = false;
    do {
      line = std::string(log.ReadLine());
      std::int32_t c = 0;
      if (UpperCase(word(3, line)) == "DUPLICATE" && count(word(2, line), c))
        m.session.duplicates = WrapAdd(m.session.duplicates, c);
      if (!line.empty() && line[0] == '#') {
        if (UpperCase(word(3, line)) == "NETMAIL") m.totals.netmail = WrapAdd(m.totals.netmail, 1);
        const std::string kind = UpperCase(word(5, line));
        if (kind == "EXTRACTED" && count(word(2, line), c)) m.session.extracted = WrapAdd(m.session.extracted, c);
        if (kind == "TOSSED" && count(word(2, line), c)) {
          m.session.tossed = WrapAdd(m.session.tossed, c);
          const std::string tag = word(8, line);
          for (std::size_t i = 0; i < Tags().size() && !tag.empty(); ++i) {
            const std::string_view slot = Tags()[i];
            if (slot == tag) m.areas[i] = WrapAdd(m.areas[i], c);
            if (slot.substr(1) == tag) m.areas[i] = WrapAdd(m.areas[i], c);
          }
        }
      }
      stop = key(line) == "STOP TIME ";
    } while (!log.AtEnd() && !stop);
    m.totals.tossed = WrapAdd(m.totals.tossed, m.session.tossed);
    m.totals.extracted = WrapAdd(m.totals.extracted, m.session.extracted);
    m.totals.duplicates = WrapAdd(m.totals.duplicates, m.session.duplicates);
  } while (!log.AtEnd());
  return m;
}

// Random logs from the words that matter, in all spellings, with runs of blanks, tabs, long
// lines, lines without LF and logs of several blocks: the same results as the plain reading.
TEST(ScanLogLines, SameResultsAsThePlainReading) {
  InitCapitals();
  const std::vector<std::string> counts = {"5", "12", "0", "-3", "$1F", "1x", "0007", "123456789", "99999999",
                                           "1:", "2147483648", "a\tb"};
  const std::vector<std::string> thirds = {"ECHO", "NETMAIL", "netmail", "N\x82TMAIL", "NETMAILS", "DUPLICATE",
                                           "duplicat\x82", "DUPLICATES"};
  const std::vector<std::string> kinds = {"TOSSED", "tossed", "TOSS\x82" "D", "TOSSE", "EXTRACTED",
                                          "extracted", "MOVED", "TOSSED\t"};
  const std::vector<std::string> tags = {"FIDO", "NET", "AREA", "MODEM", "ODEM", "fido", "\x7FNET", "XMODEM",
                                         "FIDO_NET", ""};
  const std::vector<std::string> others = {"Msg", "msgs", "into", "area", "START", "TIME", "10:00", "#", "x"};
  const std::vector<std::string> keys = {"START TIME 10:00 03/12/1991", "start time 09:00 04/01/1992",
                                         "STOP TIME 10:05", "stop time ", "STOP TIME", "START TIMES x y z",
                                         " START TIME 1 2 3", "ST\x83RT TIME 1 03/02/1993"};
  std::mt19937 random(1234);
  const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  for (int round = 0; round < 40; ++round) {
    const int lines = round < 36 ? 300 : 12000;  // the last ones run over several blocks
    std::string log;
    for (int n = 0; n < lines; ++n) {
      // The words of a duplicate line, a "#" line or any line, with a word left out or put in
      // now and then, so that the words that count move about.
      std::vector<std::string> words;
      const unsigned form = random() % 8;
      if (form == 0) {
        log += pick(keys);
      } else {
        if (form <= 3) words = {"#", pick(counts), pick(thirds), "msgs", pick(kinds), "into", "area", pick(tags)};
        else if (form == 4) words = {"Msg", pick(counts), pick(thirds), "in", "area", pick(tags)};
        else for (unsigned i = 0, k = 1 + random() % 9; i < k; ++i) words.push_back(pick(random() % 2 ? others : counts));
        if (random() % 5 == 0) words.erase(words.begin() + random() % words.size());
        if (random() % 5 == 0) words.insert(words.begin() + random() % (words.size() + 1), pick(others));
        std::string line(random() % 6 == 0 ? random() % 4 : 0, ' ');
        for (std::size_t i = 0; i < words.size(); ++i) {
          if (i > 0) line.append(1 + random() % (random() % 10 == 0 ? 70 : 2), ' ');
          line += words[i];
        }
        if (random() % 20 == 0) {  // past the cut: a long last word, or blanks
          line += ' ';
          line.append(200 + random() % 80, random() % 2 ? ' ' : 'x');
        }
        log += line;
      }
      log += random() % 10 == 0 ? "\r" : "\r\n";
    }
    const Result plain = PlainScan(log);
    const Result scan = Scan(log);
    ASSERT_EQ(scan.totals.sessions, plain.totals.sessions) << "round " << round;
    ASSERT_EQ(scan.totals.tossed, plain.totals.tossed) << "round " << round;
    ASSERT_EQ(scan.totals.netmail, plain.totals.netmail) << "round " << round;
    ASSERT_EQ(scan.totals.extracted, plain.totals.extracted) << "round " << round;
    ASSERT_EQ(scan.totals.duplicates, plain.totals.duplicates) << "round " << round;
    ASSERT_EQ(scan.totals.first_date.view(), plain.totals.first_date.view()) << "round " << round;
    ASSERT_EQ(scan.totals.last_date.view(), plain.totals.last_date.view()) << "round " << round;
    ASSERT_EQ(scan.session.tossed, plain.session.tossed) << "round " << round;
    ASSERT_EQ(scan.areas, plain.areas) << "round " << round;
    ASSERT_EQ(scan.console, plain.console) << "round " << round;
  }
}

}  // namespace
}  // namespace varnex
