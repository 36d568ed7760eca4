// hpt's log. Every run opens the log with a header of its own,
//   ----------  Tue 22 Dec 2026, hpt/lnx 1.9 2024-03-02
// (with LogDateFormat set, "--" and as many dashes as the stamp is long and one blank; before
// 2021 the year had two digits, and hpt of 1998 wrote a one-digit day after a blank), and every
// other line is "K <stamp> text": K the line's level, the stamp "HH:MM:SS " by default (so two
// blanks before the text) or whatever LogDateFormat makes of it. The figures:
// - the header: a session, dated by it;
// - the toss block (level 4, or 1 when nothing was read):
//     "     arc: % 5d   netMail: % 4d   echoMail: % 5d         CC: % 5d"   netmail
//     "   pkt's: % 5d      dupe: % 4d   passthru: % 5d   exported: % 5d"   duplicates
//     "echo area T - N msgs", "netmail area T - N msgs", "local area T - N msgs": messages
//     processed in area T ("dupe area" and "bad area" are not);
// - the scan and pack statistics (level D): "    exported: % 4d", the messages sent to the
//   links (the toss block's "exported:" counts copies per link, and "hpt toss -b" writes its
//   "exported:" before "passthru:" on the same line; neither counts).
// The scan's own area lines are level E and carry what was exported, not processed.
// Since the stamp may be anything, the figure lines are read from their end, where their fixed
// words stand. No line depends on the lines before it.

#include <array>
#include <optional>

#include "logformats/processor_lines.h"
#include "logformats/processor_words.h"
#include "text/letter_case.h"

namespace varnex {
namespace {

using namespace processor_words;

// The last words of a line, read from its end: words[0] is the last one. Only the words up
// to the first two characters (the level and its blank) are taken.
template <std::size_t N>
struct LastWords {
  std::array<std::string_view, N> words{};
  std::size_t count = 0;

  explicit LastWords(std::string_view line) {
    std::size_t end = line.size();
    while (count < N) {
      while (end > 2 && IsBlankOrTab(line[end - 1])) --end;
      if (end <= 2) return;
      std::size_t start = end;
      while (start > 2 && !IsBlankOrTab(line[start - 1])) --start;
      words[count++] = line.substr(start, end - start);
      end = start;
    }
  }
};

// "Dow DD Mon YY[YY], hpt" after two or more dashes and blanks; date is the header's date,
// none when it is no day of the calendar.
bool ReadHeader(std::string_view line, std::optional<CalendarDay>& date) {
  if (line.size() < 21 || line[0] != '-' || line[1] != '-') return false;
  std::size_t p = 2;
  while (p < line.size() && line[p] == '-') ++p;
  if (p >= line.size() || line[p] != ' ') return false;
  while (p < line.size() && line[p] == ' ') ++p;
  // "Dow DD Mon YY, hpt" is 18 characters at least.
  if (line.size() - p < 18) return false;
  const std::string_view rest = line.substr(p);
  if (!IsWeekday(rest.substr(0, 3)) || rest[3] != ' ' || rest[6] != ' ' || rest[10] != ' ') return false;
  if (!(IsDigit(rest[4]) || rest[4] == ' ') || !IsDigit(rest[5])) return false;
  if (MonthNumber(rest.substr(7, 3)) == 0) return false;
  std::size_t digits = 0;
  while (11 + digits < rest.size() && IsDigit(rest[11 + digits])) ++digits;
  if (digits != 2 && digits != 4) return false;
  if (rest.substr(11 + digits, 5) != ", hpt") return false;
  date = FindUsualDate(rest.substr(4, 7 + digits));
  return true;
}

bool HptHeader(std::string_view line) {
  std::optional<CalendarDay> date;
  return ReadHeader(line, date);
}

bool TwoDigits(std::string_view s, std::size_t at) {
  return (IsDigit(s[at]) || s[at] == ' ') && IsDigit(s[at + 1]);
}

// "K HH:MM:SS  text" (hpt's default stamp and its blank, then the blank before the text; hpt
// of 1998 wrote "HH.MM.SS", the hour or minute of one digit after a blank).
bool HptLine(std::string_view line) {
  if (line.size() < 13) return false;
  const char key = line[0];
  const bool key_ok = IsDigit(key) || IsAsciiLetter(key);
  if (!key_ok || line[1] != ' ') return false;
  if (!TwoDigits(line, 2) || !TwoDigits(line, 5) || !TwoDigits(line, 8)) return false;
  if (line[4] != line[7] || (line[4] != ':' && line[4] != '.')) return false;
  return line[10] == ' ' && line[11] == ' ';  // the statistics' texts begin with blanks too
}

class HptLines final : public ProcessorLines {
 public:
  void Line(std::string_view line, ProcessorOutput& out) override {
    if (line.size() < 3) return;
    switch (line[0]) {
      case '-':
        if (line[1] == '-') Header(line, out);
        return;
      case '1':
      case '4':
        if (line[1] == ' ') TossLine(line, out);
        return;
      case 'D':
        if (line[1] == ' ') ScanLine(line, out);
        return;
      default:
        return;
    }
  }
  bool Synchronizes(std::string_view) const override { return true; }
  std::unique_ptr<ProcessorLines> Fresh() const override { return std::make_unique<HptLines>(); }
  std::unique_ptr<ProcessorLines> Clone() const override { return std::make_unique<HptLines>(*this); }

