// One standalone HTML page (UTF-8, no scripts, nothing from outside): every page of the
// display file is a monospace block 80 columns wide on black, a row of it per screen row, its
// cells in spans that carry the 16 DOS colours as classes. The font size follows the window's
// width, so the blocks shrink to fit a phone's screen and the page never scrolls sideways.
//
// No seams at any size or device pixel ratio: every row is exactly one row height tall and
// the rows lie one under the other with no line box between them, so the backgrounds of two
// rows meet; and the box-drawing and block characters are drawn as backgrounds that fill
// their cells up to the edges (the character stays in the text, for copying and searching,
// but is not painted), so a vertical line runs on through the rows whatever height the font's
// own glyph has.

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "colorfile/writers.h"
#include "text/cp437.h"

namespace varnex {
namespace {

// The DOS palette, colours 0 to 15.
constexpr std::array<std::string_view, 16> kPalette = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};

void AppendEscaped(std::string_view utf8, std::string& out) {
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
}

// A control character (C0, DEL, C1) has no business in a title bar.
bool IsControl(char32_t code_point) { return code_point < 0x20 || (code_point >= 0x7F && code_point <= 0x9F); }

// The code points of a text when all of it is well-formed UTF-8; none otherwise.
std::optional<std::u32string> Utf8CodePoints(std::string_view text) {
  std::u32string points;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      points.push_back(lead);
      ++i;
      continue;
    }
    const auto length = static_cast<std::size_t>(Utf8SequenceLength(lead));
    if (length == 0 || i + length > text.size()) return std::nullopt;
    const std::optional<char32_t> point = DecodeUtf8Sequence(text.substr(i, length));
    if (!point) return std::nullopt;
    points.push_back(*point);
    i += length;
  }
  return points;
}

// The page's title, from --title or the file's name, which may come in any encoding: taken
// as UTF-8 when it is that, else as code page 437 (a board's own names); control characters
// are left out either way.
std::string TitleText(std::string_view raw) {
  std::u32string points;
  if (std::optional<std::u32string> utf8 = Utf8CodePoints(raw)) {
    points = std::move(*utf8);
  } else {
    for (char c : raw) {
      const auto code = static_cast<unsigned char>(c);
      points.push_back(code < 0x20 || code == 0x7F ? code : Cp437CodePoint(code));
    }
  }
  std::string title;
  for (char32_t point : points) {
    if (!IsControl(point)) AppendUtf8(point, title);
  }
  return title;
}

// The arms of a box-drawing character: 0 none, 1 a single line, 2 a double line.
struct Arms {
  int up, down, left, right;
};

// Code page 437's box-drawing characters, 0xB3 to 0xDA.
constexpr std::array<Arms, 0xDA - 0xB3 + 1> kBoxArms = {{
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0}, {0, 1, 2, 0},  // │ ┤ ╡ ╢ ╖ ╕
    {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0},  // ╣ ║ ╗ ╝ ╜ ╛
    {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1},  // ┐ └ ┴ ┬ ├ ─
    {1, 1, 1, 1}, {1, 1, 0, 2}, {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2},  // ┼ ╞ ╟ ╚ ╔ ╩
    {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},  // ╦ ╠ ═ ╬ ╧ ╨
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 1},  // ╤ ╥ ╙ ╘ ╒ ╓
    {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},                              // ╫ ╪ ┘ ┌
}};
constexpr unsigned char kFirstBox = 0xB3, kLastBox = 0xDA;

// The characters drawn instead of painted from the font: the box-drawing characters and the
// blocks (full, lower half, left half, right half, upper half).
bool Drawn(unsigned char code) { return code >= kFirstBox && code <= 0xDF; }

// The characters whose drawing is the same all along a row, so that a run of them is drawn as
// one piece: the horizontal lines and the full, lower and upper blocks.
bool DrawnAsOnePiece(unsigned char code) {
  return code == 0xC4 || code == 0xCD || code == 0xDB || code == 0xDC || code == 0xDF;
}

