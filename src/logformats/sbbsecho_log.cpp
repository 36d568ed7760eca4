// SBBSecho's log (version 2.31 on). Every line is "<stamp> text", the stamp whatever
// LogTimeFormat makes (by default "%Y-%m-%d %H:%M:%S"; "%m/%d/%y %H:%M:%S" for the version 2
// look), so the figure lines are found by their fixed words wherever the text begins:
//   "SBBSecho (PID n) exiting with error level E, ..., NetMail(N imported, X exported, P packed), ..."
//       a session (2.31 wrote no PID part), dated by its stamp; N is netmail, and messages
//       processed too
//   "Imported: N msgs total" (2.31 and later 3.x add " in S sec (...)")   messages processed
//   "Imported: N msgs CODE <- TAG"                                         messages in area TAG
//   "Exported: N msgs total"                                               extracted
//   "Duplicate: N detected in TAG"                                         duplicates
// (The per-area "Exported: N msgs CODE -> TAG" lines and the "TAG Duplicate message from ..."
// notices count nothing.) No line depends on the lines before it.
//
// Other lines carry text that remote people wrote (the names and subjects of "Packing NetMail
// ... subject: S", "Filtering message from N with subject: S"), which can hold the figure
// words too. So a figure word, and the "SBBSecho" of the exit line, count only where the
// line's text begins: right after a stamp of the usual looks, or after a stamp of another look
// that holds nothing a time stamp cannot hold (see StampBefore).

#include <cstring>
#include <initializer_list>
#include <optional>

#include "logformats/processor_lines.h"
#include "logformats/processor_words.h"
#include "text/letter_case.h"
#include "text/text.h"

