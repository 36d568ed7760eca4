#include "scan/history_scan.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "figures/area_counts.h"
#include "scan/log_scan.h"
#include "text/wrap_add.h"

namespace varnex {
namespace {

// The second reading: every figure line's run given to its session's day. The figures of the
// output's own totals grow as the readers add them; each time a session's marker comes, what
// they grew by since the last marker belongs to the run that ends there.
class HistoryOutput final : public ProcessorOutput {
 public:
  HistoryOutput(const SessionCalendar& calendar, const std::vector<DayNumber>& run_days, bool markers_close_runs,
                const HistoryRequest& request, const AreaMatch& match)
      : calendar_(calendar), run_days_(run_days), closes_(markers_close_runs), all_(match) {
    if (request.period_days) {
      from_ = request.today - *request.period_days + 1;
      to_ = request.today;
    }
    run_end_ = calendar.runs().empty() ? 0 : calendar.runs().front().sessions;
    day_ = closes_ ? DayAt(0) : -1;
  }

  void AddArea(std::string_view tag, std::int32_t count) override {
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
    if (InScope(own)) {
      DayFigures& day = Day(own);
      day.sessions = WrapAdd(day.sessions, 1);
      if (InPeriod(own)) {
        period_.sessions = WrapAdd(period_.sessions, 1);
        first_ = first_ < 0 ? own : std::min(first_, own);
        last_ = std::max(last_, own);
      }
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
  bool InScope(DayNumber day) const { return InPeriod(day); }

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
    const auto grew = [](std::int32_t later, std::int32_t before) {
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(before));
    };
    const std::int32_t tossed = grew(now.tossed, seen_.tossed), duplicates = grew(now.duplicates, seen_.duplicates);
    if (InPeriod(day_)) {
      period_.tossed = WrapAdd(period_.tossed, tossed);
      period_.netmail = WrapAdd(period_.netmail, grew(now.netmail, seen_.netmail));
      period_.extracted = WrapAdd(period_.extracted, grew(now.extracted, seen_.extracted));
      period_.duplicates = WrapAdd(period_.duplicates, duplicates);
    }
    if (InScope(day_) && (tossed != 0 || duplicates != 0)) {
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
      const std::int32_t grew = static_cast<std::int32_t>(static_cast<std::uint32_t>(count) -
                                                          static_cast<std::uint32_t>(seen_areas_[slot]));
      const std::int32_t grew_duplicates = static_cast<std::int32_t>(
          static_cast<std::uint32_t>(duplicates) - static_cast<std::uint32_t>(seen_duplicates_[slot]));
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

CalendarDay Today(DayNumber today) {
  std::int16_t d = 0, m = 0, y = 0;
  DayToCalendar(today, d, m, y);
  return CalendarDay{y, static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(d)};
}

std::string DateText(DayNumber day) {
  std::int16_t d = 0, m = 0, y = 0;
  if (!DayToCalendar(day, d, m, y)) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%04d", m, d, y);
  return text;
}

class SilentSink final : public ScanSink {
 public:
  explicit SilentSink(ScanSink& run) : run_(run) {}
  void MalformedCount(std::string_view) override {}
  void BetweenBlocks() override { run_.BetweenBlocks(); }

 private:
  ScanSink& run_;
};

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
  {
    LogScan scan(format, settings, figures.areas, sink, figures.totals, true);
    for (const HistoryFile& file : files) {
      const std::unique_ptr<TextFileReader> log = file.open();
      if (!scan.Read(PlanScanOf(*log), *log)) break;
    }
    scan.Finish(figures.totals, &calendar);
  }
  const std::vector<DayNumber> run_days = calendar.Resolve(Today(request.today));
  for (const DayNumber day : run_days)
    if (day >= 0 && (history.history_first < 0 || day < history.history_first)) history.history_first = day;

  // The second reading, in order: each run to its day.
  const AreaMatch match(format.area_matching, figures.areas);
  HistoryOutput out(calendar, run_days, format.markers_close_runs, request, match);
  {
    SilentSink quiet(sink);
    const std::unique_ptr<ProcessorLines> reader = format.make_reader(settings);
    for (const HistoryFile& file : files) {
      const std::unique_ptr<TextFileReader> log = file.open();
      log->EndAtCode26(format.ends_at_code_26);  // as the first reading took it
      if (!log->AtEnd()) reader->ReadAll(*log, out, [&quiet] { quiet.BetweenBlocks(); });
      if (log->MetEndMark()) break;
    }
    out.Finish();
  }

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