// A position or length measured from the middle of the cell, in halves of a line's thickness
// (var(--u)).
std::string FromMiddle(int halves) {
  if (halves == 0) return "50%";
  return std::string("calc(50% ") + (halves < 0 ? "- " : "+ ") + std::to_string(halves < 0 ? -halves : halves) +
         "*var(--u))";
}

// The parts of one line of a box-drawing character, in halves of a thickness from the middle.
struct LineParts {
  std::optional<int> from_first;  // a part from the first edge (top or left) to here
  std::optional<int> to_second;   // a part from here to the second edge (bottom or right)
  bool whole = false;             // one part from edge to edge
};

// One line of a character. `first` and `second` are the arms of the line's own direction (up
// and down, or left and right); `across_first` and `across_second` the arms of the other
// direction (left and right, or up and down); `offset` the line's place across its direction
// (0 for a single line; -2 for the one of a double line on the side of across_first, +2 for
// the other). A line that ends in the cell stops at the lines across it: at a single one's
// far edge; at the far edge of a double one, or at its near edge when the arm across on the
// line's own side of the middle goes on past it (the inner corner of a double one). A double
// arm across a line breaks it there. So the characters join as code page 437 draws them.
LineParts Line(int first, int second, int across_first, int across_second, int offset) {
  const bool across_double = across_first == 2 || across_second == 2;
  const bool arm_on_its_side = offset < 0   ? across_first > 0
                               : offset > 0 ? across_second > 0
                                            : across_first > 0 && across_second > 0;
  const int start = across_double ? (arm_on_its_side ? 1 : -3) : -1;  // coming from the second edge
  LineParts parts;
  if (first > 0 && second > 0) {
    const bool broken = (offset < 0 && across_first == 2) || (offset > 0 && across_second == 2);
    if (!broken) {
      parts.whole = true;
    } else {
      parts.from_first = -1;
      parts.to_second = 1;
    }
  } else if (second > 0) {
    parts.to_second = start;
  } else if (first > 0) {
    parts.from_first = -start;
  }
  return parts;
}

// The background layers that draw a box-drawing character in the text's colour: each line
// var(--t) thick through the middle of the cell, a double line two of them with a thickness
// between. Every part that reaches an edge of the cell fills it up to that edge, so that the
// lines run on into the next cells.
std::string BoxLayers(Arms a) {
  std::string css;
  const auto add = [&css](const std::string& layer) { css += (css.empty() ? "var(--v) " : ",var(--v) ") + layer; };
  const int vertical = std::max(a.up, a.down), horizontal = std::max(a.left, a.right);
  for (const int offset : vertical == 2 ? std::vector<int>{-2, 2} : vertical == 1 ? std::vector<int>{0} : std::vector<int>{}) {
    const LineParts parts = Line(a.up, a.down, a.left, a.right, offset);
    const std::string x = FromMiddle(offset);
    if (parts.whole) add(x + " 0/var(--t) 100%");
    if (parts.from_first) add(x + " 0/var(--t) " + FromMiddle(*parts.from_first));
    if (parts.to_second) add(x + " 100%/var(--t) " + FromMiddle(-*parts.to_second));
  }
  for (const int offset : horizontal == 2 ? std::vector<int>{-2, 2} : horizontal == 1 ? std::vector<int>{0} : std::vector<int>{}) {
    const LineParts parts = Line(a.left, a.right, a.up, a.down, offset);
    const std::string y = FromMiddle(offset);
    if (parts.whole) add("0 " + y + "/100% var(--t)");
    if (parts.from_first) add("0 " + y + "/" + FromMiddle(*parts.from_first) + " var(--t)");
    if (parts.to_second) add("100% " + y + "/" + FromMiddle(-*parts.to_second) + " var(--t)");
  }
  return css;
}

