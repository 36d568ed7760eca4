/*
 * Maps a format's name to its OutputFormat and an OutputFormat to the sink that writes it; one
 * table serves both the lookup and the list of names.
 */
#include "colorfile/writers.h"

#include <array>
#include <utility>

namespace varnex {
namespace {

// Row order is the order FormatNames prints; a seventh row needs the size raised to compile.
constexpr std::array<std::pair<std::string_view, OutputFormat>, 6> kFormats = {{
    {"ansi", OutputFormat::kAnsi},
    {"pipe", OutputFormat::kPipe},
    {"ctrl-a", OutputFormat::kCtrlA},
    {"pcboard", OutputFormat::kPcboard},
    {"html", OutputFormat::kHtml},
    {"text", OutputFormat::kText},
}};

}  // namespace

std::optional<OutputFormat> FormatByName(std::string_view name) {
  for (const auto& [known, format] : kFormats) {
    // The match is exact, letter case included: "html" is found, "HTML" gives none.
    if (name == known) return format;
  }
  return std::nullopt;
}

std::string FormatNames() {
  std::string names;
  for (const auto& [known, format] : kFormats) {
    if (!names.empty()) names += ", ";
    names += known;
  }
  return names;
}

std::unique_ptr<ScreenSink> MakeWriter(OutputFormat format, ByteOutput& out, const WriterOptions& options) {
  switch (format) {
    case OutputFormat::kAnsi:
      return MakeAnsiWriter(out, options);
    case OutputFormat::kPipe:
      return MakePipeWriter(out);
    case OutputFormat::kCtrlA:
      return MakeCtrlAWriter(out);
    case OutputFormat::kPcboard:
      return MakePcboardWriter(out);
    case OutputFormat::kHtml:
      return MakeHtmlWriter(out, options);
    case OutputFormat::kText:
      // Text leaves the switch for the final return, which also catches a value outside the
      // enumerators.
      break;
  }
  return MakeTextWriter(out);
}

}  // namespace varnex
