// MUTIL's log (the mail and file utility of Mystic BBS) read into the run's figures.
//
// A line is a code ("+", "!" for warnings), a blank, the time stamp, and the text after it:
//   + Nov 10 2013 14:30 => Startup using mutil.ini        (1.10: a year, no seconds)
//   + May 10 23:55:43  Startup using mutil.ini            (1.12: no year, two blanks)
// 1.12 opens every run with a header line that names the build and the run's date, the only
// place its log holds a year:
//   -----------------  MUTIL v1.12 A48 2023/01/15 Sat, May 10 2025 (loglevel 2)
// A run starts with "Startup using <ini>"; each process it performs is a "Process: <name>" line,
// closed by a "Results: <text>" line. The echomail import's results read
// "Total E echo N net D dupe", the export's "Total E echo N net"; at log level 2 the import
// writes "Added Msg #n to <base>" for every message it adds, naming the base by its title
// (blanks allowed), not by an echo tag.
//
// The figures: a session for every Startup line, dated by the header before it or else by its
// own stamp; the import's results give the messages processed (echo + net), the netmail and the
// duplicates, the export's the messages extracted; every Added Msg line adds one to its base.
//
// State across lines: the process the Results line closes, and the date of a header not yet
// taken by its Startup line. A header (which also ends the process of the run before) and a
// Process line set both whatever they were, so they are the lines a part of the log is scanned
// from. A Startup line is not: the date it gives is its header's. Before the log's first
// header, Startup or Process line (a log cut by rotation in a run) no process is known; a
// Results line there is told by its words, as only the import's has a dupe part.

#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "logformats/processor_lines.h"
#include "logformats/processor_words.h"
#include "text/text.h"

