// The whole display file of a small board, for each combination of the switches that shape
// it, driven as a run drives the report: create the file, the summary unless "/A", the
// listing unless "/S", close.

#include <gtest/gtest.h>

#include "arealists/area_lists.h"
#include "figures/area_table.h"
#include "scan/log_scan.h"
#include "config/config_block.h"
#include "expected_lines.h"
#include "report/activity_summary.h"
#include "report/conference_listing.h"
#include "report/display_file.h"
#include "report/window_set.h"
#include "report_fixture.h"

namespace varnex {
namespace {

using namespace varnex::testing;

// The six areas of the test board, two of them passthrough areas, one without messages.
AreaTable FixtureAreas() {
  AreaTable areas;
  areas.Clear();
  ReadSorrelAreasFile(VARNEX_TEST_DATA "/report/board_areas.bbs", areas);
  const std::int32_t tossed[] = {12, 40000, 0, 3, 7, 1};
  for (int slot = 1; slot <= 6; ++slot) areas.SetTossed(slot, tossed[slot - 1]);
  return areas;
}

RunTotals FixtureTotals() {
  RunTotals totals;
  totals.sessions = 3;
  totals.tossed = 1234;
  totals.netmail = 5;
  totals.extracted = 17;
  totals.duplicates = 45;
  totals.first_date = "03/01/1991";
  totals.last_date = "03/15/1991";
  return totals;
}

std::vector<std::string> ExpectedSummaryPage() {
  const std::string start = G("···@1A@║···@1E@·");
  const std::string end = G("@1A@║@0F@");
  std::vector<std::string> lines = {
      start + G("··1234@1F@···-···messages processed by Sorrel!") + Rep("·", 26) + end,
      start + G("·····5@1F@···-···Netmail messages tossed into Kestrel!") + Rep("·", 18) + end,
      start + G("····17@1F@···-···messages extracted from your Kestrel! database.") + Rep("·", 8) + end,
      start + G("····45@1F@···-···duplicate messages nuked by Sorrel!") + Rep("·", 20) + end,
      // 45 of 1234 is 3.6466 %.
      start + G("··3.65@1F@···-···percent of incoming messages that were duplicated.") + Rep("·", 5) + end,
      start + G("·····3@1F@···-···number of Sorrel! sessions recorded in this log.") + Rep("·", 7) + end,
      start + G("·····6@1F@···-···number of areas defined in the Areas.bbs file.") + Rep("·", 9) + end,
      start + G("·····2@1F@···-···number of times VARNEX! has been executed.") + Rep("·", 13) + end,
      // 1 to 15 March is 14 days.
      start + G("····14@1F@···-···days of activity in the log.@1E@·(03/01/91·-·03/15/91@1E@).····") + end,
  };
  for (const std::string& line : lines) EXPECT_EQ(VisibleWidth(line), 77u) << line;
  Append(lines, ExpectedSummaryClose());
  return lines;
}

std::vector<std::string> ExpectedListing(bool hide_passthrough) {
  std::vector<std::string> lines = ExpectedListingPageStart();
  // Left column: number, then " - " and the tag padded to 20 and 2 blanks, or the mark and the
  // tag's rest (19 characters) and 4 blanks. Right column: the same with 3 or 5 blanks before
  // the box's edge.
  const std::string left = G("···@1A@║···@1E@·");
  const std::string fido = left + G("·····12·-·@1F@FIDO_NET") + Rep("·", 12) + Rep("·", 2);
  const std::string local = G("·@1E@·······7·-·@1F@LOCAL") + Rep("·", 15) + G("···@1A@║@0F@");
  if (!hide_passthrough) {
    // FIDO_NET left, ECHO right (passthrough); NETDEV left (passthrough), LOCAL right; MODEMS left.
    lines.push_back(fido + G("·@1E@···40000·@1D@►@1F@·ECHO") + Rep("·", 14) + G("·····@1A@║@0F@"));
    lines.push_back(left + G("······3·@1D@►@1F@·NETDEV") + Rep("·", 12) + Rep("·", 4) + local);
  } else {
    // The passthrough areas are neither shown nor counted: LOCAL moves up beside FIDO_NET.
    lines.push_back(fido + local);
  }
  lines.push_back(left + G("······1·-·@1F@MODEMS") + Rep("·", 14) + Rep("·", 2) + ExpectedRowCompletion());
  for (std::size_t i = lines.size() - 3; i < lines.size(); ++i) EXPECT_EQ(VisibleWidth(lines[i]), 76u) << i;
  Append(lines, ExpectedListingClose());
  return lines;
}

struct Switches {
  const char* name;
  bool conference_only, summary_only, hide_passthrough;
};

TEST(ReportFile, WholeFileForEachCombinationOfSwitches) {
  const Switches cases[] = {
      {"none", false, false, false},
      {"/A", true, false, false},
      {"/S", false, true, false},
      {"/P", false, false, true},
      {"/A /S", true, true, false},
  };
  for (const Switches& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    AreaTable areas = FixtureAreas();
    ASSERT_EQ(areas.area_count(), 6);
    ASSERT_EQ(areas.slot(2).tag, "\x7f" "ECHO");
    const RunTotals totals = FixtureTotals();
    ConfigBlock config = Config();
    config.RunCount = 2;
    RunOptions options;
    options.conference_only = c.conference_only;
    options.summary_only = c.summary_only;
    options.hide_passthrough = c.hide_passthrough;

    TestConsole term;
    Console& console = *term.console;
    WindowSet windows = CreateWindows(console);
    auto file = CreateDisplayFile(dir.file("VARNEX.BBS"));
    if (!options.conference_only)
      WriteActivitySummary(console, *windows.summary, *file, RunFigures{{}, totals, areas, {}}, config);
    DestroyWindow(windows.summary);
    if (!options.summary_only) WriteConferenceActivity(console, *windows.conference, *file, areas, options);
    file->Close();

    std::vector<std::string> expected = ExpectedOpening();
    if (!c.conference_only) Append(expected, ExpectedSummaryPage());
    if (!c.summary_only) Append(expected, ExpectedListing(c.hide_passthrough));
    ExpectFileLines(ReadFile(dir.file("VARNEX.BBS")), expected);
  }
}

}  // namespace
}  // namespace varnex