namespace varnex {
namespace {

using namespace processor_words;

constexpr std::string_view kExiting = "exiting with error level";
constexpr std::string_view kSbbsEcho = "SBBSecho";

// Where the exit line's words "exiting with error level" stand (after "SBBSecho" and the
// optional "(PID n)"), and where "SBBSecho" does: the stamp lies before it.
struct ExitLine {
  std::size_t name = std::string_view::npos;  // "SBBSecho"
  std::size_t words_end = 0;                  // just past "error level"
};

std::optional<ExitLine> FindExit(std::string_view line) {
  // "exiting" holds the line's first 'x' in every line but a few: look for it by that letter.
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  for (const char* x = begin; x != end;) {
    x = static_cast<const char*>(std::memchr(x, 'x', static_cast<std::size_t>(end - x)));
    if (x == nullptr) return std::nullopt;
    const std::size_t at = static_cast<std::size_t>(x - begin);
    ++x;
    if (at == 0 || line.substr(at - 1, kExiting.size()) != kExiting) continue;
    const std::size_t exiting = at - 1;
    // Before it: "SBBSecho " or "SBBSecho (PID n) ".
    if (exiting < kSbbsEcho.size() + 1 || line[exiting - 1] != ' ') return std::nullopt;
    std::size_t name_end = exiting - 1;
    if (line[name_end - 1] == ')') {
      const std::size_t open = line.rfind("(PID ", name_end);
      if (open == std::string_view::npos || open == 0 || line[open - 1] != ' ') return std::nullopt;
      name_end = open - 1;
    }
    if (name_end < kSbbsEcho.size() || line.substr(name_end - kSbbsEcho.size(), kSbbsEcho.size()) != kSbbsEcho)
      return std::nullopt;
    return ExitLine{name_end - kSbbsEcho.size(), exiting + kExiting.size()};
  }
  return std::nullopt;
}

// The stamp of the default look, "yyyy-mm-dd HH:MM:SS ", or of the version 2 look,
// "mm/dd/yy HH:MM:SS ", and the text after it.
std::size_t StampLength(std::string_view line) {
  const auto digits = [&](std::size_t at, std::size_t n) { return AllDigitsAt(line, at, n); };
  const auto time = [&](std::size_t at) {
    return digits(at, 2) && line[at + 2] == ':' && digits(at + 3, 2) && line[at + 5] == ':' && digits(at + 6, 2) &&
           line[at + 8] == ' ';
  };
  if (line.size() > 20 && digits(0, 4) && line[4] == '-' && digits(5, 2) && line[7] == '-' && digits(8, 2) &&
      line[10] == ' ' && time(11))
    return 20;
  if (line.size() > 18 && digits(0, 2) && line[2] == '/' && digits(3, 2) && line[5] == '/' && digits(6, 2) &&
      line[8] == ' ' && time(9))
    return 18;
  return 0;
}

constexpr std::string_view kFullMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                             "July",    "August",   "September", "October", "November", "December"};
constexpr std::string_view kFullWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// A run of letters that strftime writes into a stamp in the C locale (SBBSecho sets no other):
// a month's or a weekday's name, short or full, AM or PM, or a time zone's capitals (%Z).
bool StampLetters(std::string_view run) {
  if (run.size() == 3 && (MonthNumber(run) != 0 || IsWeekday(run))) return true;
  for (const std::string_view name : kFullMonths)
    if (run == name) return true;
  for (const std::string_view name : kFullWeekdays)
    if (run == name) return true;
  if (run == "AM" || run == "PM" || run == "am" || run == "pm") return true;
  if (run.size() < 2 || run.size() > 5) return false;
  for (const char c : run)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

// Whether the line's text can begin at `at`: what lies before it is SBBSecho's "<stamp> ".
// usual_stamp is StampLength(line). A line with a stamp of the usual looks has its text right
// after it. A stamp of another
// look (LogTimeFormat is the sysop's) is any run of digits, blanks, punctuation and the
// letters StampLetters takes, holding a digit and ending in a blank; the words of a message
// ("Packing", "from", "subject") are none of these, so a figure word inside a logged name or
// subject is never at a text's start.
bool StampBefore(std::string_view line, std::size_t usual_stamp, std::size_t at) {
  if (usual_stamp != 0) return at == usual_stamp;
  if (at < 2 || line[at - 1] != ' ') return false;
  bool digit = false;
  for (std::size_t i = 0; i < at;) {
    const char c = line[i];
    if (IsAsciiLetter(c)) {
      std::size_t end = i;
      while (end < at && IsAsciiLetter(line[end])) ++end;
      if (!StampLetters(line.substr(i, end - i))) return false;
      i = end;
      continue;
    }
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
    digit = digit || (c >= '0' && c <= '9');
    ++i;
  }
  return digit;
}

// The exit line whole, as SBBSecho's sign-off writes it: a stamp, "SBBSecho", maybe "(PID n)",
// "exiting with error level E", then nothing more or "," and the run's parts. (A remote name
// that reads "SBBSecho exiting with error level 0", where a line's text begins with the name,
// is followed by the sender's address.)
std::optional<ExitLine> WholeExit(std::string_view line, std::size_t usual_stamp) {
  const std::optional<ExitLine> exit = FindExit(line);
  if (!exit || !StampBefore(line, usual_stamp, exit->name)) return std::nullopt;
  if (exit->words_end >= line.size() || line[exit->words_end] != ' ') return std::nullopt;
  const WordSplit level = FirstWord(line.substr(exit->words_end));
  std::string_view number = level.word;
  if (number.ends_with(',')) number.remove_suffix(1);
  else if (!TrimBlanksAndTabs(level.rest).empty()) return std::nullopt;
  std::int32_t value = 0;
  if (number.empty() || !ParseLong(number, value)) return std::nullopt;
  return exit;
}

bool SbbsEchoExit(std::string_view line) { return WholeExit(line, StampLength(line)).has_value(); }

// What may follow "msgs total" on a total's line: nothing, or the rate older versions add,
// "in S sec (R/min R/sec)".
bool TotalsEnd(std::string_view rest) {
  rest = TrimBlanksAndTabs(rest);
  return rest.empty() || (StartsWith(rest, "in ") && rest.ends_with("/sec)"));
}

bool StartsWithAny(std::string_view text, std::initializer_list<std::string_view> words) {
  for (const std::string_view word : words)
    if (StartsWith(text, word)) return true;
  return false;
}

// A line of the default (or version 2) stamp whose text is one SBBSecho writes at the Info
// level; the stamp alone is common to many logs.
bool SbbsEchoLine(std::string_view line) {
  const std::size_t stamp = StampLength(line);
  if (stamp == 0) return false;
  const std::string_view text = line.substr(stamp);
  return StartsWithAny(text, {"Importing ", "Imported: ", "Exported: ", "Unpacking bundle", "Sending packet",
                              "Packing NetMail", "Duplicate: ", "Circular: ", "SBBSecho "}) ||
         text.ends_with(" Imported");
}

class SbbsEchoLines final : public ProcessorLines {
 public:
  void Line(std::string_view line, ProcessorOutput& out) override {
    // The figure words "Imported:", "Exported:", "Duplicate:" each end in ": "; the stamp's
    // colons are followed by digits, so the search starts after a stamp of the usual looks.
    // The stamp being whatever LogTimeFormat makes, no column is fixed: the colons are found
    // with memchr, and a line without a figure word is then searched once more for the 'x'
    // of "exiting".
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    const std::size_t stamp = StampLength(line);
    for (const char* c = begin + stamp; c != end;) {
      c = static_cast<const char*>(std::memchr(c, ':', static_cast<std::size_t>(end - c)));
      if (c == nullptr) break;
      const std::size_t at = static_cast<std::size_t>(c - begin);
      ++c;
      if (at + 1 >= line.size() || line[at + 1] != ' ' || at < 8) continue;
      if (Figure(line, stamp, at, out)) return;
    }
    if (const std::optional<ExitLine> exit = WholeExit(line, stamp)) Exit(line, *exit, out);
  }
  bool Synchronizes(std::string_view) const override { return true; }
  std::unique_ptr<ProcessorLines> Fresh() const override { return std::make_unique<SbbsEchoLines>(); }
  std::unique_ptr<ProcessorLines> Clone() const override { return std::make_unique<SbbsEchoLines>(*this); }

 private:
  // The word ending at the colon at colon (where the line's text begins after its stamp, of
  // StampLength stamp), and the words after it. True when the line was one of the figure lines.
  static bool Figure(std::string_view line, std::size_t stamp, std::size_t colon, ProcessorOutput& out) {
    const auto word_is = [&](std::string_view word) {
      if (colon < word.size() || line.substr(colon - word.size(), word.size()) != word) return false;
      return StampBefore(line, stamp, colon - word.size());
    };
    const std::string_view after = line.substr(colon + 1);
    if (word_is("Imported")) {
      const WordSplit count = FirstWord(after);
      const WordSplit msgs = FirstWord(count.rest);
      if (msgs.word != "msgs") return false;
      std::string_view next = msgs.rest;
      next = SkipBlanksAndTabs(next);
      if (const WordSplit total = FirstWord(next); total.word == "total") {
        if (!TotalsEnd(total.rest)) return false;
        if (const auto n = ReadCount(count.word, out)) out.AddTossed(*n);
        return true;
      }
      // "CODE <- TAG" (the code right-aligned, perhaps empty)
      const std::size_t arrow = next.find("<- ");
      if (arrow == std::string_view::npos) return false;
      const std::string_view code = TrimBlanksAndTabs(next.substr(0, arrow));
      if (code.find_first_of(" \t") != std::string_view::npos) return false;
      const WordSplit tag_split = FirstWord(next.substr(arrow + 3));
      const std::string_view tag = tag_split.word;
      if (tag.empty() || !TrimBlanksAndTabs(tag_split.rest).empty()) return false;  // the tag ends the line
      if (const auto n = ReadCount(count.word, out)) out.AddArea(tag, *n);
      return true;
    }
    if (word_is("Exported")) {
      const WordSplit count = FirstWord(after);
      const WordSplit msgs = FirstWord(count.rest);
      const WordSplit total = FirstWord(msgs.rest);
      if (msgs.word != "msgs" || total.word != "total" || !TotalsEnd(total.rest)) return false;
      if (const auto n = ReadCount(count.word, out)) out.AddExtracted(*n);
      return true;
    }
    if (word_is("Duplicate")) {
      const WordSplit count = FirstWord(after);
      const WordSplit detected = FirstWord(count.rest);
      const WordSplit in = FirstWord(detected.rest);
      const WordSplit tag = FirstWord(in.rest);
      if (detected.word != "detected" || in.word != "in" || !TrimBlanksAndTabs(tag.rest).empty()) return false;
      if (const auto n = ReadCount(count.word, out)) {
        out.AddDuplicates(*n);
        out.AddAreaDuplicates(tag.word, *n);
      }
      return true;
    }
    return false;
  }

  // The session, its date from the stamp before "SBBSecho", and "NetMail(N imported".
  static void Exit(std::string_view line, const ExitLine& exit, ProcessorOutput& out) {
    const std::optional<CalendarDay> date = FindUsualDate(line.substr(0, exit.name));
    out.Session(date ? &*date : nullptr);
    const std::size_t netmail = line.find("NetMail(", exit.words_end);
    if (netmail == std::string_view::npos) return;
    const std::string_view inside = line.substr(netmail + 8);
    const std::size_t blank = inside.find(' ');
    if (blank == std::string_view::npos || inside.substr(blank + 1, 8) != "imported") return;
    if (const auto n = ReadCount(inside.substr(0, blank), out)) {
      out.AddNetmail(*n);
      out.AddTossed(*n);
    }
  }
};

std::unique_ptr<ProcessorLines> MakeSbbsEchoReader(const ProcessorSettings&) {
  return std::make_unique<SbbsEchoLines>();
}

}  // namespace

const ProcessorFormat kSbbsEchoFormat{.format = LogFormat::kSbbsEcho,
                                      .name = "SBBSecho",
                                      .message_base = "Synchronet",
                                      .setting = "sbbsecho",
                                      .line_ends = LineEnds::kAsFirstEnd,
                                      .ends_at_code_26 = false,
                                      .area_matching = AreaMatching::kListTags,
                                      .dates = DateResolution::kCalendar,
                                      .reads_processor_lists = true,
                                      .strong_marker = SbbsEchoExit,
                                      .line_pattern = SbbsEchoLine,
                                      .make_reader = MakeSbbsEchoReader,
                                      .markers_close_runs = true,
                                      .names_area_duplicates = true};

}  // namespace varnex
