#pragma once
// The cells of a display file as pages of rows, for comparing what a source shows with what
// an output decodes back to. PageRecorder builds them from the reader's stream; the decoders
// of the output formats (format_decoders.h) build them from their own syntax.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "colorfile/screen_sink.h"

namespace varnex::testing {

using Row = std::vector<Cell>;

struct Page {
  std::vector<Row> rows{Row{}};
  // The waits of the page, each as the number of cells put on the page before it that are
  // not grey blanks (which a terminal cannot tell from cells never written).
  std::vector<std::size_t> pauses;
  std::size_t marked_cells = 0;
};

struct Pages {
  std::vector<Page> pages{Page{}};

  Page& page() { return pages.back(); }
  void Put(Cell cell) {
    page().rows.back().push_back(cell);
    if (!(cell.ch == ' ' && cell.attr == kStartAttribute)) ++page().marked_cells;
  }
  void NewRow() { page().rows.emplace_back(); }
  void NewPage() { pages.emplace_back(); }
  void Pause() { page().pauses.push_back(page().marked_cells); }
};

// What a screen shows: grey blanks at the end of a row are the same as no cells, rows without
// cells at the end of a page are the same as none, and a page with nothing on it (no cell, no
// wait) is the same as no page.
inline Pages Normalized(Pages pages) {
  Pages out;
  out.pages.clear();
  for (Page& page : pages.pages) {
    for (Row& row : page.rows) {
      while (!row.empty() && row.back().ch == ' ' && row.back().attr == kStartAttribute) row.pop_back();
    }
    while (!page.rows.empty() && page.rows.back().empty()) page.rows.pop_back();
    if (page.rows.empty() && page.pauses.empty()) continue;
    out.pages.push_back(std::move(page));
  }
  return out;
}

// The same pages with every attribute set to grey on black, for formats without colours.
inline Pages CharactersOnly(Pages pages) {
  for (Page& page : pages.pages) {
    page.pauses.clear();
    for (Row& row : page.rows) {
      for (Cell& cell : row) cell.attr = kStartAttribute;
    }
  }
  return Normalized(std::move(pages));
}

inline Pages WithoutPauses(Pages pages) {
  for (Page& page : pages.pages) page.pauses.clear();
  return Normalized(std::move(pages));
}

// The first difference between two normalised page sets, or empty when they are the same.
inline std::string FirstDifference(const Pages& want, const Pages& got) {
  const auto where = [](std::size_t p, std::size_t r, std::size_t c) {
    return "page " + std::to_string(p + 1) + " row " + std::to_string(r + 1) + " column " + std::to_string(c + 1);
  };
  const auto cell_text = [](const Cell& cell) {
    char text[32];
    std::snprintf(text, sizeof text, "code %u attr %02X", static_cast<unsigned char>(cell.ch), cell.attr);
    return std::string(text);
  };
  for (std::size_t p = 0; p < std::max(want.pages.size(), got.pages.size()); ++p) {
    if (p >= want.pages.size()) return "extra " + where(p, 0, 0);
    if (p >= got.pages.size()) return "missing " + where(p, 0, 0);
    const Page& a = want.pages[p];
    const Page& b = got.pages[p];
    for (std::size_t r = 0; r < std::max(a.rows.size(), b.rows.size()); ++r) {
      if (r >= a.rows.size()) return "extra " + where(p, r, 0);
      if (r >= b.rows.size()) return "missing " + where(p, r, 0);
      for (std::size_t c = 0; c < std::max(a.rows[r].size(), b.rows[r].size()); ++c) {
        if (c >= a.rows[r].size()) return "extra cell at " + where(p, r, c) + ": " + cell_text(b.rows[r][c]);
        if (c >= b.rows[r].size()) return "missing cell at " + where(p, r, c) + ": " + cell_text(a.rows[r][c]);
        if (!(a.rows[r][c] == b.rows[r][c])) {
          return where(p, r, c) + ": want " + cell_text(a.rows[r][c]) + ", got " + cell_text(b.rows[r][c]);
        }
      }
    }
    if (a.pauses != b.pauses) return "the waits of page " + std::to_string(p + 1) + " differ";
  }
  return {};
}

// Records the reader's stream.
class PageRecorder final : public ScreenSink {
 public:
  void Put(Cell cell) override { pages.Put(cell); }
  void NewRow(RowBreak why) override {
    pages.NewRow();
    breaks.push_back(why);
  }
  void NewPage() override { pages.NewPage(); }
  void Pause() override { pages.Pause(); }
  void End() override { ++ends; }

  Pages pages;
  std::vector<RowBreak> breaks;
  int ends = 0;
};

}  // namespace varnex::testing
