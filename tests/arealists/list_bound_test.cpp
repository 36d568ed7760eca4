// A processor's list of any length is read in bounded memory: the reader keeps the areas the
// table takes (the first AreaTable::kMaxAreas) and counts every definition, which the table's
// area count then holds; at most kMaxNetmailTags netmail tags; a fidoconfig statement continued
// over many lines read up to a bounded length.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arealists/area_lists.h"
#include "common/scratch_dir.h"
#include "logformats/processor_lines.h"

namespace varnex {
namespace {

using testing::ScratchDir;

constexpr std::size_t kBound = AreaTable::kMaxAreas;

TEST(ListBound, TheReaderKeepsTheAreasTheTableTakesAndCountsThemAll) {
  struct Case {
    const char* what;
    std::string (*line)(std::size_t n);  // the n-th definition
    const char* head;                    // what comes before them
    LogFormat log;
    std::size_t defined;
    AreaListForm form;
  };
  const Case cases[] = {
      {"fidoconfig past the bound",
       [](std::size_t n) { return "EchoArea AREA." + std::to_string(n) + " /m/a" + std::to_string(n) + "\n"; }, "",
       LogFormat::kHpt, kBound + 25, AreaListForm::kFidoconfig},
      {"prefs past the bound",
       [](std::size_t n) { return "AREA \"AREA." + std::to_string(n) + "\" 2:1/1 JAM \"/m/a\"\n"; }, "",
       LogFormat::kCrashMail, kBound + 1, AreaListForm::kCrashMailPrefs},
      {"AREAS.BBS past the bound", [](std::size_t n) { return "/m/a AREA." + std::to_string(n) + "\n"; },
       "; the board's areas\n", LogFormat::kSbbsEcho, kBound + 3, AreaListForm::kAreasBbs},
      {"AREAS.BBS at the bound", [](std::size_t n) { return "/m/a AREA." + std::to_string(n) + "\n"; },
       "; the board's areas\n", LogFormat::kSbbsEcho, kBound, AreaListForm::kAreasBbs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::string text = c.head;
    for (std::size_t n = 0; n < c.defined; ++n) text += c.line(n);
    const std::string name = dir.Write("areas.lst", text);
    const AreaList list = ReadAreaList(name, c.log);
    EXPECT_EQ(list.form, c.form);
    EXPECT_EQ(list.defined, static_cast<std::int64_t>(c.defined));
    ASSERT_EQ(list.areas.size(), kBound);
    EXPECT_EQ(list.areas.front().tag, "AREA.0");
    EXPECT_EQ(list.areas.back().tag, "AREA." + std::to_string(kBound - 1));
    // The run's reading: the table holds what was kept, its area count every definition.
    AreaTable table;
    ReadAreas(name, FormatOf(c.log), table);
    EXPECT_EQ(table.size(), static_cast<int>(kBound));
    EXPECT_EQ(table.area_count(), static_cast<std::int32_t>(c.defined));
  }
}

TEST(ListBound, NetmailTagsAndContinuedStatementsAreBounded) {
  ScratchDir dir;
  // Netmail areas of 200 different tags: the first kMaxNetmailTags are the readers'.
  std::string prefs;
  for (int n = 0; n < 200; ++n) prefs += "NETMAIL \"NET." + std::to_string(n) + "\" 2:1/1 MSG \"/m/n\"\n";
  const AreaList netmail = ReadAreaList(dir.Write("cm.prefs", prefs), LogFormat::kCrashMail);
  EXPECT_EQ(netmail.areas.size(), 200u);
  ASSERT_EQ(netmail.settings.netmail_tags.size(), kMaxNetmailTags);
  EXPECT_EQ(netmail.settings.netmail_tags.back(), "NET." + std::to_string(kMaxNetmailTags - 1));
  EXPECT_TRUE(netmail.settings.IsNetmailTag("net.0"));
  EXPECT_FALSE(netmail.settings.IsNetmailTag("NET.199"));

  // A statement continued over 10,000 lines of 200 characters (2 MB): read up to its bound, the
  // area it defines defined, the lines after it read as ever.
  std::string config = "EchoArea LONG.ONE /m/long \\\n";
  for (int n = 0; n < 10000; ++n) config += std::string(197, 'x') + " \\\n";
  config += "-b squish\nEchoArea NEXT /m/next\n";
  const AreaList continued = ReadAreaList(dir.Write("fidoconfig", config), LogFormat::kHpt);
  ASSERT_EQ(continued.areas.size(), 2u);
  EXPECT_EQ(continued.areas[0].tag, "LONG.ONE");
  EXPECT_EQ(continued.areas[1].tag, "NEXT");
}

}  // namespace
}  // namespace varnex
