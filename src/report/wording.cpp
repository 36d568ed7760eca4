/*
 * Puts the names of a run's log into a text's marks, then settles on the first filled text that
 * fits a fixed width.
 */
#include "report/wording.h"

namespace varnex {

std::string FillWording(std::string_view wording, const FiguresSource& source) {
  std::string text;
  for (std::size_t i = 0; i < wording.size(); ++i) {
    // A '%' at the end or before another letter is copied as it stands, so "%%P" gives '%' and
    // then the processor's name.
    if (wording[i] == '%' && i + 1 < wording.size()) {
      const char mark = wording[i + 1];
      if (mark == 'P' || mark == 'B' || mark == 'L') {
        text += mark == 'P' ? source.processor : mark == 'B' ? source.message_base : source.area_list;
        ++i;
        continue;
      }
    }
    text += wording[i];
  }
  return text;
}

std::string FittedWording(std::span<const std::string_view> wordings, const FiguresSource& source,
                          std::size_t width) {
  std::string text;
  for (const std::string_view wording : wordings) {
    if (wording.empty()) continue;  // a table's unused place
    text = FillWording(wording, source);
    if (text.size() <= width) break;
  }
  // If every wording was empty, this gives width blanks.
  text.resize(width, ' ');
  return text;
}

}  // namespace varnex
