#pragma once
// The dates of a log's sessions as the log gives them, and how they resolve to full dates.

#include <cstdint>
#include <string>

namespace varnex {

// A session's date as the log gives it: year 0 when the log's stamp carries none.
struct SessionDate {
  std::int16_t year = 0;  // four digits (a two-digit year is read as 19yy from 80 to 99, else 20yy)
  std::uint8_t month = 0;  // 1..12
  std::uint8_t day = 0;    // 1..31
  // The time of day in seconds after midnight, where the stamp gives one; else kNoTime.
  std::int32_t time = kNoTime;
  static constexpr std::int32_t kNoTime = -1;
  bool operator==(const SessionDate&) const = default;
};

struct CalendarDay {
  std::int16_t year = 0;
  std::uint8_t month = 0, day = 0;
};

// The dated sessions of a stretch of the log, in order, kept as much as the report needs: the
// first and the latest, and how the first one's year follows from a later one's. A session of
// no year is a year earlier than the next session when its month and day lie after the next
// one's, unless the clock only stepped back by less than a day (daylight saving time ending, a
// clock set right): the session is then the day after the next one's date, and less than a
// day after its time of day where both have one (with the time of day of either unknown, the
// day after is enough). Such a step back across the year's end (01/01 00:00:05, then
// 12/31 23:59:58) puts the session in the year after the next one's. The latest, when it has
// no year, is in today's year unless its month and day lie after today's, then in the year
// before. Stretches join end to end (Append), so parts of a log
// scanned apart give what the whole log gives.
class DateTrail {
 public:
  // The years a session's date may name: those that two-digit years name. A date of another
  // year (a header or stamp of 1979 or 2099) dates nothing, rather than showing in the
  // report's two digits a year that passes for another (99 beside 26).
  static constexpr std::int16_t kFirstYear = 1980, kLastYear = 2079;

  // The next session's date (nothing for a year outside kFirstYear to kLastYear).
  void Add(const SessionDate& date);
  void Append(const DateTrail& later);
  bool empty() const { return !any_; }
  // The first and the latest dated session's full dates, as "mm/dd/yyyy"; both empty when no
  // session had a date.
  void Resolve(const CalendarDay& today, std::string& first, std::string& last) const;

 private:
  bool any_ = false;
  SessionDate first_, last_;
  bool anchored_ = false;        // a session with a year follows the first (or is the first)
  std::int16_t anchor_year_ = 0;  // the year of the first such session
  std::int64_t descents_ = 0;    // years back from that session (or the latest) to the first
};

}  // namespace varnex
