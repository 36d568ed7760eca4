/*
 * Joins the fixed words, notice and version into the title and header texts.
 */
#include "report/title_line.h"

#include "config/config_block.h"
#include "text/text.h"

namespace varnex {

namespace {
constexpr char kLightVertical = '\xB3';
}  // namespace

std::string TitleLine(std::size_t notice_field, std::string_view beta_mark) {
  std::string line(1, kLightVertical);
  line += " VARNEX ";
  // The 25-character notice is cut or padded to the field, so the right bar keeps its column: a
  // field of 32 adds seven blanks.
  line += PadRight(kOwnershipNotice.substr(0, notice_field), static_cast<std::uint8_t>(notice_field));
  line += "  Sorrel Log Analyzer - ";
  line += VersionText;
  line += ' ';
  line += beta_mark;
  line += "   ";
  line += kLightVertical;
  return line;
}

std::string NoticeHeader() {
  std::string header = " VARNEX ";
  header += VersionText;
  header += " <beta> ";
  return header;
}

}  // namespace varnex
