// One standalone HTML page (UTF-8, no scripts, nothing from outside): every page of the
// display file is a monospace block 80 columns wide on black, its cells in spans that carry
// the 16 DOS colours as classes. The font size follows the window's width, so the blocks
// shrink to fit a phone's screen and the page never scrolls sideways.

#include <array>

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
    AppendEscaped(options.title, head);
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
