// The formats' table, and the readers' ways of reading a whole log or a chunk of it that a
// format may replace with a loop of its own.

#include <stdexcept>

#include "logformats/log_detection.h"
#include "logformats/processor_lines.h"
#include "text/dates.h"

namespace varnex {
namespace {

// The processors other than Sorrel, in the order detection tries them (no two of their
// markers or line patterns match the same line).
constexpr const ProcessorFormat* kProcessorFormats[] = {&kHptFormat, &kCrashMailFormat, &kSbbsEchoFormat,
                                                        &kMutilFormat, &kSquishFormat};

// What a synchronizing line gives is read again by the fold: the chunk's reader takes only
// its state from it.
class DiscardingOutput final : public ProcessorOutput {
 public:
  void MalformedCount(std::string_view) override {}
};

}  // namespace

std::optional<CalendarDay> LoggedDate(std::string_view word) {
  if (word.size() != 10 || word[2] != '/' || word[5] != '/') return std::nullopt;
  const DayNumber day = DateTextToDay("mm/dd/yyyy", word);
  std::int16_t d = 0, m = 0, y = 0;
  if (day < 0 || !DayToCalendar(day, d, m, y)) return std::nullopt;
  return CalendarDay{y, static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(d)};
}

std::span<const ProcessorFormat* const> ProcessorFormats() { return kProcessorFormats; }

const ProcessorFormat& FormatOf(LogFormat format) {
  if (format == LogFormat::kSorrel) return kSorrelFormat;
  for (const ProcessorFormat* known : kProcessorFormats)
    if (known->format == format) return *known;
  throw std::invalid_argument("no reader for this log format");
}

void ProcessorLines::ReadAll(TextFileReader& lines, ProcessorOutput& out,
                             const std::function<void()>& between_blocks) {
  lines.ForEachLine([this, &out](std::string_view line) { Line(line, out); }, between_blocks);
}

std::unique_ptr<ProcessorLines> ProcessorLines::ReadChunk(TextFileReader& lines, std::uint64_t from,
                                                          ProcessorOutput& out, std::span<LeadReader> leads,
                                                          std::uint64_t& lead_end,
                                                          const std::function<void()>& between_blocks) const {
  std::unique_ptr<ProcessorLines> reader;
  lines.ForEachLine([&](std::string_view line) {
    if (reader) [[likely]] {
      reader->Line(line, out);
      return;
    }
    for (LeadReader& lead : leads) lead.reader->Line(line, *lead.out);
    if (!Synchronizes(line)) return;
    lead_end = from + lines.LineOffset();
    reader = Fresh();
    DiscardingOutput discarded;
    reader->Line(line, discarded);
  }, between_blocks);
  return reader;
}

}  // namespace varnex
