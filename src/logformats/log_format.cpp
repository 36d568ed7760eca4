/*
 * Maps formats to their names through FormatOf and a setting back to its format by searching
 * kLogFormats, so a format missing from that array can be neither forced nor listed.
 */
#include "logformats/log_format.h"

#include "logformats/processor_lines.h"

#include <cstdlib>
#include <string>

#include "text/letter_case.h"

namespace varnex {

std::string_view ProcessorName(LogFormat format) { return FormatOf(format).name; }
std::string_view SettingName(LogFormat format) { return FormatOf(format).setting; }

std::optional<LogFormat> FormatFromSetting(std::string_view setting) {
  for (const LogFormat format : kLogFormats)
    if (EqualIgnoringAsciiCase(setting, SettingName(format))) return format;
  return std::nullopt;
}

FormatSetting ReadFormatSetting() {
  // The temporary string supplies the terminating NUL getenv needs, which a string_view does not
  // promise.
  const char* value = std::getenv(std::string(kLogFormatVariable).c_str());
  if (value == nullptr || *value == '\0') return {};
  const std::optional<LogFormat> format = FormatFromSetting(value);
  // "foo" gives {false, none}, while an unset variable gave {true, none} above.
  return {format.has_value(), format};
}

std::string FormatSettingUsage() {
  std::string text = std::string(kLogFormatVariable) + " must be one of ";
  for (const LogFormat format : kLogFormats) {
    // Relies on the array holding its first format only once.
    if (format != kLogFormats.front()) text += ", ";
    text += SettingName(format);
  }
  return text + " (or empty)";
}

}  // namespace varnex
