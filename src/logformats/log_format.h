#pragma once
// The mail processors whose logs VARNEX reads. Sorrel's log is read line by line as its own
// scanner reads it; every other processor has a reader of its own lines (processor_lines.h)
// that fills the same totals and area counts.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnex {

enum class LogFormat : std::uint8_t { kSorrel, kHpt, kCrashMail, kSbbsEcho, kMutil, kSquish };

inline constexpr std::array<LogFormat, 6> kLogFormats = {LogFormat::kSorrel,   LogFormat::kHpt,
                                                         LogFormat::kCrashMail, LogFormat::kSbbsEcho,
                                                         LogFormat::kMutil,     LogFormat::kSquish};

// The processor's name as the report writes it in Sorrel's place: "Sorrel", "hpt", "CrashMail",
// "SBBSecho", "MUTIL", "Squish".
std::string_view ProcessorName(LogFormat format);

// The name VARNEX_LOG_FORMAT gives the format: "sorrel", "hpt", "crashmail", "sbbsecho",
// "mutil", "squish".
std::string_view SettingName(LogFormat format);

// The format a setting names, letter case ignored; none for any other text.
std::optional<LogFormat> FormatFromSetting(std::string_view setting);

// The environment variable that forces a format, and what it holds: none when it is unset or
// empty; `valid` false when it names no format (a usage error).
inline constexpr std::string_view kLogFormatVariable = "VARNEX_LOG_FORMAT";
struct FormatSetting {
  bool valid = true;
  std::optional<LogFormat> format;
};
FormatSetting ReadFormatSetting();
// The usage error's text: "VARNEX_LOG_FORMAT must be one of sorrel, hpt, ... (or empty)".
std::string FormatSettingUsage();

}  // namespace varnex
