#include "scan/history_scan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <exception>
#include <system_error>
#include <thread>
#include <cstdio>
#include <map>

#include "figures/area_counts.h"
#include "figures/session_dates.h"
#include "scan/log_scan.h"
#include "text/wrap_add.h"

namespace varnex {
namespace {

// The second reading: every figure line's run given to its session's day. The figures of the
// output's own totals grow as the readers add them; each time a session's marker comes, what
// they grew by since the last marker belongs to the run that ends there.
class HistoryOutput final : public ProcessorOutput {
 public:
  // sessions_before: the sessions of the files before the one this output reads.
  HistoryOutput(const SessionCalendar& calendar, const std::vector<DayNumber>& run_days, bool markers_close_runs,
                const HistoryRequest& request, const AreaMatch& match, std::int64_t sessions_before)
      : calendar_(calendar), run_days_(run_days), closes_(markers_close_runs), all_(match) {
    if (request.period_days) {
      from_ = request.today - *request.period_days + 1;
      to_ = request.today;
    }
    run_end_ = calendar.runs().empty() ? 0 : calendar.runs().front().sessions;
    marked_ = sessions_before;
    // The lines before the file's first marker: the run of the session before it, or of the
    // session whose marker closes them.
    day_ = closes_ ? DayAt(sessions_before) : sessions_before > 0 ? DayAt(sessions_before - 1) : -1;
  }

  void AreaAdded(std::string_view tag, std::int32_t count) override {
    all_.Add(tag, count);
    areas_touched_ = true;
  }
  void AddAreaDuplicates(std::string_view tag, std::int32_t count) override {
    all_.AddDuplicates(tag, count);
    areas_touched_ = true;
  }
  void MalformedCount(std::string_view) override {}  // the first reading showed them

  void SessionMarked() override {
    const std::int64_t index = marked_++;
    const DayNumber own = DayAt(index);
    FlushCounts();
    if (InPeriod(own)) {
      DayFigures& day = Day(own);
      day.sessions = WrapAdd(day.sessions, 1);
      period_.sessions = WrapAdd(period_.sessions, 1);
      first_ = first_ < 0 ? own : std::min(first_, own);
      last_ = std::max(last_, own);
    }
    const DayNumber next = closes_ ? DayAt(index + 1) : own;
    if (next != day_) {
      FlushAreas();
      day_ = next;
    }
  }

  // What the last run left, and the figures as the history pages show them.
  void Finish() {
    FlushCounts();
    FlushAreas();
  }

  bool InPeriod(DayNumber day) const { return day >= 0 && (from_ < 0 || (day >= from_ && day <= to_)); }

  // The figures of the next file's reading, joined after these.
  void Append(const HistoryOutput& later) {
    period_.sessions = WrapAdd(period_.sessions, later.period_.sessions);
    period_.tossed = WrapAdd(period_.tossed, later.period_.tossed);
    period_.netmail = WrapAdd(period_.netmail, later.period_.netmail);
    period_.extracted = WrapAdd(period_.extracted, later.period_.extracted);
    period_.duplicates = WrapAdd(period_.duplicates, later.period_.duplicates);
    if (later.first_ >= 0) first_ = first_ < 0 ? later.first_ : std::min(first_, later.first_);
    last_ = std::max(last_, later.last_);
    for (const auto& [day, figures] : later.days_) {
      DayFigures& joined = Day(day);
      joined.sessions = WrapAdd(joined.sessions, figures.sessions);
      joined.messages = WrapAdd(joined.messages, figures.messages);
      joined.duplicates = WrapAdd(joined.duplicates, figures.duplicates);
    }
    const std::size_t slots = std::max(last_days_.size(), later.last_days_.size());
    period_areas_.resize(slots, 0);
    period_duplicates_.resize(slots, 0);
    last_days_.resize(slots, -1);
    for (std::size_t slot = 0; slot < later.last_days_.size(); ++slot) {
      period_areas_[slot] = WrapAdd(period_areas_[slot], later.period_areas_[slot]);
      period_duplicates_[slot] = WrapAdd(period_duplicates_[slot], later.period_duplicates_[slot]);
      last_days_[slot] = std::max(last_days_[slot], later.last_days_[slot]);
    }
  }

  const FigureCounts& period() const { return period_; }
  DayNumber first() const { return first_; }
  DayNumber last() const { return last_; }
  const std::map<DayNumber, DayFigures>& days() const { return days_; }
  const std::vector<std::int32_t>& period_areas() const { return period_areas_; }
  const std::vector<std::int32_t>& period_duplicates() const { return period_duplicates_; }
  const std::vector<DayNumber>& last_days() const { return last_days_; }

 private:
  // The day of the session of this index (0-based, in log order); -1 past the last session or
  // for a session of no readable date. Indexes only grow from call to call.
  DayNumber DayAt(std::int64_t index) {
    const auto& runs = calendar_.runs();
    while (run_ < runs.size() && index >= run_end_) {
      ++run_;
      if (run_ < runs.size()) run_end_ += runs[run_].sessions;
    }
    return run_ < runs.size() ? run_days_[run_] : -1;
  }

