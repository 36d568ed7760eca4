// The bytes of each format for small sources, as the formats' descriptions give them.

#include "colorfile/writers.h"

#include <gtest/gtest.h>

#include <string>

#include "colorfile/color_decoder.h"
#include "colorfile/convert.h"
#include "common/box_drawing_names.h"
#include "format_decoders.h"
#include "html_drawing.h"
#include "page_model.h"
#include "test_sources.h"

namespace varnex {
namespace {

using testing::Convert;

TEST(Writers, FormatNames) {
  EXPECT_EQ(FormatByName("ctrl-a"), OutputFormat::kCtrlA);
  EXPECT_EQ(FormatByName("html"), OutputFormat::kHtml);
  EXPECT_EQ(FormatByName("ANSI"), std::nullopt);
  EXPECT_EQ(FormatByName("ans"), std::nullopt);
  EXPECT_EQ(FormatNames(), "ansi, pipe, ctrl-a, pcboard, html, text");
}

TEST(Writers, CodesOfEachFormat) {
  struct Case {
    OutputFormat format;
    std::string source;
    std::string expected;
  };
  const std::string esc = "\x1b[";
  const std::vector<Case> cases = {
      // ANSI: bold for a bright foreground, blink for the blink bit; the clear; no wait; the
      // reset at the end.
      {OutputFormat::kAnsi, "@1E@x@9F@y", esc + "0;1;33;44mx" + esc + "0;1;5;37;44my" + esc + "0m"},
      {OutputFormat::kAnsi, "@04@a\r\n@PAUSE@@CLS@b", esc + "0;31;40ma\r\n" + esc + "0m" + esc + "2J" + esc + "1;1H" + esc + "0;31;40mb" + esc + "0m"},
      // A "|" or "@" of the text is followed by the SGR in force: no pipe or "@" code begins there.
      {OutputFormat::kAnsi, "|07@X1F", esc + "0;37;40m|" + esc + "0;37;40m07@" + esc + "0;37;40mX1F" + esc + "0m"},
      // Pipe codes: foreground and background separately, only what changes.
      {OutputFormat::kPipe, "@1E@x@1F@y@9F@z", "|14|17x|15y|25z"},
      {OutputFormat::kPipe, "a@CLS@b@PAUSE@", "|07|16a|CL|07|16b|PA"},
      // A "|" of the text is kept from reading as a code.
      {OutputFormat::kPipe, "|12", "|07|16||0712"},
      // Ctrl-A: normal first, then bright, the letter, the background digit, blink.
      {OutputFormat::kCtrlA, "@1E@x", "\x01N\x01H\x01Y\x01" "4x"},
      {OutputFormat::kCtrlA, "@C2@x@07@y", "\x01N\x01G\x01" "1\x01Ix\x01N\x01Wy"},
      {OutputFormat::kCtrlA, "a@CLS@@PAUSE@\x01", "\x01N\x01Wa\x01L\x01P\x01N\x01W?"},
      // An "@" of the text is followed by the colour code in force: "@USER@" is no code.
      {OutputFormat::kCtrlA, "@1F@@USER@", "\x01N\x01H\x01W\x01" "4@\x01N\x01H\x01W\x01" "4USER@\x01N\x01H\x01W\x01" "4"},
      // PCBoard: the attribute byte in hexadecimal; an "@" of the text is kept from a code.
      {OutputFormat::kPcboard, "@1E@x@CLS@@PAUSE@", "@X1Ex@CLS@@PAUSE@"},
      {OutputFormat::kPcboard, "@X1F", "@X07@@X07X1F"},
      // Text: glyphs in UTF-8, a form feed for the clear.
      {OutputFormat::kText, "@1A@\xC9\xCD@0F@\r\n@PAUSE@@CLS@\x10", "\xE2\x95\x94\xE2\x95\x90\n\f\xE2\x96\xBA"},
      // Codes a terminal would act on are shown as "?" in the byte formats.
      {OutputFormat::kAnsi, "\x1b\x07\x08\t\x0c\x10", esc + "0;37;40m?????\x10" + esc + "0m"},
  };
  for (const Case& c : cases) EXPECT_EQ(Convert(c.source, c.format), c.expected) << c.source;
}

// A row of exactly 80 columns: the line end after it is left out, since a DOS terminal has
// moved on by itself; an empty line after it gets a grey blank and a step back first (CUB in
// ANSI, which renderers obey, a backspace elsewhere), which lands every kind of terminal at
// the start of the new row.
TEST(Writers, RowsOfEightyColumns) {
  const std::string full(80, 'x');
  const std::string esc = "\x1b[";
  EXPECT_EQ(Convert(full + "\r\ny", OutputFormat::kAnsi), esc + "0;37;40m" + full + "y" + esc + "0m");
  EXPECT_EQ(Convert(full + "\r\n\r\ny", OutputFormat::kAnsi), esc + "0;37;40m" + full + " " + esc + "D\r\ny" + esc + "0m");
  EXPECT_EQ(Convert("@1F@" + full + "\r\n\r\n", OutputFormat::kPipe), "|15|17" + full + "|07|16 \b\r\n");
  // A longer line wraps by itself.
  EXPECT_EQ(Convert(full + "yz\r\n", OutputFormat::kAnsi), esc + "0;37;40m" + full + "yz\r\n" + esc + "0m");
  // The text format breaks where the screen does.
  EXPECT_EQ(Convert(full + "yz", OutputFormat::kText), full + "\nyz");
}

TEST(Writers, AnsiSauceRecord) {
  WriterOptions options;
  options.title = "Heron Point \xE2\x95\x90 bulletin";  // "═" in UTF-8
  EXPECT_EQ(Convert("x", OutputFormat::kAnsi, options).find('\x1a'), std::string::npos) << "only with --sauce";
  options.sauce = true;
  const std::string ansi = Convert("@1F@x\r\ny", OutputFormat::kAnsi, options);
  ASSERT_GT(ansi.size(), 129u);
  const std::string art = ansi.substr(0, ansi.size() - 129);
  EXPECT_EQ(art, "\x1b[0;1;37;44mx\r\ny\x1b[0m");
  EXPECT_EQ(ansi[art.size()], '\x1a');
  const std::string record = ansi.substr(art.size() + 1);
  ASSERT_EQ(record.size(), 128u);
  const auto u16 = [&](std::size_t at) { return static_cast<unsigned char>(record[at]) | (static_cast<unsigned char>(record[at + 1]) << 8); };
  EXPECT_EQ(record.substr(0, 7), "SAUCE00");
  EXPECT_EQ(record.substr(7, 35), "Heron Point \xCD bulletin" + std::string(35 - 22, ' '));
  EXPECT_EQ(record.substr(42, 40), std::string(40, ' '));  // author and group
  EXPECT_EQ(u16(90) | (u16(92) << 16), static_cast<int>(art.size()));
  EXPECT_EQ(record[94], 1);  // character data
  EXPECT_EQ(record[95], 1);  // ANSi
  EXPECT_EQ(u16(96), 80);    // columns
  EXPECT_EQ(u16(98), 2);     // rows
  EXPECT_EQ(record.substr(106, 7), "IBM VGA");
}

// The title comes from the command line or a file's name: UTF-8 when it is that, else code
// page 437; control characters (ESC, CR, DEL, C1) are left out.
TEST(Writers, HtmlTitle) {
  struct Case {
    std::string title;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"Heron Point \xE2\x95\x90 BBS", "Heron Point \xE2\x95\x90 BBS"},        // UTF-8 as it stands
      {"\x9A" "BER.BBS", "\xC3\x9C" "BER.BBS"},                               // code page 437 "Ü"
      {"\xC9\xCD\xBB", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"},                // 437 box corners, no UTF-8
      {"a\x1b[31mb\rc\x7f\x01", "a[31mbc"},                                  // controls left out
      {"x\xC2\x9By", "xy"},                                                 // a C1 control in UTF-8
      {"\xE9t\xE9 \x1b", "\xCE\x98t\xCE\x98 "},                                // not UTF-8: 437 throughout
      {"<&>", "&lt;&amp;&gt;"},
  };
  for (const Case& c : cases) {
    WriterOptions options;
    options.title = c.title;
    const std::string html = Convert("x", OutputFormat::kHtml, options);
    EXPECT_NE(html.find("<title>" + c.shown + "</title>"), std::string::npos) << c.shown << "\n" << html.substr(0, 300);
  }
}

// What an HTML page draws, against what the file shows: its cells (character and colours, as
// the page model reads the file) and, for the drawn characters, their elements' places in the
// row and the arms their drawings have; one block per page that shows something.
void ExpectPageDrawsTheFile(const std::string& html, const std::string& source) {
  const testing::Pages want = testing::WithoutPauses(testing::SourcePages(source));
  const testing::Pages got = testing::WithoutPauses(testing::DecodeHtml(html));
  EXPECT_EQ(testing::FirstDifference(want, got), "");
  std::size_t blocks = 0;
  for (std::size_t at = 0; (at = html.find("<pre class=\"screen\">", at)) != std::string::npos; ++at) ++blocks;
  EXPECT_EQ(blocks, want.pages.size()) << "a block for each page that shows something, none for an empty one";

  std::size_t drawn_cells = 0;
  for (const testing::DrawnElement& e : testing::DrawnElements(html)) {
    SCOPED_TRACE("page " + std::to_string(e.page + 1) + " row " + std::to_string(e.row + 1) + " column " +
                 std::to_string(e.column + 1));
    EXPECT_EQ(e.style_column, static_cast<int>(e.column)) << "drawn where its text stands";
    EXPECT_EQ(e.style_cells, static_cast<int>(e.characters)) << "drawn as wide as its text";
    ASSERT_LT(e.page, want.pages.size());
    ASSERT_LT(e.row, want.pages[e.page].rows.size());
    const testing::Row& row = want.pages[e.page].rows[e.row];
    for (std::size_t c = e.column; c < e.column + e.characters; ++c) {
      ASSERT_LT(c, row.size());
      EXPECT_EQ(static_cast<unsigned char>(row[c].ch), e.code) << "the element's class is its cells' character";
      ++drawn_cells;
    }
    for (const testing::BoxGlyph& box : testing::kBoxGlyphs) {
      if (box.code != e.code) continue;
      std::string error;
      const testing::BoxArms arms = testing::ArmsDrawn(testing::ClassLayers(html, e.code), error);
      EXPECT_EQ(arms, testing::ArmsOfName(box.name)) << box.name;
      EXPECT_EQ(error, "");
      // One drawing over several cells is right only for lines that run along the row.
      if (e.characters > 1) {
        EXPECT_TRUE(arms.up == 0 && arms.down == 0 && arms.left == arms.right) << box.name;
      }
    }
  }
  // Every box-drawing and block character of the file is drawn.
  std::size_t to_draw = 0;
  for (const testing::Page& page : want.pages) {
    for (const testing::Row& row : page.rows) {
      for (const Cell& cell : row) to_draw += static_cast<unsigned char>(cell.ch) >= 0xB3 && static_cast<unsigned char>(cell.ch) <= 0xDF;
    }
  }
  EXPECT_EQ(drawn_cells, to_draw);
}

TEST(Writers, HtmlPage) {
  WriterOptions options;
  options.title = "Heron <Point> & \"friends\"";
  // An empty page before the first clear; a box's corner, text that must be escaped, a run of
  // a double line and two double verticals; then a page of one blinking character.
  const std::string source = "@CLS@\r\n@1A@\xC9<&>\xCD\xCD\xCD\xBA\xBA@0F@\r\n@CLS@@9E@x@PAUSE@";
  const std::string html = Convert(source, OutputFormat::kHtml, options);
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>\n"));
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(html.find("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"), std::string::npos);
  EXPECT_NE(html.find("<title>Heron &lt;Point&gt; &amp; &quot;friends&quot;</title>"), std::string::npos);
  // Standalone: no scripts, nothing fetched from elsewhere.
  EXPECT_EQ(html.find("<script"), std::string::npos);
  EXPECT_EQ(html.find("http"), std::string::npos);
  EXPECT_EQ(html.find("url("), std::string::npos);
  // The palette: bright yellow (14) and blue (1) among the 16.
  EXPECT_NE(html.find(".f14{color:#ffff55}"), std::string::npos);
  EXPECT_NE(html.find(".b1{background:#0000aa}"), std::string::npos);
  ExpectPageDrawsTheFile(html, source);
  const std::vector<testing::DrawnElement> drawn = testing::DrawnElements(html);
  ASSERT_EQ(drawn.size(), 4u) << "the corner, one run of the horizontal line, each vertical";
  EXPECT_EQ(drawn[1].characters, 3u);
  // Each drawn character has its drawing.
  for (int code = 0xB3; code <= 0xDF; ++code) EXPECT_NE(testing::ClassLayers(html, code), "") << code;
  EXPECT_TRUE(html.ends_with("</main>\n</body>\n</html>\n"));
}

// The pages of the sample board's display file and of the file of every colour and the
// awkward cases: every cell, and every box drawn with its own arms.
TEST(Writers, HtmlPagesOfWholeFiles) {
  for (const std::string& source : {testing::SampleBoardDisplayFile(), testing::EveryColourFile()}) {
    ExpectPageDrawsTheFile(Convert(source, OutputFormat::kHtml), source);
  }
}

// Each of code page 437's box-drawing characters is drawn with the arms its Unicode name
// gives it, and its text is that character.
TEST(Writers, HtmlBoxGlyphsDrawTheArmsOfTheirNames) {
  // Two rows of twenty, each glyph after a blank so that each is an element of its own.
  std::string source = "@1E@";
  for (std::size_t i = 0; i < testing::kBoxGlyphs.size(); ++i) {
    source += ' ';
    source += static_cast<char>(testing::kBoxGlyphs[i].code);
    if (i % 20 == 19) source += "\r\n";
  }
  const std::string html = Convert(source, OutputFormat::kHtml);
  const std::vector<testing::DrawnElement> drawn = testing::DrawnElements(html);
  ASSERT_EQ(drawn.size(), testing::kBoxGlyphs.size());
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const testing::BoxGlyph& box = testing::kBoxGlyphs[i];
    SCOPED_TRACE(std::string("BOX DRAWINGS ") + std::string(box.name));
    EXPECT_EQ(drawn[i].code, box.code);
    EXPECT_EQ(drawn[i].row, i / 20);
    EXPECT_EQ(drawn[i].column, 2 * (i % 20) + 1);
    EXPECT_EQ(drawn[i].text, testing::Utf8Of(box.code_point));
    std::string error;
    EXPECT_EQ(testing::ArmsDrawn(testing::ClassLayers(html, box.code), error), testing::ArmsOfName(box.name));
    EXPECT_EQ(error, "");
  }
}

}  // namespace
}  // namespace varnex
