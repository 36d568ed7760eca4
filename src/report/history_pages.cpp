/*
 * Turns a run's history into three sections, traffic over time, busiest areas and quiet areas,
 * each shown in the history window and written to the display file. Each section first works out
 * its rows and their caption, then hands them to a Section, which paginates and sends the same
 * coloured pieces to both outputs. A Section must get its rows in order and then one End call. Day
 * numbers below zero mean that no date is known, and they are left out of spans and sums.
 */
#include "report/history_pages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "report/box_lines.h"
#include "report/conference_listing.h"
#include "screen/colours.h"
#include "text/picture.h"
#include "text/text.h"
#include "text/wrap_add.h"

namespace varnex {
namespace {

constexpr std::string_view kRowStart = "   @1A@\xBA";

constexpr char kFullBlock = '\xDB';
constexpr char kLeftHalfBlock = '\xDD';

constexpr std::int32_t kDaysPerWeek = 7;
constexpr std::int64_t kLongestDaySpan = 31;
// 31 weeks, 217 days. A span that starts in mid-week can touch one calendar week more, so the
// weekly table has at most 32 rows.
constexpr std::int64_t kLongestWeekSpan = 31 * kDaysPerWeek;

// Indexed by WeekdayOf, so its 0 stands for Monday here, and RowStart's weeks begin on Monday.
constexpr std::array<std::string_view, 7> kWeekdays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// One run of text in one colour (a SetForeground colour, on the boxes' blue): what a row of a
// section is made of, written the same to the console and to the display file.
struct Piece {
  std::uint8_t colour;
  std::string text;
};
using Line = std::vector<Piece>;

char HexDigit(std::uint8_t value) { return "0123456789ABCDEF"[value & 0x0F]; }

// The row in the display file: the box's left edge, each piece after its colour code (when
// the colour changes), blanks to the box's width, the right edge.
std::string FileRow(const Line& line) {
  std::string row(kRowStart);
  std::size_t width = 0;
  // Empty at first, so the first piece with text always gets a colour code, whatever its colour.
  std::optional<std::uint8_t> colour;
  for (const Piece& piece : line) {
    if (piece.text.empty()) continue;
    if (colour != piece.colour) {
      row += "@1";
      row += HexDigit(piece.colour);
      row += '@';
      colour = piece.colour;
    }
    row += piece.text;
    // Only the text counts towards the width; the colour codes take no visible columns.
    width += piece.text.size();
  }
  // A short row is filled up to 71 columns, but a longer one is not cut and would push the right
  // edge out.
  if (width < kListBoxInside) row.append(kListBoxInside - width, ' ');
  row += kListBoxRowEnd;
  return row;
}

void ShowRow(Console& console, const Line& line) {
  for (const Piece& piece : line) {
    console.SetForeground(piece.colour);
    console.Write(piece.text);
  }
  console.WriteLine();
}

// An area's tag as the listing shows it: a passthrough area's mark as the shown mark in
// magenta, then a blank and the rest of the tag.
void AppendTag(Line& line, std::string_view tag) {
  if (!tag.empty() && tag.front() == PASSTHROUGH_MARK) {
    line.push_back({kLightMagenta, std::string(1, kShownPassthroughMark)});
    // The added blank makes a passthrough tag one column wider than it is stored.
    line.push_back({kWhite, " " + std::string(tag.substr(1))});
  } else {
    line.push_back({kWhite, std::string(tag)});
  }
}

// An area the history's sections speak of: a slot that holds one, and not a passthrough area
// that /P leaves out.
bool Shown(const AreaEntry& entry, bool hide_passthrough) {
  return !entry.tag.empty() && !(hide_passthrough && entry.passthrough());
}

std::string Count(std::int32_t value) { return FormatPicture("#######", static_cast<double>(value)); }

// One section: its window and its box, page by page. Every page shows the caption and the
// column headings above its rows, on the screen (unless the console is in batch mode, where
// the text runs on) and in the file.
class Section {
 public:
  // Construction already produces output: it opens the window, shows the caption and headings, and
  // starts the first page in the file. Everything the caption says must therefore be worked out
  // before a Section is made.
  Section(Console& console, WindowSet& windows, DisplayFile& file, std::string_view title, bool lists_areas,
          bool hide_passthrough, Line caption, Line heading)
      : console_(console),
        file_(file),
        title_(title),
        bottom_(lists_areas && !hide_passthrough ? ConferenceBoxBottom() : ListBoxBottom()),
        caption_(std::move(caption)),
        heading_(std::move(heading)) {
    const bool legend = lists_areas && !hide_passthrough;
    const bool prompted =
        ShowHistoryWindow(console_, windows, title_, legend ? kPassthroughLegend : " Press any key ");
    // The legend is recoloured only when it was really set into the window's frame, which takes
    // both a prompt and a section that shows passthrough areas.
    if (prompted && legend) RecolorPassthroughLegend(console_, *windows.history);
    console_.HideCursor();
    ShowTop();
    console_.FlushKeyboard();
    StartFilePage();
  }

