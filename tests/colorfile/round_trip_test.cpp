// Every output format decoded back, by a decoder written from the format's own syntax, shows
// exactly the cells of the source: the sample board's display file and a file with every
// colour and the awkward cases. The decoders read the codes that the boards of a format read
// besides its own (pipe and "@" codes in ANSI art, "@" codes with Ctrl-A), so a text that
// looks like one of those must come out inert.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "colorfile/convert.h"
#include "colorfile/writers.h"
#include "common/scripted_backend.h"
#include "format_decoders.h"
#include "page_model.h"
#include "report/display_file.h"
#include "report/history_pages.h"
#include "report/window_set.h"
#include "test_sources.h"
#include "text/dates.h"

namespace varnex::testing {
namespace {

struct FormatCase {
  std::string name;
  OutputFormat format;
  std::function<Pages(std::string_view)> decode;
  // What the format carries of the source: everything, no waits, or the characters alone.
  std::function<Pages(Pages)> carried;
};

std::vector<FormatCase> Formats() {
  return {
      {"ansi", OutputFormat::kAnsi, [](std::string_view bytes) { return DecodeAnsi(bytes); }, WithoutPauses},
      // Boards read their pipe and "@" codes in ANSI art too; the art's own "|" and "@" are text.
      {"ansi on a board", OutputFormat::kAnsi, DecodeAnsiOnABoard, WithoutPauses},
      {"pipe", OutputFormat::kPipe, DecodePipe, Normalized},
      {"ctrl-a", OutputFormat::kCtrlA, DecodeCtrlA, Normalized},
      {"pcboard", OutputFormat::kPcboard, DecodePcboard, Normalized},
      {"html", OutputFormat::kHtml, DecodeHtml, WithoutPauses},
      {"text", OutputFormat::kText, DecodeText, CharactersOnly},
  };
}

void ExpectRoundTrips(const std::string& source, const std::string& what) {
  const Pages want = SourcePages(source);
  ASSERT_GT(Normalized(want).pages.size(), 1u) << what;
  for (const FormatCase& format : Formats()) {
    WriterOptions options;
    options.title = what;
    options.sauce = true;  // the ANSI decoder stops at the record's end-of-file mark
    const std::string output = Convert(source, format.format, options);
    const Pages got = format.carried(format.decode(output));
    EXPECT_EQ(FirstDifference(format.carried(want), got), "") << what << " as " << format.name;
  }
}

TEST(RoundTrip, SampleBoardDisplayFile) {
  const std::string source = SampleBoardDisplayFile();
  ASSERT_NE(source.find("ACTIVITY SUMMARY"), std::string::npos);
  ExpectRoundTrips(source, "VARNEX.BBS");
}

// The history pages of a hand-made history of 20 days, as a batch run writes them after its
// listing: two traffic pages with bars of whole and half blocks, the busiest areas with a
// passthrough mark, and two pages of quiet areas.
std::string HistoryPagesDisplayFile() {
  RunFigures figures;
  figures.areas.Clear();
  std::vector<AreaDefinition> list = {{"NETMAIL", false}, {"SHAREWARE", true}};
  for (int n = 1; n <= 15; ++n) list.push_back({"QUIET" + std::to_string(n), n % 4 == 0});
  figures.areas.DefineAreas(list);
  figures.areas.SetTossed(1, 190);
  figures.areas.SetTossed(2, 20);
  figures.totals.tossed = 210;
  History history;
  const DayNumber first = CalendarToDay(1, 3, 1993);
  for (int i = 0; i < 20; ++i) history.days.push_back({first + i, 1, i * 7 % 23, i % 3});
  history.first = first;
  history.last = first + 19;
  history.history_first = first - 40;
  history.areas.resize(17);
  for (int n = 3; n <= 17; ++n) history.areas[static_cast<std::size_t>(n - 1)].last_day = n % 2 ? first - n : -1;
  figures.history = history;

  ScratchDir dir;
  Console console(std::make_unique<ScriptedBackend>());
  console.set_batch(true);
  WindowSet windows = CreateWindows(console);
  const auto file = CreateDisplayFile(dir.file("VARNEX.BBS"));
  RunOptions options;
  options.batch = true;
  WriteHistoryPages(console, windows, *file, figures, options);
  file->Close();
  return ReadFile(dir / "VARNEX.BBS");
}

TEST(RoundTrip, HistoryPages) {
  const std::string source = HistoryPagesDisplayFile();
  ExpectRoundTrips(source, "history pages");
  // The opening page (the summary box's top, here without a summary), then two traffic pages
  // (20 days, 11 to a page), the busiest areas' and two of quiet areas (15), each ending with
  // its wait and within the caller's 80 by 25; the blocks of the bars and the passthrough
  // mark are there.
  const Pages pages = Normalized(SourcePages(source));
  ASSERT_EQ(pages.pages.size(), 6u);
  bool half_block = false, passthrough = false;
  for (std::size_t p = 1; p < pages.pages.size(); ++p) {
    const Page& page = pages.pages[p];
    EXPECT_EQ(page.pauses.size(), 1u) << p;
    EXPECT_LE(page.rows.size(), 25u) << p;
    for (const Row& row : page.rows) {
      EXPECT_LE(row.size(), 80u) << p;
      for (const Cell& cell : row) {
        half_block |= cell.ch == '\xDD';
        passthrough |= cell.ch == '\x10' && cell.attr == 0x1D;
      }
    }
  }
  EXPECT_TRUE(half_block);
  EXPECT_TRUE(passthrough);
}

TEST(RoundTrip, EveryColourAndTheAwkwardCases) { ExpectRoundTrips(EveryColourFile(), "every colour"); }

// The source pages themselves, so that a round trip cannot pass by losing the same things on
// both sides: the sample file's pages and waits, its passthrough marks; the other file's
// colours, rows of 80 columns and long page.
TEST(RoundTrip, SourcePagesHoldWhatTheFileShows) {
  const Pages sample = Normalized(SourcePages(SampleBoardDisplayFile()));
  // Summary, then the two pages of the listing.
  ASSERT_EQ(sample.pages.size(), 3u);
  const Page& summary = sample.pages[0];
  EXPECT_EQ(summary.pauses.size(), 1u);
  // The summary box: 3 blanks and 77 columns of frame.
  ASSERT_GT(summary.rows.size(), 6u);
  EXPECT_EQ(summary.rows[6][3].ch, '\xC9');
  EXPECT_EQ(summary.rows[6].size(), 77u);
  bool passthrough = false;
  for (const Page& page : sample.pages) {
    for (const Row& row : page.rows) {
      for (const Cell& cell : row) passthrough |= cell.ch == '\x10' && cell.attr == 0x1D;
    }
  }
  EXPECT_TRUE(passthrough);

  const Pages every = Normalized(SourcePages(EveryColourFile()));
  // "@cls@" in the middle of a line splits the second page.
  ASSERT_EQ(every.pages.size(), 4u);
  std::vector<bool> seen(256);
  for (const Row& row : every.pages[0].rows) {
    for (const Cell& cell : row) seen[cell.attr] = true;
  }
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
  std::size_t full_rows = 0, rows_of_79 = 0;
  for (const Row& row : every.pages[1].rows) {
    full_rows += row.size() == 80;
    rows_of_79 += row.size() == 79;
  }
  EXPECT_EQ(full_rows, 5u);  // the three of 80 columns and the two that the long line fills
  EXPECT_EQ(rows_of_79, 1u);
  EXPECT_GT(every.pages[3].rows.size(), 25u);
}

}  // namespace
}  // namespace varnex::testing
