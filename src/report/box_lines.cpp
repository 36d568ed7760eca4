/*
 * Builds the coloured frame lines of the display file as strings, with no state kept between
 * calls. The page header's box is put together directly; the section boxes' lines go through
 * BoxLine, their titled tops by way of TitledTop. Run lengths count visible columns only, so that
 * the inside comes to 72 columns for the summary box and 71 for the others. A change to a fixed
 * title or to the legend needs its runs changed with it.
 */
#include "report/box_lines.h"

#include "report/title_line.h"

namespace varnex {
namespace {

// Code page 437 box glyphs.
constexpr char kLightTopLeft = '\xDA', kLightTopRight = '\xBF';
constexpr char kLightBottomLeft = '\xC0', kLightBottomRight = '\xD9';
constexpr char kLightHorizontal = '\xC4';
constexpr char kDoubleTopLeft = '\xC9', kDoubleTopRight = '\xBB';
constexpr char kDoubleBottomLeft = '\xC8', kDoubleBottomRight = '\xBC';
constexpr char kDoubleHorizontal = '\xCD', kDoubleVertical = '\xBA';

constexpr std::size_t kHeaderInnerWidth = 77;  // between the two corners of the title box

std::string Repeat(char c, std::size_t count) { return std::string(count, c); }

// "   @1A@<left>", the inside, "<right>@0F@": a box line in the frame colour.
std::string BoxLine(char left, std::string_view inside, std::string_view right_code, char right) {
  // right_code brings back the frame colour when the inside may have left it; TitledTop passes
  // none, because its inside already ends in "@1A@".
  std::string line = "   @1A@";
  line += left;
  line += inside;
  line += right_code;
  line += right;
  line += "@0F@";
  return line;
}

std::string TitledTop(std::size_t run, std::string_view title, std::size_t run_after) {
  std::string inside = Repeat(kDoubleHorizontal, run);
  inside += "@2F@";
  inside += title;
  inside += "@1A@";
  inside += Repeat(kDoubleHorizontal, run_after);
  return BoxLine(kDoubleTopLeft, inside, {}, kDoubleTopRight);
}
std::string TitledTop(std::size_t run, std::string_view title) { return TitledTop(run, title, run); }

}  // namespace

std::string PageHeaderTop() {
  // The corner must be made a std::string first: a literal plus a char would move the pointer
  // instead of joining text.
  return "@31@" + std::string(1, kLightTopLeft) + Repeat(kLightHorizontal, kHeaderInnerWidth) + kLightTopRight;
}

std::string PageHeaderTitle(std::string_view processor) {
  return "@31@" + TitleLine(kFileNoticeField, kFileBetaMark, processor);
}

std::string PageHeaderBottom() {
  return "@31@" + std::string(1, kLightBottomLeft) + Repeat(kLightHorizontal, kHeaderInnerWidth) +
         kLightBottomRight;
}

// 27 + 18 title columns + 27 make the 72 of the blank and bottom lines.
std::string SummaryBoxTop() { return TitledTop(27, " ACTIVITY SUMMARY "); }

std::string SummaryBoxBlank() { return BoxLine(kDoubleVertical, Repeat(' ', 72), "@1A@", kDoubleVertical); }

std::string SummaryBoxBottom() {
  return BoxLine(kDoubleBottomLeft, Repeat(kDoubleHorizontal, 72), "@1A@", kDoubleBottomRight);
}

std::string ConferenceBoxTop() { return TitledTop(25, " Conference Activity "); }

std::string ConferenceBoxBlank() { return BoxLine(kDoubleVertical, Repeat(' ', 71), "@1A@", kDoubleVertical); }

std::string ConferenceBoxBottom() {
  // 22 + 30 visible legend columns + 19 make 71; the codes inside the legend take no columns.
  std::string inside = Repeat(kDoubleHorizontal, 22);
  inside += " @1D@\x10 @1F@denotes a passthrough area@1A@ ";
  inside += Repeat(kDoubleHorizontal, 19);
  return BoxLine(kDoubleBottomLeft, inside, "@1A@", kDoubleBottomRight);
}

std::string ListBoxTop(std::string_view title) {
  // An odd remainder puts the extra column on the right: an 18-column title leaves 53, split 26
  // and 27. A title of 71 columns or more gets no runs and is not cut.
  const std::size_t runs = title.size() < kListBoxInside ? kListBoxInside - title.size() : 0;
  return TitledTop(runs / 2, title, runs - runs / 2);
}

std::string ListBoxBottom() {
  return BoxLine(kDoubleBottomLeft, Repeat(kDoubleHorizontal, kListBoxInside), "@1A@", kDoubleBottomRight);
}

}  // namespace varnex
