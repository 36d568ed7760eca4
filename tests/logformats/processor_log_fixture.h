#pragma once
// A processor's log read through its reader as the scan reads it: the first line end decides
// the log's (an LF or a CR LF: lines end at LF, the CR of a CR LF left out, a CR alone a
// character; a CR alone: lines end at CR, an LF right after it skipped, an LF alone a
// character), lines are cut to 255 characters, and a code 26 is a character like any other.
// Every reading is also made in two parts at every line, the second with a fresh reader from
// its first line that Synchronizes, and held to the reading in one go.

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logformats/processor_lines.h"
#include "text/line_ends.h"
#include "common/recording_processor_output.h"

namespace varnex::testing {

inline std::vector<std::string_view> LogLines(std::string_view text) {
  const std::size_t first_end = text.find_first_of("\r\n");
  const bool lf_ends = first_end != std::string_view::npos &&
                       (text[first_end] == '\n' || (first_end + 1 < text.size() && text[first_end + 1] == '\n'));
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const LineEnd end = (lf_ends ? LineEnds::kLf : LineEnds::kCr).Next(text.substr(pos));
    lines.push_back(text.substr(pos, std::min<std::size_t>(end.at, 255)));
    pos += end.next();
  }
  return lines;
}

inline std::string JoinLines(std::initializer_list<std::string_view> lines, std::string_view end = "\n") {
  std::string text;
  for (const std::string_view line : lines) (text += line) += end;
  return text;
}

inline std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The first and the latest session's dates as "first-last" (today fixed at 06/15/2026).
inline std::string Dates(const LogFigures& totals) {
  std::string first, last;
  totals.dates.Resolve(CalendarDay{2026, 6, 15}, first, last);
  return first + "-" + last;
}

inline void ReadLines(ProcessorLines& reader, const std::vector<std::string_view>& lines, std::size_t from,
                      std::size_t to, RecordingProcessorOutput& out) {
  for (std::size_t i = from; i < to; ++i) reader.Line(lines[i], out);
}

inline bool SameOutput(const RecordingProcessorOutput& a, const RecordingProcessorOutput& b) {
  return a.totals.sessions == b.totals.sessions && a.totals.tossed == b.totals.tossed &&
         a.totals.netmail == b.totals.netmail && a.totals.extracted == b.totals.extracted &&
         a.totals.duplicates == b.totals.duplicates && Dates(a.totals) == Dates(b.totals) && a.areas == b.areas &&
         a.malformed == b.malformed;
}

inline RecordingProcessorOutput ReadLog(const ProcessorFormat& format, std::string_view text,
                                        const ProcessorSettings& settings = {}) {
  const std::vector<std::string_view> lines = LogLines(text);
  RecordingProcessorOutput whole;
  const auto reader = format.make_reader(settings);
  ReadLines(*reader, lines, 0, lines.size(), whole);
  for (std::size_t cut = 0; cut <= lines.size(); ++cut) {
    // The second part from its first synchronizing line; the lines before it read on by the
    // first part's reader.
    std::size_t sync = cut;
    while (sync < lines.size() && !reader->Synchronizes(lines[sync])) ++sync;
    RecordingProcessorOutput first, second;
    const auto one = format.make_reader(settings);
    ReadLines(*one, lines, 0, sync, first);
    const auto two = one->Fresh();
    ReadLines(*two, lines, sync, lines.size(), second);
    first.totals.Append(second.totals);
    first.areas.insert(first.areas.end(), second.areas.begin(), second.areas.end());
    first.malformed.insert(first.malformed.end(), second.malformed.begin(), second.malformed.end());
    EXPECT_TRUE(SameOutput(first, whole)) << "read in two parts at line " << cut;
  }
  return whole;
}

// One line's figures (or a few lines').
struct Figures {
  std::int32_t sessions = 0, tossed = 0, netmail = 0, extracted = 0, duplicates = 0;
  std::vector<std::pair<std::string, std::int32_t>> areas{};
  std::vector<std::string> malformed{};
  std::string dates = "-";  // first-latest, "-" without dates
};

// A line of a reader's table and what it gives.
struct LineCase {
  const char* line;
  Figures figures;
};

// A line of a log and the log level it is written at: the log at a level is its lines of
// that level and below.
struct LeveledLine {
  int level;
  std::string_view line;
};
inline std::string AtLevel(std::span<const LeveledLine> lines, int loglevel, std::string_view end = "\n") {
  std::string text;
  for (const LeveledLine& l : lines)
    if (l.level <= loglevel) (text += l.line) += end;
  return text;
}

inline void ExpectFigures(const RecordingProcessorOutput& out, const Figures& f, std::string_view what) {
  EXPECT_EQ(out.totals.sessions, f.sessions) << what;
  EXPECT_EQ(out.totals.tossed, f.tossed) << what;
  EXPECT_EQ(out.totals.netmail, f.netmail) << what;
  EXPECT_EQ(out.totals.extracted, f.extracted) << what;
  EXPECT_EQ(out.totals.duplicates, f.duplicates) << what;
  EXPECT_EQ(out.areas, f.areas) << what;
  EXPECT_EQ(out.malformed, f.malformed) << what;
  EXPECT_EQ(Dates(out.totals), f.dates) << what;
}

}  // namespace varnex::testing
