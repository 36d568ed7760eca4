// CrashMail II's log. Every line is "C DD-Mon-YY HH:MM:SS text": C the line's category, the
// date with a two-digit year, the text from column 22 (indented by a blank per level of
// nesting inside the handling of a message). The figures:
//   "CrashMail II <version> started successfully!"                 a session, of that line's date
//   "Imported -> Imported messages: N      Routed netmails: R"     messages processed
//   "Area T -- N messages", "Area T -- N messages (D dupes)"       messages in area T (BAD and
//                                                                  the netmail area too); in a
//                                                                  netmail area also netmail
//   "N messages exported", "1 message exported", "No messages exported"   extracted
//   "     Bad ->      Bad messages: B   Duplicate messages: D"      duplicates
// The netmail areas are those the prefs name (ProcessorSettings). No line depends on the
// lines before it.

#include <optional>

#include "logformats/processor_lines.h"
#include "logformats/processor_words.h"
#include "logformats/plain_count.h"
#include "text/text.h"

namespace varnex {
namespace {

using namespace processor_words;

constexpr std::size_t kTextColumn = 21;  // "C DD-Mon-YY HH:MM:SS " before the text

constexpr bool IsCategory(char c) {
  for (const char letter : std::string_view("-%=!/D+^?"))
    if (c == letter) return true;
  return false;
}

// The stamp's shape: "C DD-Mon-YY HH:MM:SS " (the month's name checked apart).
bool HasStamp(std::string_view line) {
  if (line.size() < kTextColumn) return false;
  const char* s = line.data();
  return s[1] == ' ' && IsDigit(s[2]) && IsDigit(s[3]) && s[4] == '-' && s[8] == '-' && IsDigit(s[9]) &&
         IsDigit(s[10]) && s[11] == ' ' && IsDigit(s[12]) && IsDigit(s[13]) && s[14] == ':' && IsDigit(s[15]) &&
         IsDigit(s[16]) && s[17] == ':' && IsDigit(s[18]) && IsDigit(s[19]) && s[20] == ' ';
}

bool CrashMailLine(std::string_view line) {
  return HasStamp(line) && IsCategory(line[0]) && MonthNumber(line.substr(5, 3)) != 0;
}

std::optional<CalendarDay> StampDate(std::string_view line) {
  return FindUsualDate(line.substr(2, 9));
}

constexpr std::string_view kStartedPrefix = "CrashMail II ";
constexpr std::string_view kStartedSuffix = " started successfully!";

bool IsStartLine(std::string_view text) {
  return text.size() > kStartedPrefix.size() + kStartedSuffix.size() && StartsWith(text, kStartedPrefix) &&
         text.ends_with(kStartedSuffix);
}

bool CrashMailStart(std::string_view line) {
  return CrashMailLine(line) && IsStartLine(line.substr(kTextColumn));
}

// The count after label in text (blanks between), or nothing when text does not hold label.
std::optional<std::int32_t> CountAfter(std::string_view text, std::string_view label, ProcessorOutput& out) {
  const std::size_t at = text.find(label);
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view word = FirstWord(text.substr(at + label.size())).word;
  if (word.empty()) return std::nullopt;
  return ReadCount(word, out);
}

class CrashMailLines final : public ProcessorLines {
 public:
  explicit CrashMailLines(const ProcessorSettings& settings) : settings_(settings) {}

  void Line(std::string_view line, ProcessorOutput& out) override {
    if (line.size() <= kTextColumn || line[20] != ' ' || line[11] != ' ') return;
    std::string_view text = line.substr(kTextColumn);
    switch (text[0]) {
      case 'C':
        if (IsStartLine(text) && HasStamp(line)) {
          const std::optional<CalendarDay> date = StampDate(line);
          out.Session(date ? &*date : nullptr);
        }
        return;
      case 'I':
        if (StartsWith(text, "Imported -> Imported messages:"))
          if (const auto n = CountAfter(text, "Imported messages:", out)) out.AddTossed(*n);
        return;
      case 'A':
        if (StartsWith(text, "Area ")) AreaLine(text.substr(5), out);
        return;
      case ' ':
        text = TrimBlanksAndTabs(text);
        if (StartsWith(text, "Bad ->")) {
          if (const auto n = CountAfter(text, "Duplicate messages:", out)) out.AddDuplicates(*n);
        } else if (StartsWith(text, "Area ")) {
          AreaLine(text.substr(5), out);
        } else if (text.ends_with(" exported")) {
          Exported(text, out);
        }
        return;
      default:
        if (text.ends_with(" exported")) Exported(text, out);
        return;
    }
  }
  bool Synchronizes(std::string_view) const override { return true; }
  std::unique_ptr<ProcessorLines> Fresh() const override { return std::make_unique<CrashMailLines>(settings_); }
  std::unique_ptr<ProcessorLines> Clone() const override { return std::make_unique<CrashMailLines>(*this); }

 private:
  // "T -- N messages" or "T -- N messages (D dupes)".
  void AreaLine(std::string_view rest, ProcessorOutput& out) const {
    std::string_view dupes;  // D of "(D dupes)": the area's share of the run's duplicates
    if (rest.ends_with(" dupes)")) {
      const std::size_t open = rest.rfind(" (");
      if (open == std::string_view::npos) return;
      dupes = rest.substr(open + 2, rest.size() - open - 2 - 7);
      rest = rest.substr(0, open);
    }
    if (!rest.ends_with(" messages")) return;
    rest.remove_suffix(9);
    const std::size_t blank = rest.rfind(' ');
    if (blank == std::string_view::npos || blank < 3) return;
    const std::string_view count = rest.substr(blank + 1);
    const std::string_view before = rest.substr(0, blank);
    if (!before.ends_with(" --") || count.empty()) return;
    const std::string_view tag = before.substr(0, before.size() - 3);
    if (tag.empty()) return;
    if (const std::optional<std::int32_t> n = ReadCount(count, out)) {
      out.AddArea(tag, *n);
      if (settings_.IsNetmailTag(tag)) out.AddNetmail(*n);
    }
    std::int32_t d = 0;
    if (!dupes.empty() && ReadPlainCount(dupes, d)) out.AddAreaDuplicates(tag, d);
  }

  // "N messages exported", "1 message exported", "No messages exported".
  static void Exported(std::string_view text, ProcessorOutput& out) {
    const WordSplit first = FirstWord(text);
    const std::string_view rest = TrimBlanksAndTabs(first.rest);
    if (rest != "messages exported" && rest != "message exported") return;
    if (first.word == "No") return;  // none: 0
    if (const std::optional<std::int32_t> n = ReadCount(first.word, out)) out.AddExtracted(*n);
  }

  ProcessorSettings settings_;
};

std::unique_ptr<ProcessorLines> MakeCrashMailReader(const ProcessorSettings& settings) {
  return std::make_unique<CrashMailLines>(settings);
}

}  // namespace

const ProcessorFormat kCrashMailFormat{.format = LogFormat::kCrashMail,
                                       .name = "CrashMail",
                                       .message_base = "the message base",
                                       .setting = "crashmail",
                                       .line_ends = LineEnds::kAsFirstEnd,
                                       .ends_at_code_26 = false,
                                       .area_matching = AreaMatching::kListTags,
                                       .dates = DateResolution::kCalendar,
                                       .reads_processor_lists = true,
                                       .strong_marker = CrashMailStart,
                                       .line_pattern = CrashMailLine,
                                       .make_reader = MakeCrashMailReader,
                                       .markers_close_runs = false,
                                       .names_area_duplicates = true};

}  // namespace varnex