  DayFigures& Day(DayNumber day) {
    DayFigures& figures = days_[day];
    figures.day = day;
    return figures;
  }

  // The counts since the last marker, to the run's day.
  void FlushCounts() {
    const FigureCounts now = totals;
    const std::int32_t tossed = WrapGrowth(now.tossed, seen_.tossed);
    const std::int32_t duplicates = WrapGrowth(now.duplicates, seen_.duplicates);
    if (InPeriod(day_)) {
      period_.tossed = WrapAdd(period_.tossed, tossed);
      period_.netmail = WrapAdd(period_.netmail, WrapGrowth(now.netmail, seen_.netmail));
      period_.extracted = WrapAdd(period_.extracted, WrapGrowth(now.extracted, seen_.extracted));
      period_.duplicates = WrapAdd(period_.duplicates, duplicates);
    }
    if (InPeriod(day_) && (tossed != 0 || duplicates != 0)) {
      DayFigures& day = Day(day_);
      day.messages = WrapAdd(day.messages, tossed);
      day.duplicates = WrapAdd(day.duplicates, duplicates);
    }
    seen_ = now;
  }

  // The area counts since the day last changed, slot by slot, to that day.
  void FlushAreas() {
    if (!areas_touched_) return;
    areas_touched_ = false;
    const std::size_t slots = all_.slot_count();
    seen_areas_.resize(slots, 0);
    seen_duplicates_.resize(slots, 0);
    period_areas_.resize(slots, 0);
    period_duplicates_.resize(slots, 0);
    last_days_.resize(slots, -1);
    const bool in_period = InPeriod(day_);
    for (std::size_t slot = 0; slot < slots; ++slot) {
      const std::int32_t count = all_.CountAt(slot), duplicates = all_.DuplicatesAt(slot);
      const std::int32_t grew = WrapGrowth(count, seen_areas_[slot]);
      const std::int32_t grew_duplicates = WrapGrowth(duplicates, seen_duplicates_[slot]);
      if (grew != 0 && day_ >= 0) last_days_[slot] = std::max(last_days_[slot], day_);
      if (in_period) {
        period_areas_[slot] = WrapAdd(period_areas_[slot], grew);
        period_duplicates_[slot] = WrapAdd(period_duplicates_[slot], grew_duplicates);
      }
      seen_areas_[slot] = count;
      seen_duplicates_[slot] = duplicates;
    }
  }

