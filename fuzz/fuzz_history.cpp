// Arbitrary bytes as a history: the first bytes choose the format, where the log is cut into
// rotated files, and a period; the rest is the log. Read as a history, the files give what the
// log gives whole; with a period, the period's figures come from sessions of the period (no
// more sessions than the whole history, days only inside it). Arbitrary names are matched as
// rotated names of a log, and the order by content is a permutation of the files.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/memory_bytes.h"
#include "common/recording_scan_sink.h"
#include "files/rotated_logs.h"
#include "fuzz_check.h"
#include "scan/history_scan.h"
#include "scan/log_scan.h"
#include "text/dates.h"
#include "text/text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  varnex::InitCapitals();
  varnex::SetTodayForTesting(2026, 12, 29);
  return 0;
}

namespace {

using namespace varnex;

struct Read {
  RunTotals totals;
  std::vector<std::int32_t> areas;
  std::string messages;
  std::optional<History> history;
};

AreaTable Table(const ProcessorFormat& format) {
  AreaTable areas;
  areas.Clear();
  if (format.reads_processor_lists)
    areas.DefineAreas({{"TEST.ECHO", false}, {"NETMAIL", false}, {"LOCAL", true}});
  else
    areas.SetTag(1, "FIDO");
  return areas;
}

// The parts are read by the rule of line ends the whole log's first bytes decide (a file of
// its own decides from its own, which a cut may change).
Read AsHistory(const ProcessorFormat& format, LineEnds ends, const std::vector<std::string_view>& parts,
               std::optional<std::int32_t> period) {
  std::vector<std::unique_ptr<testing::MemoryBytes>> sources;
  std::vector<HistoryFile> files;
  for (const std::string_view part : parts) {
    sources.push_back(std::make_unique<testing::MemoryBytes>(part));
    testing::MemoryBytes* source = sources.back().get();
    files.push_back({"log", [source, ends] { return std::make_unique<TextFileReader>(*source, "log", 64, ends); }});
  }
  RunFigures run;
  run.areas = Table(format);
  testing::RecordingScanSink sink;
  ScanHistory(format, ProcessorSettings{}, files, HistoryRequest{period, CalendarToDay(29, 12, 2026)}, run, sink);
  Read r{run.totals, {}, sink.text, run.history};
  for (int slot = 1; slot <= run.areas.size(); ++slot) r.areas.push_back(run.areas.slot(slot).tossed);
  return r;
}

Read Whole(const ProcessorFormat& format, std::string_view log) {
  testing::MemoryBytes source(log);
  TextFileReader reader(source, "log", 64, format.line_ends);
  AreaTable areas = Table(format);
  RunTotals totals;
  testing::RecordingScanSink sink;
  ScanLogWith(ScanPlan{}, format, ProcessorSettings{}, reader, totals, areas, sink);
  Read r{totals, {}, sink.text, std::nullopt};
  for (int slot = 1; slot <= areas.size(); ++slot) r.areas.push_back(areas.slot(slot).tossed);
  return r;
}

bool SameTotals(const RunTotals& a, const RunTotals& b) {
  return a.sessions == b.sessions && a.tossed == b.tossed && a.netmail == b.netmail && a.extracted == b.extracted &&
         a.duplicates == b.duplicates && a.first_date == b.first_date && a.last_date == b.last_date;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const ProcessorFormat& format = FormatOf(kLogFormats[data[0] % kLogFormats.size()]);
  const std::optional<std::int32_t> period =
      data[1] % 2 == 0 ? std::nullopt : std::optional<std::int32_t>(1 + data[2] % 40);
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 6, size - 6);

  // Names: whatever the entry, a match names a form, and no name is older than itself.
  if (const auto name = MatchRotatedName("hpt.log", bytes.substr(0, std::min<std::size_t>(bytes.size(), 40))))
    fuzzing::Check(!OlderByName(*name, *name), "a rotated name is not older than itself");

  // The whole log's rule of line ends, and up to three cuts where lines begin by it.
  testing::MemoryBytes whole_bytes(bytes);
  TextFileReader decided(whole_bytes, "log", 64, format.line_ends);
  decided.AtEnd();
  const LineEnds ends = decided.line_ends();
  std::vector<std::size_t> cuts = {0, bytes.size()};
  for (int i = 3; i < 6; ++i) {
    const std::size_t at = bytes.empty() ? 0 : data[i] * bytes.size() / 256;
    std::size_t line = bytes.find_first_of(ends == LineEnds::kLf ? "\n" : ends == LineEnds::kAny ? "\r\n" : "\r", at);
    if (line == std::string_view::npos) continue;
    if (bytes[line] == '\r' && line + 1 < bytes.size() && bytes[line + 1] == '\n') ++line;
    cuts.push_back(line + 1);
  }
  std::sort(cuts.begin(), cuts.end());
  std::vector<std::string_view> parts;
  for (std::size_t i = 0; i + 1 < cuts.size(); ++i) parts.push_back(bytes.substr(cuts[i], cuts[i + 1] - cuts[i]));

  const Read whole = Whole(format, bytes);
  const Read history = AsHistory(format, ends, parts, std::nullopt);
  fuzzing::Check(SameTotals(whole.totals, history.totals), "the files read as the log: totals");
  fuzzing::Check(whole.areas == history.areas, "the files read as the log: areas");
  fuzzing::Check(whole.messages == history.messages, "the files read as the log: messages");
  if (period) {
    const Read in_period = AsHistory(format, ends, parts, period);
    fuzzing::Check(in_period.history.has_value(), "a period has a history");
    fuzzing::Check(in_period.history->days.size() == static_cast<std::size_t>(*period), "every day of the period");
    std::int64_t sessions = 0;
    for (const DayFigures& day : in_period.history->days) {
      fuzzing::Check(day.day > CalendarToDay(29, 12, 2026) - *period && day.day <= CalendarToDay(29, 12, 2026),
                     "the period's days");
      sessions += day.sessions;
    }
    fuzzing::Check(sessions == in_period.totals.sessions, "the period's sessions are its days'");
  }

  // The order by content is a permutation, the live log last.
  std::vector<OrderedFile> files;
  for (std::size_t i = 0; i < parts.size() && i < 6; ++i)
    files.push_back(OrderedFile{i, data[i] % 3 == 0 ? std::nullopt : std::optional<SessionStart>(SessionStart{data[i] % 7, 0}), i == 0});
  const std::vector<std::size_t> order = OldestFirst(files);
  std::vector<std::size_t> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::size_t> all(files.size());
  std::iota(all.begin(), all.end(), 0);
  fuzzing::Check(sorted == all, "the order is a permutation");
  if (!order.empty()) fuzzing::Check(order.back() == 0, "the live log last");
  return 0;
}
