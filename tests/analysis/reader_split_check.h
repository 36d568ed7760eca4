#pragma once
// Reading a processor's lines in order, and the property the scan of a log in parts relies on:
// for every cut, the lines before the first line after it that Synchronizes, read in order,
// then the lines from there read by a Fresh reader, give what the whole log read in order gives.

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "analysis/processor_lines.h"
#include "common/recording_processor_output.h"

namespace varnex::testing {

inline void ReadLines(ProcessorLines& reader, const std::vector<std::string>& lines, std::size_t from,
                      std::size_t to, RecordingProcessorOutput& out) {
  for (std::size_t i = from; i < to; ++i) reader.Line(lines[i], out);
}

inline RecordingProcessorOutput ReadAll(const ProcessorFormat& format, const ProcessorSettings& settings,
                                        const std::vector<std::string>& lines) {
  RecordingProcessorOutput out;
  const std::unique_ptr<ProcessorLines> reader = format.make_reader(settings);
  ReadLines(*reader, lines, 0, lines.size(), out);
  return out;
}

// The first and latest session dates as two days would resolve them: one early in the year,
// one late, so that a trail's yearless sessions resolve differently around them.
inline std::vector<std::string> ResolvedDates(const DateTrail& dates) {
  std::vector<std::string> resolved;
  for (const CalendarDay today : {CalendarDay{2026, 1, 1}, CalendarDay{2026, 12, 24}}) {
    std::string first, last;
    dates.Resolve(today, first, last);
    resolved.push_back(first);
    resolved.push_back(last);
  }
  return resolved;
}

inline void ExpectSameOutput(const RecordingProcessorOutput& got, const RecordingProcessorOutput& want,
                             const std::string& where) {
  EXPECT_EQ(got.totals.sessions, want.totals.sessions) << where;
  EXPECT_EQ(got.totals.tossed, want.totals.tossed) << where;
  EXPECT_EQ(got.totals.netmail, want.totals.netmail) << where;
  EXPECT_EQ(got.totals.extracted, want.totals.extracted) << where;
  EXPECT_EQ(got.totals.duplicates, want.totals.duplicates) << where;
  EXPECT_EQ(ResolvedDates(got.totals.dates), ResolvedDates(want.totals.dates)) << where;
  EXPECT_EQ(got.areas, want.areas) << where;
  EXPECT_EQ(got.malformed, want.malformed) << where;
}

// Every cut of the log: the part before the cut's first synchronizing line read on in order,
// the rest by a Fresh reader of a reader that has seen other lines (Fresh must not carry them).
inline void ExpectEveryCutReadsAsTheWhole(const ProcessorFormat& format, const ProcessorSettings& settings,
                                          const std::vector<std::string>& lines) {
  const RecordingProcessorOutput whole = ReadAll(format, settings, lines);
  const std::unique_ptr<ProcessorLines> probe = format.make_reader(settings);
  std::size_t synchronizing = 0;
  for (const std::string& line : lines) synchronizing += probe->Synchronizes(line) ? 1 : 0;
  ASSERT_GT(synchronizing, 1u) << "the log must have places to start a part from";
  for (std::size_t cut = 0; cut <= lines.size(); ++cut) {
    std::size_t start = cut;
    while (start < lines.size() && !probe->Synchronizes(lines[start])) ++start;
    RecordingProcessorOutput before;
    const std::unique_ptr<ProcessorLines> first = format.make_reader(settings);
    ReadLines(*first, lines, 0, start, before);
    RecordingProcessorOutput after;
    const std::unique_ptr<ProcessorLines> rest = first->Fresh();
    ReadLines(*rest, lines, start, lines.size(), after);

    RecordingProcessorOutput joined = before;
    joined.totals.Append(after.totals);
    joined.areas.insert(joined.areas.end(), after.areas.begin(), after.areas.end());
    joined.malformed.insert(joined.malformed.end(), after.malformed.begin(), after.malformed.end());
    ExpectSameOutput(joined, whole, "cut before line " + std::to_string(cut) + ", part from line " +
                                        std::to_string(start));
  }
}

}  // namespace varnex::testing
