// The report's texts for the logs of today's mail processors: every text that names Sorrel
// names the processor, every one that names Kestrel! the board's message base, the summary's
// areas line the list that was read; each line in the columns of the Sorrel text it stands for,
// on the screen (and so in the batch text) and in the display file.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "arealists/area_lists.h"
#include "common/blank_marks.h"
#include "expected_lines.h"
#include "logformats/log_format.h"
#include "logformats/processor_lines.h"
#include "report/activity_summary.h"
#include "report/box_lines.h"
#include "report/title_line.h"
#include "report/window_set.h"
#include "report_fixture.h"

namespace varnex {
namespace {

using namespace varnex::testing;

FiguresSource SourceOf(LogFormat format, AreaListForm list) {
  const ProcessorFormat& entry = FormatOf(format);
  FiguresSource source;
  source.processor = entry.name;
  source.message_base = entry.message_base;
  source.area_list = AreaListFormName(list);
  return source;
}

// The console text split at its line ends.
std::vector<std::string> ConsoleLines(const std::string& text) {
  std::vector<std::string> lines = SplitLines(text);
  lines.pop_back();  // after the last line end
  return lines;
}

// A batch run of the summary (its console lines after the empty first one, and the display
// file's lines after the opening ones), of the closing notice (its three console lines), and
// the scan's progress line, for a source.
struct TextsRun {
  explicit TextsRun(const FiguresSource& source) {
    {
      TestConsole term;
      term.console->set_batch(true);
      WindowSet windows = CreateWindows(*term.console);
      RunFigures figures;
      figures.source = source;
      figures.totals.tossed = 1234;
      figures.totals.duplicates = 45;
      figures.areas.Clear();
      ConfigBlock config = Config();
      config.RunCount = 2;
      file = SplitLines(AppendedToDisplayFile([&](DisplayFile& display) {
        WriteActivitySummary(*term.console, *windows.summary, display, figures, config);
      }));
      screen = ConsoleLines(term.backend->text());
      screen.erase(screen.begin());
    }
    TestConsole term;
    term.console->set_batch(true);
    WindowSet windows = CreateWindows(*term.console);
    ShowClosingNotice(*term.console, windows, source);
    notice = ConsoleLines(term.backend->text());
    notice.erase(notice.begin());
    scanning = ScanningText(source);
  }
  std::vector<std::string> screen, file, notice;
  std::string scanning;
};

// The text centred in width columns, the odd blank on the right.
std::string Centred(std::string_view text, std::size_t width) {
  const std::size_t left = (width - text.size()) / 2;
  return std::string(left, ' ') + std::string(text) + std::string(width - left - text.size(), ' ');
}

// The summary's figure lines on the screen are " ", six characters of number, " - " and the text.
std::string ScreenText(const std::string& line) { return line.size() > 10 ? line.substr(10) : ""; }

TEST(ProcessorTexts, EachProcessorIsNamedInTheColumnsOfTheSorrelTexts) {
  struct Case {
    LogFormat format;
    AreaListForm list;
    // The screen texts of figure lines 1, 2, 3, 4, 6 and 7 (5 and 8 name nothing), a longer
    // name giving way to the shorter wording; the file texts of those lines after "   -   ".
    std::vector<const char*> screen, file;
    const char* title;          // the title box's line on the screen
    const char* notice_first;   // the notice's first and third lines, before their centring
    const char* notice_third;
    const char* scanning;       // before its centring
  };
  const Case cases[] = {
      {LogFormat::kHpt, AreaListForm::kFidoconfig,
       {"messages processed by hpt!···", "Netmail tossed into the message base.·",
        "messages extracted from the message base.······", "duplicate messages nuked by hpt!····",
        "number of hpt! sessions recorded in this log.···", "number of areas defined in fidoconfig.········"},
       {"messages processed by hpt!", "Netmail messages tossed into the message base.",
        "messages extracted from the message base.", "duplicate messages nuked by hpt!",
        "number of hpt! sessions recorded in this log.", "number of areas defined in the fidoconfig file."},
       "│·VARNEX·(c)·The·VARNEX·developers············hpt Log Analyzer - v1.0 <BETA>···│",
       " This is a PREVIEW beta version of VARNEX. As the hpt log···",
       " much more useful details of hpt's log statistics.···", "Scanning hpt! log file···"},
      {LogFormat::kCrashMail, AreaListForm::kCrashMailPrefs,
       {"messages tossed by CrashMail!", "Netmail tossed into the message base.·",
        "messages extracted from the message base.······", "duplicates nuked by CrashMail!······",
        "number of CrashMail! sessions in this log.······", "number of areas defined in the prefs file.····"},
       {"messages processed by CrashMail!", "Netmail messages tossed into the message base.",
        "messages extracted from the message base.", "duplicate messages nuked by CrashMail!",
        "number of CrashMail! sessions recorded in this log.", "number of areas defined in the prefs file."},
       // Three characters longer than Sorrel: the words take three of the notice field's blanks.
       "│·VARNEX·(c)·The·VARNEX·developers······CrashMail Log Analyzer - v1.0 <BETA>···│",
       " This is a PREVIEW version of VARNEX. As the CrashMail log··",
       " more useful details of CrashMail's log statistics.··", "Scanning CrashMail! log··"},
      {LogFormat::kSbbsEcho, AreaListForm::kAreasBbs,
       {"messages tossed by SBBSecho!·", "Netmail tossed into Synchronet.·······",
        "messages extracted from Synchronet.············", "duplicates nuked by SBBSecho!·······",
        "number of SBBSecho! sessions in this log.·······", "number of areas defined in the AREAS.BBS file."},
       {"messages processed by SBBSecho!", "Netmail messages tossed into Synchronet.",
        "messages extracted from Synchronet.", "duplicate messages nuked by SBBSecho!",
        "number of SBBSecho! sessions recorded in this log.", "number of areas defined in the AREAS.BBS file."},
       "│·VARNEX·(c)·The·VARNEX·developers·······SBBSecho Log Analyzer - v1.0 <BETA>···│",
       " This is a PREVIEW version of VARNEX. As the SBBSecho log···",
       " more useful details of SBBSecho's log statistics.···", "Scanning SBBSecho! log···"},
      {LogFormat::kMutil, AreaListForm::kAreasBbs,
       {"messages processed by MUTIL!·", "Netmail messages tossed into Mystic.··",
        "messages extracted from Mystic.················", "duplicate messages nuked by MUTIL!··",
        "number of MUTIL! sessions recorded in this log.·", "number of areas defined in the AREAS.BBS file."},
       {"messages processed by MUTIL!", "Netmail messages tossed into Mystic.", "messages extracted from Mystic.",
        "duplicate messages nuked by MUTIL!", "number of MUTIL! sessions recorded in this log.",
        "number of areas defined in the AREAS.BBS file."},
       "│·VARNEX·(c)·The·VARNEX·developers··········MUTIL Log Analyzer - v1.0 <BETA>···│",
       " This is a PREVIEW beta version of VARNEX. As the MUTIL log·",
       " much more useful details of MUTIL's log statistics.·", "Scanning MUTIL! log file·"},
      {LogFormat::kSquish, AreaListForm::kSquishCfg,
       {"messages processed by Squish!", "Netmail tossed into the message base.·",
        "messages extracted from the message base.······", "duplicate messages nuked by Squish!·",
        "number of Squish! sessions recorded in this log.", "number of areas defined in squish.cfg.········"},
       {"messages processed by Squish!", "Netmail messages tossed into the message base.",
        "messages extracted from the message base.", "duplicate messages nuked by Squish!",
        "number of Squish! sessions recorded in this log.", "number of areas defined in the squish.cfg file."},
       "│·VARNEX·(c)·The·VARNEX·developers·········Squish Log Analyzer - v1.0 <BETA>···│",
       " This is a PREVIEW beta version of VARNEX. As the Squish log",
       " much more useful details of Squish's log statistics.", "Scanning Squish! log file"},
  };
  const TextsRun sorrel{FiguresSource{}};
  ASSERT_EQ(sorrel.screen.size(), 9u);
  ASSERT_EQ(sorrel.notice.size(), 3u);
  const std::size_t named_lines[] = {0, 1, 2, 3, 5, 6};
  for (const Case& c : cases) {
    const FiguresSource source = SourceOf(c.format, c.list);
    SCOPED_TRACE(std::string(source.processor));
    const TextsRun run(source);

    // The summary on the screen: the named lines as the table says, the others as Sorrel's,
    // every one as long as Sorrel's.
    ASSERT_EQ(run.screen.size(), sorrel.screen.size());
    for (std::size_t i = 0, named = 0; i < run.screen.size(); ++i) {
      EXPECT_EQ(run.screen[i].size(), sorrel.screen[i].size()) << "screen line " << i + 1;
      if (named < 6 && named_lines[named] == i) {
        EXPECT_EQ(ScreenText(run.screen[i]), Blanks(c.screen[named])) << "screen line " << i + 1;
        ++named;
      } else {
        EXPECT_EQ(run.screen[i], sorrel.screen[i]) << "screen line " << i + 1;
      }
    }
    // In the display file every line keeps the box's 77 columns.
    ASSERT_EQ(run.file.size(), sorrel.file.size());
    for (std::size_t i = 0; i < 6; ++i) {
      const std::string& line = run.file[named_lines[i]];
      const std::string wording = std::string("@1F@   -   ") + c.file[i];
      EXPECT_NE(line.find(wording + std::string(55 - std::string_view(c.file[i]).size(), ' ') + "@1A@"),
                std::string::npos)
          << line;
    }
    for (std::size_t i = 0; i < run.file.size(); ++i)
      EXPECT_EQ(VisibleWidth(run.file[i]), VisibleWidth(sorrel.file[i])) << "file line " << i + 1;

    // The title on the screen (80 columns) and in the display file (79): the words after the
    // notice end where Sorrel's end.
    const std::string title = TitleLine(kScreenNoticeField, kScreenBetaMark, source.processor);
    EXPECT_EQ(title, G(c.title));
    std::string file_title = G(c.title);
    file_title.erase(file_title.find("  "), 1);
    file_title.replace(file_title.find("<BETA>"), 6, "(BETA)");
    EXPECT_EQ(PageHeaderTitle(source.processor), "@31@" + file_title);

    // The closing notice: each line in the columns of Sorrel's, centred alike in 64.
    ASSERT_EQ(run.notice.size(), 3u);
    EXPECT_EQ(run.notice[0], Centred(Blanks(c.notice_first), 64));
    EXPECT_EQ(run.notice[1], sorrel.notice[1]);
    EXPECT_EQ(run.notice[2], Centred(Blanks(c.notice_third), 64));
    for (std::size_t i = 0; i < 3; ++i)
      EXPECT_EQ(run.notice[i].find_first_not_of(' '), sorrel.notice[i].find_first_not_of(' ')) << "notice " << i;
    EXPECT_EQ(run.scanning, Centred(Blanks(c.scanning), 61));

    // Neither Sorrel nor Kestrel! is named anywhere.
    std::vector<std::string> all = run.screen;
    all.insert(all.end(), run.file.begin(), run.file.end());
    all.insert(all.end(), run.notice.begin(), run.notice.end());
    all.push_back(title);
    all.push_back(PageHeaderTitle(source.processor));
    all.push_back(run.scanning);
    for (const std::string& line : all) {
      EXPECT_EQ(line.find("Sorrel"), std::string::npos) << line;
      EXPECT_EQ(line.find("Kestrel"), std::string::npos) << line;
    }
  }
}

// A Sorrel log's texts stay word for word, whatever the source's other names say: they are
// its own.
TEST(ProcessorTexts, ASorrelLogKeepsEveryText) {
  FiguresSource source;
  source.message_base = "the message base";
  source.area_list = "fidoconfig";
  const TextsRun run(source);
  ASSERT_EQ(run.screen.size(), 9u);
  EXPECT_EQ(ScreenText(run.screen[1]), "Netmail messages tossed into Kestrel!.");
  EXPECT_EQ(ScreenText(run.screen[2]), "messages extracted from your Kestrel! DataBase.");
  EXPECT_EQ(ScreenText(run.screen[6]), "number of Areas defined in the AREAS.BBS file.");
  EXPECT_EQ(run.scanning, Centred("Scanning Sorrel! log file", 61));
  EXPECT_EQ(run.notice[0], Centred(" This is a PREVIEW beta version of VARNEX. As the Sorrel log", 64));
  EXPECT_EQ(TitleLine(kScreenNoticeField, kScreenBetaMark, source.processor),
            G("│·VARNEX·(c)·The·VARNEX·developers·······  Sorrel Log Analyzer - v1.0 <BETA>···│"));
}

}  // namespace
}  // namespace varnex
