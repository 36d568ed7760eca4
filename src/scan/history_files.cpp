#include "scan/history_files.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "files/file_names.h"
#include "files/io_error.h"
#include "figures/session_dates.h"
#include "files/rotated_logs.h"
#include "logformats/log_detection.h"
#include "text/dates.h"
#include "scan/log_file.h"

namespace varnex {
namespace {

// How far into a predecessor its first dated session is looked for: a rotation cut in the
// middle of a long run may hold its end first.
constexpr std::uint64_t kFirstSessionBytes = 4u << 20;

// Stops the reading at the first session whose marker gave a date.
struct FirstDate {};

class FirstSessionOutput final : public ProcessorOutput {
 public:
  FirstSessionOutput() { keeps_calendar = true; }
  void MalformedCount(std::string_view) override {}
  void SessionMarked() override {
    const auto& runs = totals.calendar.runs();
    if (!runs.empty() && runs.back().dated) {
      date = runs.back().date;
      throw FirstDate{};
    }
  }
  std::optional<CalendarDay> date;
};

// The date of a file's first dated session as the log gives it (a year of 0 when it gives
// none), read from the file's first kFirstSessionBytes.
std::optional<CalendarDay> FirstSessionDate(const PinnedFile& file, const ProcessorFormat& format) {
  try {
    const std::unique_ptr<TextFileReader> log = OpenLogFile(file, format.line_ends);
    log->EndAtCode26(format.ends_at_code_26);
    const std::unique_ptr<ProcessorLines> reader = format.make_reader(ProcessorSettings{});
    FirstSessionOutput out;
    std::uint64_t read = 0;
    try {
      log->ForEachLine([&](std::string_view line) {
        reader->Line(line, out);
      }, [&] {
        read += TextFileReader::kBlockSize;
        if (read >= kFirstSessionBytes) throw FirstDate{};
      });
    } catch (const FirstDate&) {
    }
    return out.date;
  } catch (const IoError&) {
    return std::nullopt;
  }
}

// The predecessors' first sessions, by their index among them (newest first by name). A date of
// no year is placed in the latest year that does not put it after today (the rest of the
// history is not read yet); then, while it lies more than half a year after the first session
// of the next newer file by name, a year earlier: names out of the content's order within a few
// months are ordered by the content, and a set rotated over more than a year keeps its years.
std::vector<std::optional<SessionStart>> FirstSessions(const std::vector<std::shared_ptr<PinnedFile>>& predecessors,
                                                       const ProcessorFormat& format) {
  constexpr DayNumber kHalfYear = 183;
  std::vector<std::optional<SessionStart>> firsts(predecessors.size());
  std::int16_t year = 0, month = 0, day = 0;
  TodayDate(year, month, day);
  std::optional<DayNumber> newer;
  for (std::size_t i = 0; i < predecessors.size(); ++i) {
    const std::optional<CalendarDay> date = FirstSessionDate(*predecessors[i], format);
    if (!date) continue;
    const auto day_in = [&date](std::int16_t y) { return CalendarToDay(date->day, date->month, LeapDayYear(*date, y)); };
    DayNumber first;
    if (date->year != 0) {
      first = CalendarToDay(date->day, date->month, date->year);
    } else {
      std::int16_t placed = date->month * 32 + date->day > month * 32 + day ? static_cast<std::int16_t>(year - 1) : year;
      first = day_in(placed);
      while (newer && first >= 0 && first - *newer > kHalfYear) first = day_in(--placed);
    }
    if (first < 0) continue;
    firsts[i] = SessionStart{first, 0};
    newer = first;
  }
  return firsts;
}

// The format whose strong marker the file's first marked line is, if any.
std::optional<LogFormat> MarkedFormat(const PinnedFile& file) {
  try {
    return StrongMarkerFormat(ReadLogHead(file));
  } catch (const IoError&) {
    return std::nullopt;
  }
}

// Every reading of a predecessor reads the file pinned when the set was gathered.
HistoryFile Opener(std::shared_ptr<PinnedFile> file, LineEnds ends) {
  const std::string shown = file->name();
  return HistoryFile{shown, [file = std::move(file), ends] { return OpenLogFile(*file, ends); }};
}

}  // namespace

HistoryFiles GatherHistory(std::string_view log_name, bool rotated, const ProcessorFormat& format) {
  HistoryFiles history;
  // Every file is opened once, the live log first, and each reading reads it as it was then:
  // once they are open, a rotation (logrotate renaming the live log to L.1 and each L.N to
  // L.N+1) changes nothing, and lines the processor appends meanwhile are the next run's. One
  // that comes while they are being opened (a few milliseconds) can leave out a file it
  // removes; a file it renames is reached under its new name and read once (device and inode),
  // though a copy it compresses meanwhile is a new file.
  const auto live = std::make_shared<PinnedFile>(ResolvedPath(log_name));
  std::vector<std::shared_ptr<PinnedFile>> opened{live};
  if (rotated) {
    const RotatedSet set = FindRotatedLogs(log_name);
    if (set.directory_error != 0)
      history.notes.push_back(set.directory + ": cannot be listed whole (" + std::strerror(set.directory_error) +
                              "): predecessors may be missing");
    for (const LeftOutFile& file : set.left_out) history.notes.push_back(LeftOutNote(file));
    RotatedSet kept = set;
    kept.predecessors.clear();
    std::vector<std::shared_ptr<PinnedFile>> pinned;  // of each predecessor kept
    for (const RotatedFile& file : set.predecessors) {
      // Opened once here: a rotation while the history is read leaves every file as it was.
      std::shared_ptr<PinnedFile> pin;
      try {
        pin = std::make_shared<PinnedFile>(file.path);
      } catch (const IoError& failure) {  // gone or changed since the directory was looked at
        history.notes.push_back(LeftOutNote(LeftOutFile{file.path, LeftOutReason::kUnreadable, failure.code(), {}}));
        continue;
      }
      // A file renamed by a rotation since, and opened under its new name too.
      const auto same = std::find_if(opened.begin(), opened.end(),
                                     [&pin](const std::shared_ptr<PinnedFile>& other) { return pin->SameFileAs(*other); });
      if (same != opened.end()) {
        history.notes.push_back(LeftOutNote(LeftOutFile{file.path, LeftOutReason::kDuplicate, 0, (*same)->name()}));
        continue;
      }
      opened.push_back(pin);
      const std::optional<LogFormat> marked = MarkedFormat(*pin);
      if (marked && *marked != format.format) {
        history.notes.push_back(file.path + ": a log of " + std::string(ProcessorName(*marked)) + ", not of " +
                                std::string(format.name) + ": left out");
        continue;
      }
      kept.predecessors.push_back(file);
      pinned.push_back(std::move(pin));
    }
    for (std::size_t i = 0; i < kept.predecessors.size(); ++i) kept.predecessors[i].rank = i;
    const std::vector<std::optional<SessionStart>> firsts = FirstSessions(pinned, format);
    const std::vector<RotatedFile> ordered =
        PredecessorsOldestFirst(kept, [&firsts](const RotatedFile& file) { return firsts[file.rank]; });
    for (const RotatedFile& file : ordered) history.files.push_back(Opener(pinned[file.rank], format.line_ends));
  }
  history.files.push_back(Opener(live, format.line_ends));
  return history;
}

std::optional<LogFormat> FormatOfNewestPredecessor(std::string_view log_name) {
  const RotatedSet set = FindRotatedLogs(log_name);
  for (const RotatedFile& file : set.predecessors) {
    try {
      // A predecessor whose lines decide nothing (empty, blank lines, NULs) tells nothing either.
      if (const std::optional<LogFormat> format = DecideLogFileFormat(file.path)) return format;
    } catch (const IoError&) {
    }
  }
  return std::nullopt;
}

}  // namespace varnex