std::string StyleSheet() {
  std::string css =
      "html{background:#000;color:#aaa}\n"
      "body{margin:0;padding:8px}\n"
      "main{display:flex;flex-direction:column;align-items:center;gap:1em;container-type:inline-size}\n"
      // 80 columns of a monospace font are about 48em: the size keeps them inside the page's
      // width. That width is main's (100cqi), which leaves out a scroll bar beside the page;
      // a browser without container units takes the window's width (100vw) instead.
      // The rows lie one under the other as the grid's rows, each exactly --row tall, so two
      // rows meet without a line box between them. The line break after each row stays in
      // the text for browsers without style sheets; a grid lays out no text between its items.
      // The padding holds the drawn characters' overlap (--e, below) at the block's edges, so
      // that it never makes the block scroll.
      ".screen{margin:0;padding:var(--e);background:#000;color:#aaa;"
      "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Menlo,Consolas,\"Courier New\",monospace;"
      "font-size:min(16px,calc((100vw - 16px) / 49));font-size:min(16px,calc(100cqi / 49));"
      "--row:1.2em;--t:max(1px,.1em);--e:1px;--u:calc(var(--t) / 2);--v:linear-gradient(currentColor,currentColor);"
      "line-height:var(--row);display:grid;grid-auto-rows:var(--row);"
      "width:80ch;max-width:100%;overflow-x:auto;white-space:pre}\n"
      ".r{height:var(--row);position:relative}\n"
      // Each row's spans fill the whole row, so that no gap shows between the rows' colours.
      ".r span{display:inline-block;height:var(--row);vertical-align:top}\n"
      // A drawn character keeps its place in the text but is not painted: background layers
      // draw it, one cell (or, for a run, --n cells) wide.
      ".r i{display:inline-block;width:calc(var(--n,1) * 1ch);height:var(--row);vertical-align:top;"
      "font-style:normal;-webkit-text-fill-color:transparent}\n"
      // The layers lie on a box placed by the cell's column (--c) in the row, so that a line's
      // cells lie at the same place in every row, whatever widths the text before them sums
      // to. The box reaches --e (a device pixel or a little more) beyond the cell on every
      // side; the layers' places are measured from its middle, which is the cell's, so only
      // the parts that run to an edge reach over it: a browser draws a layer's edge at a whole
      // device pixel, so that two cells side by side or one above the other would leave a pixel
      // between their lines, and the parts overlap instead. Placed boxes are painted after
      // every background, so the next row's colour does not cover the overlap.
      ".r i::before{content:\"\";position:absolute;top:calc(-1 * var(--e));bottom:calc(-1 * var(--e));"
      "left:calc(var(--c) * 1ch - var(--e));width:calc(var(--n,1) * 1ch + 2 * var(--e));background-repeat:no-repeat}\n"
      "@media (min-resolution:1.5dppx){.screen{--e:.67px}}\n"
      "@media (min-resolution:2dppx){.screen{--e:.5px}}\n"
      "@media (min-resolution:3dppx){.screen{--e:.34px}}\n"
      ".k{animation:vx-blink 1s step-end infinite}\n"
      "@keyframes vx-blink{50%{color:transparent}}\n"
      "@media (prefers-reduced-motion:reduce){.k{animation:none}}\n";
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    css += ".f" + std::to_string(i) + "{color:" + std::string(kPalette[i]) + "}\n";
  }
  for (std::size_t i = 0; i < 8; ++i) {
    css += ".b" + std::to_string(i) + "{background:" + std::string(kPalette[i]) + "}\n";
  }
  for (unsigned code = kFirstBox; code <= kLastBox; ++code) {
    css += ".x" + std::to_string(code) + "::before{background:" + BoxLayers(kBoxArms[code - kFirstBox]) + "}\n";
  }
  css +=
      ".x219::before{background:var(--v)}\n"
      ".x220::before{background:var(--v) 0 100%/100% 50%}\n"
      ".x221::before{background:var(--v) 0 0/50% 100%}\n"
      ".x222::before{background:var(--v) 100% 0/50% 100%}\n"
      ".x223::before{background:var(--v) 0 0/100% 50%}\n";
  return css;
}