  // Makes the page break when the page is full, then writes the row.
  void Row(const Line& line) {
    // The break comes before a row and not after the one that fills the page, so a section that
    // ends exactly on a full page gets no empty page after it.
    if (rows_ == kHistoryRowsPerPage) PageBreak();
    ShowRow(console_, line);
    file_.WriteLine(FileRow(line));
    ++rows_;
  }

  // The wait after the last page, and the end of its box.
  void End() {
    // Keys pressed earlier are dropped first, so that they cannot end the wait at once.
    console_.FlushKeyboard();
    console_.WaitForKey();
    WriteListEnd(file_, bottom_);
  }

 private:
  void ShowTop() {
    console_.WriteLine();
    ShowRow(console_, caption_);
    ShowRow(console_, heading_);
  }

  void StartFilePage() {
    file_.WritePageHeader();
    file_.WriteLine(ListBoxTop(title_));
    file_.WriteLine(FileRow(caption_));
    file_.WriteLine(FileRow(heading_));
  }

  void PageBreak() {
    // The old page's box is closed before the new header is written. The file gets its new page in
    // any case, while the screen is cleared and headed again only when WaitForKey returns true.
    WriteListPageBreak(file_, bottom_);
    StartFilePage();
    rows_ = 0;
    console_.FlushKeyboard();
    if (console_.WaitForKey()) {
      console_.ClearScreen();
      ShowTop();
    }
  }

