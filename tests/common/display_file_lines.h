#pragma once
// The fixed lines of the display file as the board's format defines them, written out here
// independently of the program's own constants, with the glyphs they show.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnex::testing {

// Expected texts are written in UTF-8 with the box glyphs as they look and "·" for a blank;
// G() turns them into the code page 437 bytes the file and the screen hold.
inline std::string G(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    char32_t code = 0;
    std::size_t length = lead >= 0xE0 ? 3 : 2;
    code = lead & (length == 3 ? 0x0F : 0x1F);
    for (std::size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    switch (code) {
      case U'·': out += ' '; break;
      case U'┌': out += '\xDA'; break;
      case U'┐': out += '\xBF'; break;
      case U'└': out += '\xC0'; break;
      case U'┘': out += '\xD9'; break;
      case U'─': out += '\xC4'; break;
      case U'│': out += '\xB3'; break;
      case U'╔': out += '\xC9'; break;
      case U'╗': out += '\xBB'; break;
      case U'╚': out += '\xC8'; break;
      case U'╝': out += '\xBC'; break;
      case U'═': out += '\xCD'; break;
      case U'║': out += '\xBA'; break;
      case U'►': out += '\x10'; break;
      case U'█': out += '\xDB'; break;
      case U'▌': out += '\xDD'; break;
      case U'░': out += '\xB0'; break;
      default: ADD_FAILURE() << "no code page 437 glyph for U+" << std::hex << static_cast<std::uint32_t>(code);
    }
  }
  return out;
}

// A glyph (or blank) repeated.
inline std::string Rep(std::string_view utf8_glyph, std::size_t count) {
  const std::string one = G(utf8_glyph);
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += one;
  return out;
}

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

}  // namespace varnex::testing
