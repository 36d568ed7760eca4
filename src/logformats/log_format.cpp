#include "logformats/log_format.h"

#include "logformats/processor_lines.h"

#include <cstdlib>
#include <string>

namespace varnex {
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string_view ProcessorName(LogFormat format) { return FormatOf(format).name; }
std::string_view SettingName(LogFormat format) { return FormatOf(format).setting; }

std::optional<LogFormat> FormatFromSetting(std::string_view setting) {
  for (const LogFormat format : kLogFormats)
    if (EqualIgnoringCase(setting, SettingName(format))) return format;
  return std::nullopt;
}

FormatSetting ReadFormatSetting() {
  const char* value = std::getenv(std::string(kLogFormatVariable).c_str());
  if (value == nullptr || *value == '\0') return {};
  const std::optional<LogFormat> format = FormatFromSetting(value);
  return {format.has_value(), format};
}

std::string FormatSettingUsage() {
  std::string text = std::string(kLogFormatVariable) + " must be one of ";
  for (const LogFormat format : kLogFormats) {
    if (format != kLogFormats.front()) text += ", ";
    text += SettingName(format);
  }
  return text + " (or empty)";
}

}  // namespace varnex