  const SessionCalendar& calendar_;
  const std::vector<DayNumber>& run_days_;
  const bool closes_;
  DayNumber from_ = -1, to_ = -1;
  std::size_t run_ = 0;
  std::int64_t run_end_ = 0;  // the index of the first session after run_
  std::int64_t marked_ = 0;
  DayNumber day_ = -1;  // the day of the run the lines now read belong to
  FigureCounts seen_, period_;
  DayNumber first_ = -1, last_ = -1;
  std::map<DayNumber, DayFigures> days_;
  AreaCounts all_;
  bool areas_touched_ = false;
  std::vector<std::int32_t> seen_areas_, seen_duplicates_, period_areas_, period_duplicates_;
  std::vector<DayNumber> last_days_;
};

// The date of a day number.
CalendarDay DateOf(DayNumber number) {
  std::int16_t d = 0, m = 0, y = 0;
  DayToCalendar(number, d, m, y);
  return CalendarDay{y, static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(d)};
}

std::string DateText(DayNumber day) {
  if (day < 0) return {};
  const CalendarDay date = DateOf(day);
  return SessionDateText(date.year, date);
}


// Where a file of the history starts, as the first reading found it.
struct FileStart {
  std::unique_ptr<ProcessorLines> reader;
  std::int64_t sessions = 0;
};

// At most this many files are read at once: each gzip file's text is inflated on a thread of
// its own with a ring of buffers, so that the memory stays bounded whatever the history's
// length.
constexpr std::size_t kFilesAtOnce = 4;

// Thrown in a reading thread when the run is being given up.
struct GivenUp {};

// Each file's code 26 is taken as the format takes it (ends_at_code_26), as the first reading
// took it.
void ReadFilesApart(const std::vector<HistoryFile>& files, const std::vector<FileStart>& starts,
                    bool ends_at_code_26, std::vector<std::unique_ptr<HistoryOutput>>& outs, ScanSink& sink) {
  std::atomic<std::size_t> next = 0;
  std::atomic<bool> stop = false;
  std::mutex mutex;
  std::condition_variable finished;
  std::size_t done = 0;  // under mutex
  std::vector<std::exception_ptr> failures(starts.size());
  // File i from the reader's state at its start, between_blocks() after each block.
  const auto read_file = [&](std::size_t i, const std::function<void()>& between_blocks) {
    const std::unique_ptr<TextFileReader> log = files[i].open();
    log->EndAtCode26(ends_at_code_26);
    const std::unique_ptr<ProcessorLines> reader = starts[i].reader->Clone();
    if (!log->AtEnd()) reader->ReadAll(*log, *outs[i], between_blocks);
    outs[i]->Finish();
  };
  if (starts.size() == 1) {  // one file: read on the calling thread, which looks for a Ctrl-Break itself
    read_file(0, [&sink] { sink.BetweenBlocks(); });
    return;
  }
  const auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < starts.size();) {
      try {
        read_file(i, [&stop] {
          if (stop.load(std::memory_order_relaxed)) throw GivenUp{};
        });
      } catch (const GivenUp&) {
      } catch (...) {
        failures[i] = std::current_exception();
      }
      {
        std::lock_guard lock(mutex);
        ++done;
      }
      finished.notify_all();
    }
  };
  std::vector<std::thread> threads;
  const std::size_t count = std::min(kFilesAtOnce, starts.size());
  for (std::size_t t = 0; t < count; ++t) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (threads.empty()) work();
  // The calling thread looks for a Ctrl-Break meanwhile (the sink may end the run by throwing).
  try {
    std::unique_lock lock(mutex);
    while (done < starts.size()) {
      if (finished.wait_for(lock, std::chrono::milliseconds(20), [&] { return done == starts.size(); })) break;
      lock.unlock();
      sink.BetweenBlocks();
      lock.lock();
    }
  } catch (...) {
    stop = true;
    for (std::thread& t : threads) t.join();
    throw;
  }
  for (std::thread& t : threads) t.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

void ScanHistory(const ProcessorFormat& format, const ProcessorSettings& settings,
                 const std::vector<HistoryFile>& files, const HistoryRequest& request, RunFigures& figures,
                 ScanSink& sink) {
  figures.source.processor = format.name;
  History history;
  history.period_days = request.period_days;
  for (const HistoryFile& file : files) history.logs.push_back(file.name);

  // The first reading: the whole history's figures, and its sessions' dates in order.
  SessionCalendar calendar;
  std::vector<FileStart> starts;  // of each file read (a code 26 may end the log early)
  {
    LogScan scan(format, settings, figures.areas, sink, figures.totals, true);
    for (const HistoryFile& file : files) {
      starts.push_back(FileStart{scan.ReaderState(), scan.SessionsSoFar()});
      const std::unique_ptr<TextFileReader> log = file.open();
      if (!scan.Read(PlanScanOf(*log), *log)) break;
    }
    scan.Finish(figures.totals, &calendar);
  }
  const std::vector<DayNumber> run_days = calendar.Resolve(DateOf(request.today));
  for (const DayNumber day : run_days)
    if (day >= 0 && (history.history_first < 0 || day < history.history_first)) history.history_first = day;

  // The second reading: each file in order on a thread of its own, from the reader's state and
  // the session count the first reading had at its start, each run to its day; the files'
  // figures joined in their order.
  const AreaMatch match = AreaMatch::AfterScan(format.area_matching, figures.areas);
  std::vector<std::unique_ptr<HistoryOutput>> outs;
  for (std::size_t i = 0; i < starts.size(); ++i)
    outs.push_back(std::make_unique<HistoryOutput>(calendar, run_days, format.markers_close_runs, request, match,
                                                   starts[i].sessions));
  ReadFilesApart(files, starts, format.ends_at_code_26, outs, sink);
  HistoryOutput& out = *outs.front();
  for (std::size_t i = 1; i < outs.size(); ++i) out.Append(*outs[i]);

  // Every day from the first to the latest session (with a period, every day of it).
  DayNumber first = out.first(), last = out.last();
  if (!request.period_days) {
    first = last = -1;
    for (const auto& [day, figures_of_day] : out.days()) {
      if (first < 0) first = day;
      last = day;
    }
  }
  history.first = first;
  history.last = last;
  DayNumber from = first, to = last;
  if (request.period_days) {
    from = request.today - *request.period_days + 1;
    to = request.today;
  }
  if (from >= 0 && to >= from) {
    for (DayNumber day = from; day <= to; ++day) {
      const auto found = out.days().find(day);
      history.days.push_back(found != out.days().end() ? found->second : DayFigures{day, 0, 0, 0});
    }
  }

  const std::size_t slots = static_cast<std::size_t>(figures.areas.size());
  history.areas.assign(slots, AreaHistory{});
  for (std::size_t slot = 0; slot < slots && slot < out.last_days().size(); ++slot) {
    history.areas[slot].last_day = out.last_days()[slot];
    history.areas[slot].duplicates = out.period_duplicates()[slot];
  }
  history.area_duplicates_known = format.names_area_duplicates;

  if (request.period_days) {
    // The period's figures in place of the whole history's.
    static_cast<FigureCounts&>(figures.totals) = out.period();
    figures.totals.first_date = out.first() >= 0 ? DateText(out.first()) : std::string();
    figures.totals.last_date = out.last() >= 0 ? DateText(out.last()) : std::string();
    for (std::size_t slot = 0; slot < slots; ++slot)
      figures.areas.SetTossed(static_cast<int>(slot + 1),
                              slot < out.period_areas().size() ? out.period_areas()[slot] : 0);
  }
  figures.history = std::move(history);
}

}  // namespace varnex
