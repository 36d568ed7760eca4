/*
 * Builds the title line and the closing notice's header; the title line is measured with Sorrel's
 * name first, and another processor's words are then shifted to end at the same column.
 */
#include "report/title_line.h"

#include <algorithm>

#include "config/config_block.h"
#include "text/text.h"

namespace varnex {

namespace {
constexpr char kLightVertical = '\xB3';

// "  NAME Log Analyzer - v1.0 MARK   │".
std::string Analyzer(std::string_view processor, std::string_view beta_mark) {
  std::string text = "  ";
  text += processor;
  text += " Log Analyzer - ";
  text += VersionText;
  text += ' ';
  text += beta_mark;
  text += "   ";
  text += kLightVertical;
  return text;
}
}  // namespace

std::string TitleLine(std::size_t notice_field, std::string_view beta_mark, std::string_view processor) {
  std::string line(1, kLightVertical);
  line += " VARNEX ";
  line += PadRight(kOwnershipNotice.substr(0, notice_field), static_cast<std::uint8_t>(notice_field));
  const std::size_t width = line.size() + Analyzer(kSorrelProcessor, beta_mark).size();
  const std::string analyzer = Analyzer(processor, beta_mark);
  // The words after the notice end where Sorrel's end; the notice's own characters stay.
  const std::size_t room = width - std::min(width, analyzer.size());
  if (room >= line.size()) {
    line.append(room - line.size(), ' ');
  } else {
    // On the screen the line holds 41 columns here, 34 of them up to the notice's end: a name up
    // to 7 characters longer than Sorrel's uses up blanks, and a still longer one makes the whole
    // line wider.
    const std::size_t notice_end = line.find_last_not_of(' ') + 1;
    line.resize(std::max(room, notice_end));
  }
  line += analyzer;
  return line;
}

std::string NoticeHeader() {
  std::string header = " VARNEX ";
  header += VersionText;
  header += " <beta> ";
  return header;
}

}  // namespace varnex
