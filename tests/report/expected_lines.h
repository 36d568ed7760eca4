#pragma once
// The fixed lines of the display file as the board's format defines them, written out here
// independently of the program's own constants.

#include <string>
#include <vector>

#include "report/display_file.h"
#include "report_fixture.h"

namespace varnex::testing {

inline std::vector<std::string> ExpectedPageHeader() {
  return {
      "@CLS@",
      G("@31@┌") + Rep("─", 77) + G("┐"),
      // The ownership notice fills a field of 31 columns: 25 characters and 6 blanks.
      G("@31@│·VARNEX·(c)·The·VARNEX·developers······  Sorrel Log Analyzer - v1.0 (BETA)···│"),
      G("@31@└") + Rep("─", 77) + G("┘"),
      "@0F@",
      "",
  };
}

inline std::string ExpSummaryBoxTop() {
  return G("···@1A@╔") + Rep("═", 27) + "@2F@ ACTIVITY SUMMARY @1A@" + Rep("═", 27) + G("╗@0F@");
}
inline std::string ExpSummaryBoxBlank() { return G("···@1A@║") + Rep("·", 72) + G("@1A@║@0F@"); }
inline std::string ExpSummaryBoxBottom() { return G("···@1A@╚") + Rep("═", 72) + G("@1A@╝@0F@"); }

inline std::string ExpConferenceBoxTop() {
  return G("···@1A@╔") + Rep("═", 25) + "@2F@ Conference Activity @1A@" + Rep("═", 25) + G("╗@0F@");
}
inline std::string ExpConferenceBoxBlank() { return G("···@1A@║") + Rep("·", 71) + G("@1A@║@0F@"); }
inline std::string ExpConferenceBoxBottom() {
  return G("···@1A@╚") + Rep("═", 22) + G("·@1D@►·@1F@denotes·a·passthrough·area@1A@·") + Rep("═", 19) +
         G("@1A@╝@0F@");
}

// The display file's opening lines: the page header and the top of the summary box.
inline std::vector<std::string> ExpectedOpening() {
  std::vector<std::string> lines = ExpectedPageHeader();
  lines.push_back(ExpSummaryBoxTop());
  lines.push_back(ExpSummaryBoxBlank());
  return lines;
}

// The lines that close the summary page.
inline std::vector<std::string> ExpectedSummaryClose() {
  return {ExpSummaryBoxBlank(), ExpSummaryBoxBottom(), "@0F@", "   @PAUSE@", "@CLS@"};
}

// The start of a listing page.
inline std::vector<std::string> ExpectedListingPageStart() {
  std::vector<std::string> lines = ExpectedPageHeader();
  lines.push_back(ExpConferenceBoxTop());
  lines.push_back(ExpConferenceBoxBlank());
  return lines;
}

// The lines after a full page that more pages follow.
inline std::vector<std::string> ExpectedPageBreak() {
  return {ExpConferenceBoxBlank(), ExpConferenceBoxBottom(), "", "@0F@", "   @PAUSE@"};
}

// The lines that end the listing.
inline std::vector<std::string> ExpectedListingClose() {
  return {ExpConferenceBoxBlank(), ExpConferenceBoxBottom(), "", "", "   @0F@@PAUSE@"};
}

// The completion of a last row that has only its left entry.
inline std::string ExpectedRowCompletion() { return Rep("·", 35) + G("@1A@║@0F@"); }

inline void Append(std::vector<std::string>& lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
}

// What `write` appends to a display file after its opening lines: the file is created in a
// scratch directory, written, closed and read back; the opening lines are checked and left out.
template <typename Write>
std::string AppendedToDisplayFile(Write&& write) {
  ScratchDir dir;
  auto file = CreateDisplayFile(dir.file("VARNEX.BBS"));
  write(*file);
  file->Close();
  std::string bytes = ReadFile(dir.file("VARNEX.BBS"));
  const std::string opening = Lines(ExpectedOpening());
  EXPECT_EQ(bytes.substr(0, opening.size()), opening);
  bytes.erase(0, opening.size());
  return bytes;
}

}  // namespace varnex::testing