class HtmlWriter final : public ScreenSink {
 public:
  HtmlWriter(ByteOutput& out, const WriterOptions& options) : out_(out) {
    std::string head =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    AppendEscaped(TitleText(options.title), head);
    head += "</title>\n<style>\n" + StyleSheet() + "</style>\n</head>\n<body>\n<main>\n";
    out_.Write(head);
    for (int attr = 0; attr < 256; ++attr) {
      span_tags_[static_cast<std::size_t>(attr)] = "<span class=\"f" + std::to_string(attr & 0x0F) + " b" +
                                                   std::to_string((attr >> 4) & 0x07) + ((attr & 0x80) ? " k" : "") + "\">";
    }
  }

  void Put(Cell cell) override {
    if (!page_open_) {
      out_.Write("<pre class=\"screen\">");
      page_open_ = true;
    }
    // Rows without cells are written only when a cell follows them on the page.
    if (rows_pending_ > 0 || !row_open_) {
      if (row_open_) {
        CloseRow();
        --rows_pending_;
      }
      for (; rows_pending_ > 0; --rows_pending_) out_.Write("<span class=\"r\"></span>\n");
      out_.Write("<span class=\"r\">");
      row_open_ = true;
      column_ = 0;
    }
    if (span_attr_ != cell.attr) {
      CloseSpan();
      out_.Write(span_tags_[cell.attr]);
      span_attr_ = cell.attr;
    }
    const auto code = static_cast<unsigned char>(cell.ch);
    if (Drawn(code)) {
      if (drawn_ == code && DrawnAsOnePiece(code)) {
        ++drawn_cells_;
      } else {
        CloseDrawn();
        drawn_ = code;
        drawn_column_ = column_;
        drawn_cells_ = 1;
      }
      AppendEscaped(Cp437Glyph(code), drawn_text_);
      ++column_;
      return;
    }
    ++column_;
    CloseDrawn();
    piece_.clear();
    AppendEscaped(Cp437Glyph(code), piece_);
    out_.Write(piece_);
  }
  void NewRow(RowBreak) override {
    CloseSpan();
    ++rows_pending_;
  }
  void NewPage() override { ClosePage(); }
  void Pause() override {}
  void End() override {
    ClosePage();
    out_.Write("</main>\n</body>\n</html>\n");
  }

 private:
  // A drawn character, or a run of one, as its element.
  void CloseDrawn() {
    if (!drawn_) return;
    std::string element = "<i class=\"x" + std::to_string(*drawn_) + "\" style=\"--c:" + std::to_string(drawn_column_);
    if (drawn_cells_ > 1) element += ";--n:" + std::to_string(drawn_cells_);
    element += "\">" + drawn_text_ + "</i>";
    out_.Write(element);
    drawn_.reset();
    drawn_text_.clear();
  }
  void CloseSpan() {
    CloseDrawn();
    if (!span_attr_) return;
    out_.Write("</span>");
    span_attr_.reset();
  }
  void CloseRow() {
    CloseSpan();
    out_.Write("</span>\n");
    row_open_ = false;
  }
  void ClosePage() {
    if (row_open_) CloseRow();
    if (page_open_) out_.Write("</pre>\n");
    page_open_ = false;
    rows_pending_ = 0;
  }

  ByteOutput& out_;
  bool page_open_ = false;
  bool row_open_ = false;
  long rows_pending_ = 0;  // row breaks since the last cell
  std::optional<TextAttr> span_attr_;
  int column_ = 0;                      // of the next cell in the row, from 0
  std::optional<unsigned char> drawn_;  // the drawn character of the open run
  int drawn_column_ = 0, drawn_cells_ = 0;
  std::string drawn_text_;
  std::string piece_;
  std::array<std::string, 256> span_tags_;  // the opening tag for each attribute
};

}  // namespace

std::unique_ptr<ScreenSink> MakeHtmlWriter(ByteOutput& out, const WriterOptions& options) {
  return std::make_unique<HtmlWriter>(out, options);
}

}  // namespace varnex
