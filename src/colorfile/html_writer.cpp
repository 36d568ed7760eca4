// One standalone HTML page (UTF-8, no scripts, nothing from outside): every page of the
// display file is a monospace block 80 columns wide on black, its cells in spans that carry
// the 16 DOS colours as classes. The font size follows the window's width, so the blocks
// shrink to fit a phone's screen and the page never scrolls sideways.

#include <array>
#include <optional>
#include <string>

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

std::string StyleSheet() {
  std::string css =
      "html{background:#000;color:#aaa}\n"
      "body{margin:0;padding:8px}\n"
      "main{display:flex;flex-direction:column;align-items:center;gap:1em;container-type:inline-size}\n"
      // 80 columns of a monospace font are about 48em: the size keeps them inside the page's
      // width. That width is main's (100cqi), which leaves out a scroll bar beside the page;
      // a browser without container units takes the window's width (100vw) instead.
      ".screen{margin:0;padding:0;background:#000;color:#aaa;"
      "font-family:\"DejaVu Sans Mono\",\"Liberation Mono\",Menlo,Consolas,\"Courier New\",monospace;"
      "font-size:min(16px,calc((100vw - 16px) / 49));font-size:min(16px,calc(100cqi / 49));line-height:1.2;"
      "width:80ch;max-width:100%;overflow-x:auto;white-space:pre}\n"
      // Each row's spans fill the whole line, so that no gap shows between the rows' colours.
      ".screen span{display:inline-block;height:1.2em;vertical-align:top}\n"
      ".k{animation:vx-blink 1s step-end infinite}\n"
      "@keyframes vx-blink{50%{color:transparent}}\n"
      "@media (prefers-reduced-motion:reduce){.k{animation:none}}\n";
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    css += ".f" + std::to_string(i) + "{color:" + std::string(kPalette[i]) + "}\n";
  }
  for (std::size_t i = 0; i < 8; ++i) {
    css += ".b" + std::to_string(i) + "{background:" + std::string(kPalette[i]) + "}\n";
  }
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
    for (; rows_pending_ > 0; --rows_pending_) out_.Write("\n");
    if (span_attr_ != cell.attr) {
      CloseSpan();
      out_.Write(span_tags_[cell.attr]);
      span_attr_ = cell.attr;
    }
    piece_.clear();
    AppendEscaped(Cp437Glyph(static_cast<unsigned char>(cell.ch)), piece_);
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
  void CloseSpan() {
    if (!span_attr_) return;
    out_.Write("</span>");
    span_attr_.reset();
  }
  void ClosePage() {
    CloseSpan();
    if (page_open_) out_.Write("</pre>\n");
    page_open_ = false;
    rows_pending_ = 0;
  }

  ByteOutput& out_;
  bool page_open_ = false;
  long rows_pending_ = 0;
  std::optional<TextAttr> span_attr_;
  std::string piece_;
  std::array<std::string, 256> span_tags_;  // the opening tag for each attribute
};

}  // namespace

std::unique_ptr<ScreenSink> MakeHtmlWriter(ByteOutput& out, const WriterOptions& options) {
  return std::make_unique<HtmlWriter>(out, options);
}

}  // namespace varnex