namespace varnex {
namespace {

using processor_words::FindUsualDate;
using processor_words::MonthNumber;
using processor_words::ReadCount;

bool IsCode(char c) { return c == '+' || c == '!'; }

// "+ Nov 10 2013 14:30 text": exactly the 1.10 stamp.
bool HasStamp110(std::string_view line) {
  return line.size() >= 20 && IsCode(line[0]) && line[1] == ' ' && MonthNumber(line.substr(2, 3)) != 0 &&
         line[5] == ' ' && AllDigitsAt(line, 6, 2) && line[8] == ' ' && AllDigitsAt(line, 9, 4) && line[13] == ' ' &&
         AllDigitsAt(line, 14, 2) && line[16] == ':' && AllDigitsAt(line, 17, 2) && line[19] == ' ';
}

// "+ May 10 23:55:43  text": exactly the 1.12 stamp, with its two blanks.
bool HasStamp112(std::string_view line) {
  return line.size() >= 19 && IsCode(line[0]) && line[1] == ' ' && MonthNumber(line.substr(2, 3)) != 0 &&
         line[5] == ' ' && AllDigitsAt(line, 6, 2) && line[8] == ' ' && AllDigitsAt(line, 9, 2) && line[11] == ':' &&
         AllDigitsAt(line, 12, 2) && line[14] == ':' && AllDigitsAt(line, 15, 2) && line[17] == ' ' && line[18] == ' ';
}

// The 1.12 run header: ten dashes or more, blanks, "MUTIL v" and a digit; the text after
// "MUTIL" when it is one.
bool IsHeader(std::string_view line, std::string_view* after_name = nullptr) {
  std::size_t p = 0;
  while (p < line.size() && line[p] == '-') ++p;
  if (p < 10 || p >= line.size() || line[p] != ' ') return false;
  while (p < line.size() && line[p] == ' ') ++p;
  const std::string_view rest = line.substr(p);
  if (!StartsWith(rest, "MUTIL v") || rest.size() < 8 || !IsDigit(rest[7])) return false;
  if (after_name != nullptr) *after_name = rest.substr(5);
  return true;
}

// The run's date in a header: the one after the weekday ("Sat, May 10 2025"), not the build's.
std::optional<CalendarDay> HeaderDate(std::string_view after_name) {
  for (WordSplit s = FirstWord(after_name); !s.word.empty(); s = FirstWord(s.rest)) {
    const std::string_view w = s.word;
    if ((w.size() == 3 || (w.size() == 4 && w[3] == ',')) && processor_words::IsWeekday(w.substr(0, 3)))
      return FindUsualDate(s.rest);
  }
  return std::nullopt;
}

// A time-stamped line split into its stamp and its text (blanks before the text skipped).
struct StampedLine {
  std::string_view stamp, text;
};

// False when the line is not a code, a blank, a stamp ending in a time, a blank and the text.
// The two known stamps are found by their colons at once; any other stamp ends at the time
// that holds the line's first colon.
bool SplitStamp(std::string_view line, StampedLine& out) {
  const std::size_t n = line.size();
  if (n < 8 || line[1] != ' ') return false;
  std::size_t end;  // just past the stamp's time
  if (n > 17 && line[11] == ':' && line[14] == ':') {
    end = 17;  // "+ May 10 23:55:43"
  } else if (n > 19 && line[16] == ':' && line[13] == ' ') {
    end = 19;  // "+ Nov 10 2013 14:30"
  } else {
    const std::size_t limit = n < 40 ? n : 40;
    const void* colon = std::memchr(line.data() + 2, ':', limit - 2);
    if (colon == nullptr) return false;
    end = static_cast<std::size_t>(static_cast<const char*>(colon) - line.data());
    if (!IsDigit(line[end - 1]) || end + 1 >= n || !IsDigit(line[end + 1])) return false;
    while (end < n && (IsDigit(line[end]) || line[end] == ':' || line[end] == '.')) ++end;
  }
  if (end >= n || line[end] != ' ') return false;
  std::size_t text = end + 1;
  while (text < n && IsBlankOrTab(line[text])) ++text;
  out.stamp = line.substr(2, end - 2);
  out.text = line.substr(text);
  return true;
}

bool IsStartup(std::string_view text) {
  return StartsWith(text, "Startup using") || StartsWith(text, "=> Startup using");
}

bool IsProcess(std::string_view text) { return StartsWith(text, "Process:"); }

// Only the echomail import and export give figures.
enum class Process : std::uint8_t {
  kUnknown,  // the log's start: the process a Results line closes is told by its words
  kNone,     // a run started, no process yet
  kImport,   // "Importing EchoMail"
  kExport,   // "Exporting EchoMail"
  kOther,
};

// The words of "Total E echo N net [D dupe]": the three counts' words (dupe empty when the
// part is missing); false for any other text.
struct EchoResults {
  std::string_view echo, net, dupe;
};
bool ReadEchoResults(std::string_view text, EchoResults& out) {
  const WordSplit total = FirstWord(text);
  if (total.word != "Total") return false;
  const WordSplit echo = FirstWord(total.rest);
  const WordSplit echo_word = FirstWord(echo.rest);
  if (echo_word.word != "echo") return false;
  const WordSplit net = FirstWord(echo_word.rest);
  const WordSplit net_word = FirstWord(net.rest);
  if (net_word.word != "net") return false;
  const WordSplit dupe = FirstWord(net_word.rest);
  const WordSplit dupe_word = FirstWord(dupe.rest);
  out.echo = echo.word;
  out.net = net.word;
  out.dupe = dupe_word.word == "dupe" ? dupe.word : std::string_view();
  return !out.echo.empty() && !out.net.empty();
}

class MutilLines final : public ProcessorLines {
 public:
  void Line(std::string_view line, ProcessorOutput& out) override {
    StampedLine stamped;
    if (!SplitStamp(line, stamped)) {
      std::string_view after_name;
      if (!line.empty() && line[0] == '-' && IsHeader(line, &after_name)) {
        process_ = Process::kNone;
        pending_date_ = HeaderDate(after_name);
      }
      return;
    }
    const std::string_view text = stamped.text;
    if (text.empty()) return;
    switch (text[0]) {
      case 'A':
        if (StartsWith(text, "Added Msg #")) AddedMessage(text.substr(11), out);
        return;
      case 'R':
        if (StartsWith(text, "Results:")) Results(text.substr(8), out);
        return;
      case 'P':
        if (IsProcess(text)) {
          const std::string_view name = TrimBlanksAndTabs(text.substr(8));
          process_ = name == "Importing EchoMail"   ? Process::kImport
                     : name == "Exporting EchoMail" ? Process::kExport
                                                    : Process::kOther;
          pending_date_.reset();
        }
        return;
      case 'S':
      case '=':
        if (IsStartup(text)) {
          const std::optional<CalendarDay> date = pending_date_ ? pending_date_ : FindUsualDate(stamped.stamp);
          out.Session(date ? &*date : nullptr);
          process_ = Process::kNone;
          pending_date_.reset();
        }
        return;
      default:
        return;
    }
  }

