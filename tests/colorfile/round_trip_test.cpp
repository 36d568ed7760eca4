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
#include "format_decoders.h"
#include "page_model.h"
#include "test_sources.h"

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
