#include "logformats/log_detection.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "text/line_ends.h"
#include "text/text.h"

namespace varnex {
namespace {

// The Sorrel scan's test: the first ten characters in capitals are "START TIME".
bool IsSorrelStart(std::string_view line) {
  return line.size() >= 10 && EqualsInCapitals(line.substr(0, 10), "START TIME");
}

}  // namespace

LogFormat DetectLogFormat(std::string_view head) {
  head = head.substr(0, std::min(head.size(), kDetectionBytes));
  if (const void* eof = std::memchr(head.data(), 26, head.size()))
    head = head.substr(0, static_cast<std::size_t>(static_cast<const char*>(eof) - head.data()));

  const std::span<const ProcessorFormat* const> formats = ProcessorFormats();
  std::array<std::size_t, kLogFormats.size()> matches{};
  std::size_t lines = 0;  // non-empty lines counted for the patterns
  const ProcessorFormat* marked = nullptr;  // the format of the first strong marker
  // The lines end as the other processors' logs end them (Sorrel's start lines are found so
  // too).
  std::size_t pos = 0;
  while (pos < head.size()) {
    const LineEnd end = LineEnds::kAny.Next(head.substr(pos));
    const std::string_view line = head.substr(pos, std::min(end.at, kMaxText));
    pos += end.next();
    if (line.empty()) continue;
    // No other processor's line begins with START TIME: wherever one stands, the log is
    // Sorrel's, whatever lines that look like another's stand before it.
    if (IsSorrelStart(line)) return LogFormat::kSorrel;
    for (const ProcessorFormat* format : formats)
      if (marked == nullptr && format->strong_marker(line)) marked = format;
    if (lines < kDetectionLines) {
      ++lines;
      for (std::size_t i = 0; i < formats.size(); ++i) matches[i] += formats[i]->line_pattern(line) ? 1 : 0;
    }
  }
  if (marked != nullptr) return marked->format;
  for (std::size_t i = 0; i < formats.size(); ++i)
    if (matches[i] * 2 > lines) return formats[i]->format;
  return LogFormat::kSorrel;
}

std::optional<LogFormat> StrongMarkerFormat(std::string_view head) {
  head = head.substr(0, std::min(head.size(), kDetectionBytes));
  std::size_t pos = 0;
  while (pos < head.size()) {
    std::size_t end = pos;
    while (end < head.size() && head[end] != '\r' && head[end] != '\n') ++end;
    const std::string_view line = head.substr(pos, std::min(end - pos, kMaxText));
    pos = end + 1;
    if (line.empty()) continue;
    if (IsSorrelStart(line)) return LogFormat::kSorrel;
    for (const ProcessorFormat* format : ProcessorFormats())
      if (format->strong_marker(line)) return format->format;
  }
  return std::nullopt;
}

}  // namespace varnex