  Console& console_;
  DisplayFile& file_;
  std::string title_;
  std::string bottom_;
  Line caption_, heading_;
  int rows_ = 0;
};

// The valid day numbers' earliest and latest; none without one.
std::optional<std::pair<DayNumber, DayNumber>> DaySpan(const std::vector<DayFigures>& days) {
  // The days may come in any order, as both ends are searched for; a single valid day gives a span
  // with equal ends.
  std::optional<std::pair<DayNumber, DayNumber>> span;
  for (const DayFigures& day : days) {
    if (day.day < 0) continue;
    if (!span) span.emplace(day.day, day.day);
    span->first = std::min(span->first, day.day);
    span->second = std::max(span->second, day.day);
  }
  return span;
}

DayNumber FirstOfMonth(DayNumber day) {
  std::int16_t d = 0, m = 0, y = 0;
  // A day that cannot be converted stands as its own row start.
  if (!DayToCalendar(day, d, m, y)) return day;
  return CalendarToDay(1, m, y);
}

DayNumber RowStart(DayNumber day, TrafficGrain grain) {
  switch (grain) {
    case TrafficGrain::kDay:
      return day;
    case TrafficGrain::kWeek:
      // For a Wednesday WeekdayOf gives 2, so the row starts two days earlier, on Monday.
      return day - WeekdayOf(day);
    case TrafficGrain::kMonth:
      return FirstOfMonth(day);
  }
  return day;
}

// Expects a start that RowStart gave. From there it must land exactly on the next value RowStart
// can give, because TrafficRows looks its sums up by that key.
DayNumber NextRowStart(DayNumber start, TrafficGrain grain) {
  switch (grain) {
    case TrafficGrain::kDay:
      return start + 1;
    case TrafficGrain::kWeek:
      return start + kDaysPerWeek;
    case TrafficGrain::kMonth: {
      std::int16_t d = 0, m = 0, y = 0;
      // Still moves forward when the date cannot be converted, so the loop in TrafficRows comes to
      // an end.
      if (!DayToCalendar(start, d, m, y)) return start + 31;
      // December is followed by January of the next year.
      return m == 12 ? CalendarToDay(1, 1, static_cast<std::int16_t>(y + 1))
                     : CalendarToDay(1, static_cast<std::int16_t>(m + 1), y);
    }
  }
  return start + 1;
}

void WriteTraffic(Console& console, WindowSet& windows, DisplayFile& file, const History& history) {
  const auto span = DaySpan(history.days);
  // Both end days count: days 100 to 102 make a span of 3. Without a dated session the span is 0,
  // which selects daily rows, and none are then produced.
  const std::int64_t span_days = span ? std::int64_t{span->second} - span->first + 1 : 0;
  const TrafficGrain grain = GrainOfSpan(span_days);
  static constexpr std::array<std::string_view, 3> kTitles{" Traffic per Day ", " Traffic per Week ",
                                                           " Traffic per Month "};
  static constexpr std::array<std::string_view, 3> kUnits{"day", "week", "month"};
  static constexpr std::array<std::string_view, 3> kLabelHeadings{"Day", "Week of", "Month of"};
  // The grain's value picks from all three tables above, so their order must match the
  // enumerators' values.
  const auto g = static_cast<std::size_t>(grain);

  Line caption;
  Line heading;
  if (span) {
    caption = {{kWhite, "  Messages per " + std::string(kUnits[g]) + ", "},
               {kYellow, ShortDate(span->first) + " - " + ShortDate(span->second)},
               {kWhite, " (" + std::to_string(span_days) + (span_days == 1 ? " day)" : " days)")}};
    // "Messages" ends in column 23 and "Dupes" in column 32, where the right-aligned numbers of
    // the rows below end too.
    heading = {{kLightGreen, "  " + PadRight(kLabelHeadings[g], 13) + "Messages    Dupes"}};
  } else {
    caption = {{kWhite, "  No dated session in the period."}};
  }
  Section section(console, windows, file, kTitles[g], false, false, caption, heading);
  const std::vector<TrafficRow> rows = TrafficRows(history.days, grain);
  // The largest row sets the scale, so its bar has the full width and the others are in proportion
  // to it.
  std::int32_t busiest = 0;
  for (const TrafficRow& row : rows) busiest = std::max(busiest, row.messages);
  for (const TrafficRow& row : rows) {
    std::string label = ShortDate(row.first);
    if (grain == TrafficGrain::kDay) label += " " + std::string(kWeekdays[static_cast<std::size_t>(WeekdayOf(row.first))]);
    // The label and the two counts take 34 columns with their blanks, which leaves 37 of the box's
    // 71 for the bar.
    section.Row({{kWhite, "  " + PadRight(label, 12) + "  "},
                 {kYellow, Count(row.messages) + "  " + Count(row.duplicates) + "  "},
                 {kLightGreen, TrafficBar(row.messages, busiest)}});
  }
  section.End();
}

void WriteBusiest(Console& console, WindowSet& windows, DisplayFile& file, const RunFigures& figures,
                  bool hide_passthrough) {
  // Needs figures.history to be set; WriteHistoryPages returns early when it is not.
  const History& history = *figures.history;
  const std::vector<int> slots = BusiestSlots(figures.areas, hide_passthrough);
  const std::int32_t processed = figures.totals.tossed;
  Line caption;
  Line heading;
  if (slots.empty()) {
    caption = {{kWhite, "  No area received messages in the period."}};
  } else {
    caption = {{kWhite, "  The areas that received the most of the "},
               {kYellow, std::to_string(processed)},
               {kWhite, " messages processed"}};
    heading = {{kLightGreen, "  No. Messages   Share    Dupes  Area"}};
  }
  Section section(console, windows, file, " Busiest Areas ", true, hide_passthrough, caption, heading);
  int rank = 0;
  for (const int slot : slots) {
    const AreaEntry& entry = figures.areas.slot(slot);
    ++rank;
    // The share is of all messages processed, not of the listed areas' sum: 50 of 200 shows as
    // 25.0%. Multiplying by 100.0 keeps the arithmetic in floating point, and the dash stands in
    // the same six columns when there is no total to divide by.
    const std::string share =
        processed > 0 ? FormatPicture("###.#", static_cast<double>(entry.tossed) * 100.0 / processed) + "%"
                      : std::string("     -");
    // A dash tells unknown duplicates apart from a real count of 0.
    const std::string duplicates =
        history.area_duplicates_known ? Count(history.AreaAt(slot).duplicates) : std::string("      -");
    Line line{{kWhite, "  " + FormatPicture("##", static_cast<double>(rank)) + ".  "},
              {kYellow, Count(entry.tossed) + "  " + share + "  " + duplicates + "  "}};
    AppendTag(line, entry.tag.view());
    section.Row(line);
  }
  section.End();
}

void WriteQuiet(Console& console, WindowSet& windows, DisplayFile& file, const RunFigures& figures,
                bool hide_passthrough) {
  const History& history = *figures.history;
  const AreaTable& areas = figures.areas;
  const std::vector<int> slots = QuietSlots(areas, history, hide_passthrough);
  // Counts over the same slots and with the same filter as QuietSlots, so the caption's first
  // number cannot exceed its second. A change to one must be made to the other.
  int considered = 0;
  const int defined = std::min(areas.area_count(), areas.size());
  for (int slot = 1; slot <= defined; ++slot) {
    if (Shown(areas.slot(slot), hide_passthrough)) ++considered;
  }
  Line caption;
  Line heading;
  if (slots.empty()) {
    caption = {{kWhite, "  Every area of the list received messages in the period."}};
  } else {
    caption = {{kYellow, "  " + std::to_string(slots.size())},
               {kWhite, " of " + std::to_string(considered) + " areas of the list received no messages"}};
    heading = {{kLightGreen, "  Last message           Area"}};
  }
  Section section(console, windows, file, " Quiet Areas ", true, hide_passthrough, caption, heading);
  for (const int slot : slots) {
    const DayNumber last = history.AreaAt(slot).last_day;
    Line line;
    // The three forms each fill 25 columns, so that the tags line up under "Area": the last
    // message's date, the day since which none was seen, or a plain "none" when the history has no
    // first day either.
    if (last >= 0) {
      line = {{kYellow, "  " + PadRight(ShortDate(last), 21) + "  "}};
    } else if (history.history_first >= 0) {
      line = {{kWhite, "  none since "}, {kYellow, PadRight(ShortDate(history.history_first), 10) + "  "}};
    } else {
      line = {{kWhite, "  " + PadRight("none", 21) + "  "}};
    }
    AppendTag(line, areas.slot(slot).tag.view());
    section.Row(line);
  }
  section.End();
}

}  // namespace

// Both limits belong to the finer grain: 31 days still give daily rows and 32 weekly ones, 217
// days weekly rows and 218 monthly ones.
TrafficGrain GrainOfSpan(std::int64_t span_days) {
  if (span_days <= kLongestDaySpan) return TrafficGrain::kDay;
  if (span_days <= kLongestWeekSpan) return TrafficGrain::kWeek;
  return TrafficGrain::kMonth;
}

std::vector<TrafficRow> TrafficRows(const std::vector<DayFigures>& days, TrafficGrain grain) {
  const auto span = DaySpan(days);
  if (!span) return {};
  // Keyed by row start, so several entries for one day, or days out of order, add up in the same
  // row.
  std::map<DayNumber, TrafficRow> sums;
  for (const DayFigures& day : days) {
    if (day.day < 0) continue;
    TrafficRow& row = sums[RowStart(day.day, grain)];
    row.sessions = WrapAdd(row.sessions, day.sessions);
    row.messages = WrapAdd(row.messages, day.messages);
    row.duplicates = WrapAdd(row.duplicates, day.duplicates);
  }
  std::vector<TrafficRow> rows;
  const DayNumber last = RowStart(span->second, grain);
  for (DayNumber start = RowStart(span->first, grain); start <= last; start = NextRowStart(start, grain)) {
    TrafficRow row;
    // A period without sessions keeps the default row, so gaps appear in the table instead of
    // being skipped.
    if (const auto found = sums.find(start); found != sums.end()) row = found->second;
    // The sums never fill in the row's first day, so it is set here for found and empty rows
    // alike.
    row.first = start;
    rows.push_back(row);
  }
  return rows;
}

std::string TrafficBar(std::int32_t count, std::int32_t busiest) {
  if (count <= 0 || busiest <= 0) return {};
  const std::int64_t halves_wide = std::int64_t{kBarColumns} * 2;
  // Rounded to the nearest half: (count * halves + busiest / 2) / busiest, in 64 bits.
  std::int64_t halves = (std::int64_t{count} * halves_wide + busiest / 2) / busiest;
  // A count too small to round up to a half still shows one half block, and a count above the
  // busiest cannot go past the full width.
  halves = std::clamp<std::int64_t>(halves, 1, halves_wide);
  // Two halves make a full block: 7 halves give three full blocks and one half block.
  std::string bar(static_cast<std::size_t>(halves / 2), kFullBlock);
  if (halves % 2 == 1) bar += kLeftHalfBlock;
  return bar;
}

std::string ShortDate(DayNumber day) {
  std::int16_t d = 0, m = 0, y = 0;
  // The placeholder is eight columns wide like a real date, so the columns after it stay in line.
  if (day < 0 || !DayToCalendar(day, d, m, y)) return "--/--/--";
  char text[32];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", m, d, y % 100);
  return text;
}

std::vector<int> BusiestSlots(const AreaTable& areas, bool hide_passthrough) {
  std::vector<int> slots;
  // Goes through the whole table, whereas QuietSlots stops at the number of defined areas.
  for (int slot = 1; slot <= areas.size(); ++slot) {
    const AreaEntry& entry = areas.slot(slot);
    if (Shown(entry, hide_passthrough) && entry.tossed > 0) slots.push_back(slot);
  }
  // The stable sort keeps areas with equal counts in slot order. The list is cut only after
  // sorting, so the areas dropped are those with the fewest messages.
  std::stable_sort(slots.begin(), slots.end(),
                   [&areas](int a, int b) { return areas.slot(a).tossed > areas.slot(b).tossed; });
  if (slots.size() > kBusiestAreas) slots.resize(kBusiestAreas);
  return slots;
}

std::vector<int> QuietSlots(const AreaTable& areas, const History& history, bool hide_passthrough) {
  std::vector<int> slots;
  // The area count may be larger than the table, so the smaller of the two bounds the slots that
  // are read.
  const int defined = std::min(areas.area_count(), areas.size());
  for (int slot = 1; slot <= defined; ++slot) {
    const AreaEntry& entry = areas.slot(slot);
    if (Shown(entry, hide_passthrough) && entry.tossed == 0) slots.push_back(slot);
  }
  // None (-1) sorts first: an area never seen has been silent the longest.
  std::stable_sort(slots.begin(), slots.end(), [&history](int a, int b) {
    return history.AreaAt(a).last_day < history.AreaAt(b).last_day;
  });
  return slots;
}

void WriteHistoryPages(Console& console, WindowSet& windows, DisplayFile& file, const RunFigures& figures,
                       const RunOptions& options) {
  // This check protects the sections below, which use the history without testing it. They are
  // written in the order in which their pages appear in the file.
  if (!figures.history || options.summary_only) return;
  WriteTraffic(console, windows, file, *figures.history);
  WriteBusiest(console, windows, file, figures, options.hide_passthrough);
  WriteQuiet(console, windows, file, figures, options.hide_passthrough);
}

}  // namespace varnex