 private:
  static void Header(std::string_view line, ProcessorOutput& out) {
    std::optional<CalendarDay> date;
    if (ReadHeader(line, date)) out.Session(date ? &*date : nullptr);
  }

  // The toss block's statistics and area lines, told apart by their last words: the last one
  // or two decide whether the six are read.
  static void TossLine(std::string_view line, ProcessorOutput& out) {
    // An area line ends in "msgs", a statistics line in a number (hpt writes "%d" there).
    const char last_character = line.back();
    if (last_character != 's' && !IsDigit(last_character)) return;
    const LastWords<2> end(line);
    if (end.count < 2) return;
    if (end.words[0] == "msgs") {
      // kind "area" T "-" N "msgs"
      const LastWords<6> last(line);
      const auto& w = last.words;
      if (last.count < 6 || w[2] != "-" || w[4] != "area") return;
      if (w[5] != "echo" && w[5] != "netmail" && w[5] != "local") return;
      if (const std::optional<std::int32_t> n = ReadCount(w[1], out)) {
        out.AddTossed(*n);
        out.AddArea(w[3], *n);
      }
    } else if (end.words[1] == "CC:") {
      const LastWords<6> last(line);
      const auto& w = last.words;
      if (last.count < 6 || w[3] != "echoMail:" || w[5] != "netMail:") return;
      if (const std::optional<std::int32_t> n = ReadCount(w[4], out)) out.AddNetmail(*n);
    } else if (end.words[1] == "exported:") {
      const LastWords<6> last(line);
      const auto& w = last.words;
      if (last.count < 6 || w[3] != "passthru:" || w[5] != "dupe:") return;
      if (const std::optional<std::int32_t> n = ReadCount(w[4], out)) out.AddDuplicates(*n);
    }
  }

  // "exported: N" as the last words of a level D line: the scan's and the pack's statistics.
  static void ScanLine(std::string_view line, ProcessorOutput& out) {
    const LastWords<2> last(line);
    if (last.count < 2 || last.words[1] != "exported:") return;
    if (const std::optional<std::int32_t> n = ReadCount(last.words[0], out)) out.AddExtracted(*n);
  }
};

std::unique_ptr<ProcessorLines> MakeHptReader(const ProcessorSettings&) { return std::make_unique<HptLines>(); }

}  // namespace

const ProcessorFormat kHptFormat{.format = LogFormat::kHpt,
                                 .name = "hpt",
                                 .message_base = "the message base",
                                 .setting = "hpt",
                                 .line_ends = LineEnds::kAsFirstEnd,
                                 .ends_at_code_26 = false,
                                 .area_matching = AreaMatching::kListTags,
                                 .dates = DateResolution::kCalendar,
                                 .reads_processor_lists = true,
                                 .strong_marker = HptHeader,
                                 .line_pattern = HptLine,
                                 .make_reader = MakeHptReader,
                                 .markers_close_runs = false,
                                 .names_area_duplicates = false};

}  // namespace varnex
