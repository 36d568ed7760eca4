// The processors other than Sorrel, in the order detection tries them (no two of their
// markers or line patterns match the same line).

#include <stdexcept>

#include "logformats/log_detection.h"
#include "logformats/processor_lines.h"

namespace varnex {
namespace {

constexpr const ProcessorFormat* kFormats[] = {&kHptFormat, &kCrashMailFormat, &kSbbsEchoFormat, &kMutilFormat,
                                               &kSquishFormat};

}  // namespace

std::span<const ProcessorFormat* const> ProcessorFormats() { return kFormats; }

const ProcessorFormat& FormatOf(LogFormat format) {
  for (const ProcessorFormat* known : kFormats)
    if (known->format == format) return *known;
  throw std::invalid_argument("no reader for this log format");
}

}  // namespace varnex