  bool Synchronizes(std::string_view line) const override {
    StampedLine stamped;
    if (SplitStamp(line, stamped)) return IsProcess(stamped.text);
    return !line.empty() && line[0] == '-' && IsHeader(line);
  }

  std::unique_ptr<ProcessorLines> Fresh() const override { return std::make_unique<MutilLines>(); }

  std::unique_ptr<ProcessorLines> Clone() const override { return std::make_unique<MutilLines>(*this); }

 private:
  // "<n> to <base>": one message for the base, named by the rest of the line.
  static void AddedMessage(std::string_view rest, ProcessorOutput& out) {
    std::size_t p = 0;
    while (p < rest.size() && !IsBlankOrTab(rest[p])) ++p;  // the message's number
    rest.remove_prefix(p);
    if (!StartsWith(rest, " to ")) return;
    const std::string_view base = TrimBlanksAndTabs(rest.substr(4));
    if (!base.empty()) out.AddArea(base, 1);
  }

  void Results(std::string_view text, ProcessorOutput& out) const {
    EchoResults words;
    if (!ReadEchoResults(text, words)) return;
    bool import;
    switch (process_) {
      case Process::kImport:
        import = true;
        break;
      case Process::kExport:
        import = false;
        break;
      case Process::kUnknown:  // only the import tells its duplicates
        import = !words.dupe.empty();
        break;
      default:
        return;
    }
    const std::optional<std::int32_t> echo = ReadCount(words.echo, out);
    const std::optional<std::int32_t> net = ReadCount(words.net, out);
    if (!import) {
      if (echo && net) out.AddExtracted(WrapAdd(*echo, *net));
      return;
    }
    const std::optional<std::int32_t> dupe =
        words.dupe.empty() ? std::optional<std::int32_t>() : ReadCount(words.dupe, out);
    if (echo && net) out.AddTossed(WrapAdd(*echo, *net));
    if (net) out.AddNetmail(*net);
    if (dupe) out.AddDuplicates(*dupe);
  }

  Process process_ = Process::kUnknown;
  std::optional<CalendarDay> pending_date_;  // a header's, until its Startup line or a Process line
};

bool MutilStrongMarker(std::string_view line) {
  if (!line.empty() && line[0] == '-') return IsHeader(line);
  if (!HasStamp110(line) && !HasStamp112(line)) return false;
  StampedLine stamped;
  return SplitStamp(line, stamped) && IsStartup(stamped.text);
}

bool MutilLinePattern(std::string_view line) {
  return HasStamp112(line) || HasStamp110(line) || (!line.empty() && line[0] == '-' && IsHeader(line));
}

std::unique_ptr<ProcessorLines> MakeMutilReader(const ProcessorSettings&) { return std::make_unique<MutilLines>(); }

}  // namespace

const ProcessorFormat kMutilFormat{.format = LogFormat::kMutil,
                                   .name = "MUTIL",
                                   .message_base = "Mystic",
                                   .setting = "mutil",
                                   .line_ends = LineEnds::kAsFirstEnd,
                                   .ends_at_code_26 = false,
                                   .area_matching = AreaMatching::kListTags,
                                   .dates = DateResolution::kCalendar,
                                   .reads_processor_lists = true,
                                   .strong_marker = MutilStrongMarker,
                                   .line_pattern = MutilLinePattern,
                                   .make_reader = MakeMutilReader,
                                   .markers_close_runs = false,
                                   .names_area_duplicates = false};

}  // namespace varnex
