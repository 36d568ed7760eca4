#include "report/activity_summary.h"

#include <array>

#include "report/box_lines.h"
#include "report/wording.h"
#include "report/window_set.h"
#include "screen/colours.h"
#include "text/picture.h"

namespace varnex {
namespace {

// One figure line: its screen wording, its file wording, and the blanks that bring the file
// line to the box's 77 columns, as a Sorrel log's report writes them; and for the log of
// another processor the wordings (longest first) that name that processor, the board's
// message base and the areas file's form (wording.h), fitted into the columns of the Sorrel
// texts on the screen and in the file. A line that names none of them keeps its texts.
struct FigureLine {
  std::string_view screen;
  std::string_view file;
  std::size_t blanks;
  std::array<std::string_view, 2> named;  // empty: none, the Sorrel texts stay
};

constexpr std::string_view kFileDash = "@1F@   -   ";

constexpr std::array<FigureLine, 8> kFigureLines{{
    {"messages processed by Sorrel!", "@1F@   -   messages processed by Sorrel!", 26,
     {"messages processed by %P!", "messages tossed by %P!"}},
    {"Netmail messages tossed into Kestrel!.", "@1F@   -   Netmail messages tossed into Kestrel!", 18,
     {"Netmail messages tossed into %B.", "Netmail tossed into %B."}},
    {"messages extracted from your Kestrel! DataBase.",
     "@1F@   -   messages extracted from your Kestrel! database.", 8, {"messages extracted from %B."}},
    {"duplicate messages nuked by Sorrel!.", "@1F@   -   duplicate messages nuked by Sorrel!", 20,
     {"duplicate messages nuked by %P!", "duplicates nuked by %P!"}},
    {"percent of incoming messages that were duplicates.",
     "@1F@   -   percent of incoming messages that were duplicated.", 5, {}},
    {"number of Sorrel! sessions recorded in this log.",
     "@1F@   -   number of Sorrel! sessions recorded in this log.", 7,
     {"number of %P! sessions recorded in this log.", "number of %P! sessions in this log."}},
    {"number of Areas defined in the AREAS.BBS file.",
     "@1F@   -   number of areas defined in the Areas.bbs file.", 9,
     {"number of areas defined in the %L file.", "number of areas defined in %L."}},
    {"number of times VARNEX! has been executed.", "@1F@   -   number of times VARNEX! has been executed.", 13, {}},
}};

// The line's screen text and its file text up to the frame, for the figures' source.
struct LineTexts {
  std::string screen;
  std::string file;
};

LineTexts TextsOf(const FigureLine& line, const FiguresSource& source) {
  if (source.SorrelTexts() || line.named[0].empty())
    return {std::string(line.screen), std::string(line.file) + std::string(line.blanks, ' ')};
  // The file text's columns after the dash: what the Sorrel wording and its blanks take.
  const std::size_t file_columns = line.file.size() - kFileDash.size() + line.blanks;
  return {FittedWording(line.named, source, line.screen.size()),
          std::string(kFileDash) + FittedWording(line.named, source, file_columns)};
}

constexpr std::string_view kFileLineStart = "   @1A@\xBA   @1E@ ";
constexpr std::string_view kFileLineEnd = "@1A@\xBA@0F@";

void ShowSummaryLine(Console& console, std::string_view number, std::string_view text) {
  console.SetForeground(kYellow);
  console.Write(" ");
  console.Write(number);
  console.SetForeground(kWhite);
  console.Write(" - ");
  console.WriteLine(text);
}

// The date text without its 7th and 8th characters; a shorter text loses what it has of them.
std::string WithoutCentury(std::string_view date) {
  std::string text(date);
  if (text.size() > 6) text.erase(6, 2);
  return text;
}

}  // namespace

std::string FormatCount(std::int32_t value) { return FormatPicture("######", static_cast<double>(value)); }

std::string DuplicatePercentText(std::int32_t duplicates, std::int32_t tossed) {
  // With nothing processed there is no share to speak of: it shows as 0.00.
  const double percent =
      tossed == 0 ? 0.0 : static_cast<double>(duplicates) / static_cast<double>(tossed) * 100.0;
  return FormatPicture("###.##", percent);
}

std::string DateRangeText(std::string_view first_date, std::string_view last_date) {
  return WithoutCentury(first_date) + " - " + WithoutCentury(last_date);
}

void WriteActivitySummary(Console& console, ScreenWindow& summary_window, DisplayFile& file,
                          const RunFigures& figures, const ConfigBlock& config) {
  const RunTotals& totals = figures.totals;
  const AreaTable& areas = figures.areas;
  PrepareReportWindow(summary_window, " Activity Summary ", " Press any key ");
  summary_window.EnableExplode(1);
  DisplayWindow(summary_window);
  console.HideCursor();
  console.WriteLine();

  const std::array<std::string, 8> numbers{
      FormatCount(totals.tossed),
      FormatCount(totals.netmail),
      FormatCount(totals.extracted),
      FormatCount(totals.duplicates),
      DuplicatePercentText(totals.duplicates, totals.tossed),
      FormatCount(totals.sessions),
      FormatCount(areas.area_count()),
      FormatCount(config.RunCount),
  };
  for (std::size_t i = 0; i < kFigureLines.size(); ++i) {
    const LineTexts texts = TextsOf(kFigureLines[i], figures.source);
    ShowSummaryLine(console, numbers[i], texts.screen);
    std::string text(kFileLineStart);
    text += numbers[i];
    text += texts.file;
    text += kFileLineEnd;
    file.WriteLine(text);
  }

  // Sessions on one single day span no whole day; they count as one day of activity.
  std::int32_t days = ActivityPeriod(totals);
  if (days == 0) days = 1;
  const std::string day_number = FormatCount(days);
  const std::string range = DateRangeText(totals.first_date.view(), totals.last_date.view());

  console.SetForeground(kYellow);
  console.Write(" ");
  console.Write(day_number);
  console.SetForeground(kWhite);
  console.Write(" - day(s) of activity in the log.");
  console.Write(" (");
  console.SetForeground(kYellow);
  console.Write(range);
  console.SetForeground(kWhite);
  console.WriteLine(").");

  std::string days_line(kFileLineStart);
  days_line += day_number;
  days_line += "@1F@   -   days of activity in the log.";
  days_line += "@1E@ (";
  days_line += range;
  days_line += "@1E@).    ";
  days_line += kFileLineEnd;
  file.WriteLine(days_line);

  file.WriteLine(SummaryBoxBlank());
  file.WriteLine(SummaryBoxBottom());
  file.WriteLine("@0F@");
  file.WriteLine("   @PAUSE@");
  file.WriteLine("@CLS@");

  console.FlushKeyboard();
  console.WaitForKey();
}

}  // namespace varnex
