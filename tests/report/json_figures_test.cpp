#include "report/json_figures.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "common/scratch_dir.h"
#include "files/io_error.h"
#include "text/dates.h"

namespace varnex {
namespace {

using namespace varnex::testing;

DayNumber Day(int month, int day, int year) {
  return CalendarToDay(static_cast<std::int16_t>(day), static_cast<std::int16_t>(month),
                       static_cast<std::int16_t>(year));
}

ConfigBlock Board(std::string_view name, std::string_view phone, std::int16_t runs) {
  ConfigBlock config = Config();
  config.BbsName.assign(name);
  config.BbsPhone.assign(phone);
  config.RunCount = runs;
  return config;
}

// An hpt board's period of two days: a tag in code page 437, a passthrough area, an area the
// list lacks.
RunFigures HptPeriod() {
  RunFigures figures;
  figures.source.processor = "hpt";
  figures.source.log_name = "hpt.log";
  figures.totals.sessions = 3;
  figures.totals.tossed = 4064;
  figures.totals.netmail = 22;
  figures.totals.extracted = 203;
  figures.totals.duplicates = 75;
  figures.areas.Clear();
  figures.areas.DefineAreas({{"CAF\x82_\xCD", false}, {"ECHO", true}});
  figures.areas.SetTossed(1, 4000);
  figures.areas.AppendArea("UNLISTED", 64);
  History history;
  history.period_days = 2;
  history.first = Day(3, 13, 1993);
  history.last = Day(3, 14, 1993);
  history.history_first = Day(1, 2, 1993);
  history.days = {{Day(3, 13, 1993), 2, 4000, 70}, {Day(3, 14, 1993), 1, 64, 5}};
  history.areas = {{70, Day(3, 14, 1993)}, {0, -1}, {5, Day(3, 13, 1993)}};
  history.area_duplicates_known = true;
  history.logs = {"/srv/bbs/hpt.log.1.gz", "/srv/bbs/hpt.log"};
  figures.history = history;
  return figures;
}

TEST(JsonFigures, TheDocumentKeyByKey) {
  const std::string text = JsonFiguresText(HptPeriod(), Board("HERON \x8E POINT", "555-0100", 7));
  // 75 of 4064 is 1.845 percent: the summary shows 1.85. The tag's codes 0x82 and 0xCD are é
  // and ═.
  EXPECT_EQ(text, R"({
  "format": 1,
  "board": {
    "name": "HERON Ä POINT",
    "phone": "555-0100"
  },
  "processor": "hpt",
  "logs": [
    "/srv/bbs/hpt.log.1.gz",
    "/srv/bbs/hpt.log"
  ],
  "period": {
    "days": 2,
    "first": "1993-03-13",
    "last": "1993-03-14"
  },
  "totals": {
    "sessions": 3,
    "processed": 4064,
    "netmail": 22,
    "extracted": 203,
    "duplicates": 75,
    "duplicate_percent": 1.85,
    "areas_defined": 2,
    "runs": 7
  },
  "areas": [
    {
      "tag": "CAFé_═",
      "passthrough": false,
      "defined": true,
      "messages": 4000,
      "duplicates": 70,
      "last_day": "1993-03-14"
    },
    {
      "tag": "ECHO",
      "passthrough": true,
      "defined": true,
      "messages": 0,
      "duplicates": 0,
      "last_day": null
    },
    {
      "tag": "UNLISTED",
      "passthrough": false,
      "defined": false,
      "messages": 64,
      "duplicates": 5,
      "last_day": "1993-03-13"
    }
  ],
  "days": [
    {
      "date": "1993-03-13",
      "sessions": 2,
      "messages": 4000,
      "duplicates": 70
    },
    {
      "date": "1993-03-14",
      "sessions": 1,
      "messages": 64,
      "duplicates": 5
    }
  ]
}
)");
}

TEST(JsonFigures, UnknownValuesAreNull) {
  struct Case {
    const char* name;
    RunFigures figures;
  };
  // A Sorrel run without a history: the log as the run named it, resolved; no period, no days,
  // no duplicates per area. Sorrel's 100 slots: only those the areas file filled.
  RunFigures sorrel;
  sorrel.source.log_name = "/srv/bbs/no-such-dir/SR.LOG";
  sorrel.areas.Clear();
  sorrel.areas.SetTag(1, "NETMAIL");
  sorrel.areas.SetTossed(1, 5);
  sorrel.areas.SetTag(2, "\x7f" "ECHO");
  sorrel.areas.SetAreaCount(2);
  // A history that does not name duplicates per area, without a period, without sessions.
  RunFigures quiet = sorrel;
  quiet.history.emplace();
  quiet.history->logs = {"/srv/bbs/SR.LOG"};
  quiet.history->areas.resize(2);
  for (const Case& c : {Case{"no history", sorrel}, Case{"history without sessions", quiet}}) {
    SCOPED_TRACE(c.name);
    const nlohmann::json doc = nlohmann::json::parse(JsonFiguresText(c.figures, Board("", "", 1)));
    EXPECT_EQ(doc["processor"], "Sorrel");
    EXPECT_EQ(doc["logs"], nlohmann::json::array({c.figures.history ? "/srv/bbs/SR.LOG" : "/srv/bbs/no-such-dir/SR.LOG"}));
    EXPECT_EQ(doc["period"], nlohmann::json::parse(R"({"days": null, "first": null, "last": null})"));
    EXPECT_EQ(doc["days"], nlohmann::json::array());
    EXPECT_EQ(doc["board"], nlohmann::json::parse(R"({"name": "", "phone": ""})"));
    EXPECT_EQ(doc["areas"], nlohmann::json::parse(R"([
      {"tag": "NETMAIL", "passthrough": false, "defined": true, "messages": 5, "duplicates": null, "last_day": null},
      {"tag": "ECHO", "passthrough": true, "defined": true, "messages": 0, "duplicates": null, "last_day": null}])"));
    EXPECT_EQ(doc["totals"]["areas_defined"], 2);
    EXPECT_EQ(doc["totals"]["processed"], 0);
  }
}

TEST(JsonFigures, DuplicatePercentIsTheSummarysNumber) {
  struct Case {
    std::int32_t duplicates, tossed;
    double percent;
  };
  const Case cases[] = {
      {75, 4064, 1.85},
      {3, 21, 14.29},       // 14.2857
      {1, 8, 12.5},         // 12.50
      {0, 0, 0.0},          // nothing processed: 0.00
      {2000, 100, 2000.0},  // past what "###.##" holds: the share itself
      {1, 3, 33.33},
  };
  for (const Case& c : cases) {
    RunFigures figures;
    figures.areas.Clear();
    figures.totals.duplicates = c.duplicates;
    figures.totals.tossed = c.tossed;
    const nlohmann::json doc = nlohmann::json::parse(JsonFiguresText(figures, Board("B", "P", 1)));
    EXPECT_DOUBLE_EQ(doc["totals"]["duplicate_percent"].get<double>(), c.percent) << c.duplicates << "/" << c.tossed;
  }
}

TEST(JsonFigures, NameBesideTheDisplayFile) {
  const std::pair<std::string, std::string> cases[] = {
      {"VARNEX.BBS", "VARNEX.JSON"},
      {"varnex.bbs", "varnex.JSON"},
      {"BULLETIN", "BULLETIN.JSON"},
      {"/srv/bbs/text/varnex.ans", "/srv/bbs/text/varnex.JSON"},
      {"/srv/bbs.d/bulletin", "/srv/bbs.d/bulletin.JSON"},  // a dot in a directory's name
      {"a.b.c", "a.b.JSON"},
      {".hidden", ".hidden.JSON"},  // a dot that begins the name is no extension
      {"out/.hidden", "out/.hidden.JSON"},
  };
  for (const auto& [display, json] : cases) EXPECT_EQ(JsonFileName(display), json) << display;
}

TEST(JsonFigures, WrittenWholeOrNotAtAll) {
  const ConfigBlock config = Board("HERON POINT", "555-0100", 2);
  const RunFigures figures = HptPeriod();
  const std::string document = JsonFiguresText(figures, config);
  {
    // Beside the display file, replacing the one there, with no temporary left.
    ScratchDir dir;
    WriteFile(dir / "VARNEX.JSON", "old");
    WriteJsonFigures(dir.file("VARNEX.BBS"), figures, config);
    EXPECT_EQ(ReadFile(dir / "VARNEX.JSON"), document);
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      (void)entry;
      ++entries;
    }
    EXPECT_EQ(entries, 1u);
  }
  {
    // A directory that is not there: the failure and its errno, nothing written.
    ScratchDir dir;
    try {
      WriteJsonFigures(dir.file("missing/VARNEX.BBS"), figures, config);
      ADD_FAILURE() << "no failure";
    } catch (const IoError& failure) {
      EXPECT_EQ(failure.code(), ENOENT);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
  {
    // A directory under the JSON file's name is refused and left as it was.
    ScratchDir dir;
    std::filesystem::create_directory(dir / "VARNEX.JSON");
    WriteFile(dir / "VARNEX.JSON" / "keep", "kept");
    try {
      WriteJsonFigures(dir.file("VARNEX.BBS"), figures, config);
      ADD_FAILURE() << "no failure";
    } catch (const IoError& failure) {
      EXPECT_EQ(failure.code(), EISDIR);
    }
    EXPECT_EQ(ReadFile(dir / "VARNEX.JSON" / "keep"), "kept");
    std::size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      (void)entry;
      ++entries;
    }
    EXPECT_EQ(entries, 1u);  // no temporary beside it
  }
}

}  // namespace
}  // namespace varnex
