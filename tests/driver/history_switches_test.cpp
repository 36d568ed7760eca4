// The history's switches run as a sysop runs them: the built program in a board directory of
// its own, without a terminal.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board_fixture.h"
#include "common/scratch_dir.h"

namespace varnex::testing {
namespace {

const std::string kAreas = DosLines({
    "Areas of the test board",
    "C:\\MSGS\\FIDO FIDO",
    "P NET 1:2/3",
});

const std::string kLog = DosLines({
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

// The names in the board directory with each one's bytes.
std::map<std::string, std::string> Contents(const Board& board) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(board.dir())) {
    const std::string name = entry.path().filename().string();
    files[name] = entry.is_regular_file() ? board.Read(name) : "<not a file>";
  }
  return files;
}

TEST(HistorySwitches, APeriodWithoutAGoodNumberIsAUsageErrorBeforeAnythingIsCounted) {
  Board board;
  board.Write("AREAS.BBS", kAreas);
  board.Write("SR.LOG", kLog);
  const auto before = Contents(board);
  struct Case {
    std::vector<std::string> arguments;
    std::string named;  // the argument the report names, as typed
  };
  const Case cases[] = {
      {{"/L"}, "/L"},
      {{"/L0"}, "/L0"},
      {{"/L3661"}, "/L3661"},
      {{"/Lx"}, "/Lx"},
      {{"/L7x"}, "/L7x"},
      {{"/l-7"}, "/l-7"},
      {{"/L99999999999999999999"}, "/L99999999999999999999"},
      // After "/B" an unrecognised argument is ignored; a bad period is not.
      {{"/B", "/J", "/l0"}, "/l0"},
      {{"/L7", "/Lweek", "/L0"}, "/Lweek"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const RunResult run = board.Run(c.arguments);
    EXPECT_EQ(run.exit_code, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "VARNEX: \"" + c.named + "\": /L takes a number of days from 1 to 3660 (/L7: the last 7 days)\n");
    // Nothing counted, nothing written: the directory holds what it held, VARNEX.EXE included.
    EXPECT_EQ(Contents(board), before);
  }
  // The help word ends the reading before a bad period after it is reached.
  const RunResult help = board.Run({"/?", "/L0"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("Command-line parameters : "), std::string::npos);
  EXPECT_EQ(board.RunCount(), 2);
}

TEST(HistorySwitches, HelpScreenNamesThem) {
  Board board;
  const RunResult run = board.Run({"/?"});
  ASSERT_EQ(run.exit_code, 0);
  // The lines before them as they were, then the three.
  const std::string lines =
      "/D    - Display output file with configured @COLOR@ screen viewer\n"
      "        after execution (disabled if used with /B option)\n"
      "/R    - Read the log together with its rotated predecessors\n"
      "/Ln   - Report only the last n days (n from 1 to 3660)\n"
      "/J    - Also write the figures as JSON (output file name, .JSON)\n";
  EXPECT_NE(run.out.find(lines), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("/INIT - Configuration\n/?    - This help screen\n"), std::string::npos);
}

TEST(HistorySwitches, JsonBesideTheDisplayFile) {
  Board plain, with_json;
  for (const Board* board : {&plain, &with_json}) {
    board->Write("AREAS.BBS", kAreas);
    board->Write("SR.LOG", kLog);
  }
  const RunResult reference = plain.Run({"/B"});
  ASSERT_EQ(reference.exit_code, 0) << reference.err;
  const RunResult run = with_json.Run({"/b", "/j"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(plain.Exists("VARNEX.JSON"));
  // The same figures as the display file of the same run: the run's pages as without "/J",
  // then the history pages.
  const std::string display = with_json.Read("VARNEX.BBS");
  const std::string plain_display = plain.Read("VARNEX.BBS");
  EXPECT_EQ(display.substr(0, plain_display.size()), plain_display);
  EXPECT_NE(display.find(" Traffic per Day ", plain_display.size()), std::string::npos);
  EXPECT_NE(display.find(" Quiet Areas ", plain_display.size()), std::string::npos);
  const nlohmann::json doc = nlohmann::json::parse(with_json.Read("VARNEX.JSON"));
  EXPECT_EQ(doc["format"], 1);
  EXPECT_EQ(doc["board"], nlohmann::json::parse(R"({"name": "OAKDALE BBS", "phone": "1-555-010-0199"})"));
  EXPECT_EQ(doc["processor"], "Sorrel");
  ASSERT_TRUE(doc["logs"].is_array());
  ASSERT_FALSE(doc["logs"].empty());
  // The configured "sr.log" found as SR.LOG in the board directory.
  EXPECT_EQ(doc["logs"].back(), with_json.path("SR.LOG"));
  EXPECT_EQ(doc["totals"], nlohmann::json::parse(R"({"sessions": 2, "processed": 21, "netmail": 1,
      "extracted": 2, "duplicates": 3, "duplicate_percent": 14.29, "areas_defined": 2, "runs": 2})"));
  const nlohmann::json& areas = doc["areas"];
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0]["tag"], "FIDO");
  EXPECT_EQ(areas[0]["messages"], 16);
  EXPECT_EQ(areas[0]["passthrough"], false);
  EXPECT_EQ(areas[1]["tag"], "NET");
  EXPECT_EQ(areas[1]["messages"], 5);
  EXPECT_EQ(areas[1]["passthrough"], true);
  EXPECT_EQ(areas[1]["defined"], true);

  // "/R" and a period are taken with it.
  const RunResult all = with_json.Run({"/B", "/R", "/L3660", "/J"});
  EXPECT_EQ(all.exit_code, 0) << all.err;
  EXPECT_EQ(nlohmann::json::parse(with_json.Read("VARNEX.JSON"))["totals"]["runs"], 3);
}

TEST(HistorySwitches, JsonThatCannotBeWrittenFailsTheRun) {
  Board board;
  board.Write("AREAS.BBS", kAreas);
  board.Write("SR.LOG", kLog);
  ASSERT_EQ(::mkdir(board.path("VARNEX.JSON").c_str(), 0755), 0);
  const RunResult run = board.Run({"/B", "/J"});
  EXPECT_EQ(run.exit_code, 21);  // EISDIR
  EXPECT_NE(run.err.find("VARNEX.JSON"), std::string::npos) << run.err;
  EXPECT_TRUE(std::filesystem::is_directory(board.path("VARNEX.JSON")));
  EXPECT_TRUE(std::filesystem::is_empty(board.path("VARNEX.JSON")));
  // The display file was complete before the JSON file was begun; no temporary is left.
  EXPECT_TRUE(board.Exists("VARNEX.BBS"));
  for (const auto& [name, bytes] : Contents(board)) EXPECT_EQ(name.find(".new-"), std::string::npos) << name;
}

}  // namespace
}  // namespace varnex::testing

namespace varnex {
namespace {

using testing::Board;
using testing::RunResult;

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The number in front of a summary line's wording in the display file ("@1E@   4064@1F@   -
// messages processed by Sorrel!").
long SummaryNumber(const std::string& display, const std::string& wording) {
  const std::size_t at = display.find(wording);
  if (at == std::string::npos) return -1;
  const std::size_t start = display.rfind("@1E@", at);
  return std::strtol(display.c_str() + start + 4, nullptr, 10);
}

// The sample board's history: the JSON's totals are the summary's, its days add up to them,
// and its areas' messages are the listing's.
TEST(HistorySwitches, JsonAgreesWithTheSummaryAndItsDaysAndAreasAddUp) {
  Board board;
  board.Write("AREAS.BBS", FileText(std::filesystem::path(VARNEX_EXAMPLES) / "AREAS.BBS"));
  board.Write("SR.LOG", FileText(std::filesystem::path(VARNEX_EXAMPLES) / "SR.LOG"));
  const RunResult run = board.Run({"/B", "/R", "/J"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string display = board.Read("VARNEX.BBS");
  const nlohmann::json doc = nlohmann::json::parse(board.Read("VARNEX.JSON"));
  const nlohmann::json& totals = doc["totals"];
  EXPECT_EQ(totals["processed"], SummaryNumber(display, "messages processed by Sorrel!"));
  EXPECT_EQ(totals["netmail"], SummaryNumber(display, "Netmail messages tossed into Kestrel!"));
  EXPECT_EQ(totals["extracted"], SummaryNumber(display, "messages extracted from your Kestrel!"));
  EXPECT_EQ(totals["duplicates"], SummaryNumber(display, "duplicate messages nuked by Sorrel!"));
  EXPECT_EQ(totals["sessions"], SummaryNumber(display, "number of Sorrel! sessions recorded"));
  long sessions = 0, messages = 0, duplicates = 0;
  for (const nlohmann::json& day : doc["days"]) {
    sessions += day["sessions"].get<long>();
    messages += day["messages"].get<long>();
    duplicates += day["duplicates"].get<long>();
  }
  // Every session of the sample log is dated and every figure line lies in a session.
  EXPECT_EQ(sessions, totals["sessions"].get<long>());
  EXPECT_EQ(messages, totals["processed"].get<long>());
  EXPECT_EQ(duplicates, totals["duplicates"].get<long>());
  EXPECT_EQ(doc["period"]["first"], doc["days"].front()["date"]);
  EXPECT_EQ(doc["period"]["last"], doc["days"].back()["date"]);
  long area_messages = 0;
  for (const nlohmann::json& area : doc["areas"]) {
    area_messages += area["messages"].get<long>();
    // An area with messages stands in the listing with its count.
    if (area["messages"].get<long>() > 0) {
      char entry[64];
      std::snprintf(entry, sizeof entry, "%7ld - @1F@%s", area["messages"].get<long>(),
                    area["tag"].get<std::string>().c_str());
      EXPECT_TRUE(display.find(entry) != std::string::npos || area["passthrough"].get<bool>()) << entry;
    }
  }
  // (Sorrel's areas need not add up to the messages processed: a tag also counts for a slot
  // whose tag without its first character it is, MODEM for XMODEM.)
  EXPECT_GT(area_messages, 0);
}

}  // namespace
}  // namespace varnex
