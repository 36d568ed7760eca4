// Squish's log (the echomail processor of Maximus) read into the run's figures.
//
// Every line Squish writes is a mark of its level, a blank, the day, the month's name and the
// time, the word SQSH and the text:
//   + 10 May 23:55:43 SQSH Begin, Squish v1.11 (mem=312K - main=0000:1234)
// The log may be shared with the mailer and the BBS, which write the same stamp with a word of
// their own in SQSH's place, so only the lines that carry SQSH there are Squish's. A run is "Begin, Squish…" (the
// program's name may read Squish/386, Squish/2 and the like) up to
//   + 10 May 23:56:01 SQSH End.  Toss=12 (6/s), sent=3 (1/s), mem=300K
// in between, "#Tossing…" opens the toss of the inbound packets (or of a netmail area),
// "#Scanning messages…" the scan of the areas and "#Packing from…" the pack of the netmail;
// after a toss and after a scan every area that took part has a line of its counts
//   :   FIDO.TALK      (Toss=0003  Sent=0000  Dupe=0001)
// where Sent stands when Sent or Dupe is not 0 and Dupe only when it is not 0.
//
// The figures: a session for every Begin line, dated by its day and month (the log holds no
// year); the End lines' Toss= are the messages processed and their sent= the messages
// extracted; the area lines' Dupe= the duplicates; the area lines after a toss give each
// area's messages, and the netmail area's (squish.cfg's NetArea) the netmail.
//
// State across lines: whether the area lines follow a toss. The lines that open or close a
// phase set it whatever it was, so they are the lines a part of the log is scanned from. Area
// lines before the log's first such line (a log cut by rotation in a run) are no toss's.

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "logformats/processor_lines.h"
#include "logformats/processor_words.h"
#include "text/dates.h"
#include "text/text.h"

namespace varnex {
namespace {

using processor_words::MonthNumber;
using processor_words::ReadCount;

// "M DD Mon HH:MM:SS SQSH ": the text stands from here.
constexpr std::size_t kTextAt = 23;

// The text of a line Squish wrote; false for a line without SQSH in its place (another
// program's line in a shared log, or no log line at all).
bool SquishText(std::string_view line, std::string_view& text) {
  if (line.size() < kTextAt || std::memcmp(line.data() + 17, " SQSH ", 6) != 0) return false;
  text = line.substr(kTextAt);
  return true;
}

bool IsBegin(std::string_view text) { return StartsWith(text, "Begin, Squish"); }

// The lines that open or close a phase: a toss opens one; a run's Begin and End, a scan and a
// pack end it.
enum class PhaseLine : std::uint8_t { kNotOne, kOpensToss, kEndsToss };
PhaseLine PhaseLineOf(std::string_view text) {
  if (text.empty()) return PhaseLine::kNotOne;
  bool is;
  switch (text[0]) {
    case 'T':
      return StartsWith(text, "Tossing") ? PhaseLine::kOpensToss : PhaseLine::kNotOne;
    case 'B':
      is = IsBegin(text);
      break;
    case 'E':
      is = StartsWith(text, "End.");
      break;
    case 'S':
      is = StartsWith(text, "Scanning");
      break;
    case 'P':
      is = StartsWith(text, "Packing");
      break;
    default:
      is = false;
  }
  return is ? PhaseLine::kEndsToss : PhaseLine::kNotOne;
}

// The day and month of the stamp, without a year, and its time of day where it reads as one;
// none when they are no date.
std::optional<CalendarDay> StampDate(std::string_view line) {
  if (!IsDigit(line[2]) || !IsDigit(line[3]) || line[4] != ' ') return std::nullopt;
  const int day = (line[2] - '0') * 10 + (line[3] - '0');
  const int month = MonthNumber(line.substr(5, 3));
  // The year unknown: 29 February too.
  if (month == 0 || day < 1 || day > MonthLength(month, true)) return std::nullopt;
  CalendarDay date{0, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)};
  // "HH:MM:SS" from column 9
  const auto two = [&line](std::size_t at) {
    return IsDigit(line[at]) && IsDigit(line[at + 1]) ? (line[at] - '0') * 10 + (line[at + 1] - '0') : 99;
  };
  const int hours = two(9), minutes = two(12), seconds = two(15);
  if (line[11] == ':' && line[14] == ':' && hours < 24 && minutes < 60 && seconds < 61)
    date.time = (hours * 60 + minutes) * 60 + std::min(seconds, 59);
  return date;
}

// The count's word from at: up to a blank, ")" or ",".
std::string_view CountWordAt(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && !IsBlankOrTab(text[end]) && text[end] != ')' && text[end] != ',') ++end;
  return text.substr(at, end - at);
}

// The count's word after "name=" in text; none when text holds no "name=".
std::optional<std::string_view> ValueOf(std::string_view text, std::string_view name) {
  const std::size_t at = text.find(name);
  if (at == std::string_view::npos) return std::nullopt;
  return CountWordAt(text, at + name.size());
}

class SquishLines final : public ProcessorLines {
 public:
  explicit SquishLines(const ProcessorSettings& settings) : settings_(settings) {}

  void Line(std::string_view line, ProcessorOutput& out) override {
    std::string_view text;
    if (!SquishText(line, text) || text.empty()) return;
    if (line[0] == ':') {
      if (IsBlankOrTab(text[0])) AreaLine(text, out);
      return;
    }
    const PhaseLine phase = PhaseLineOf(text);
    if (phase == PhaseLine::kNotOne) return;
    tossing_ = phase == PhaseLine::kOpensToss;
    if (text[0] == 'B') {
      const std::optional<CalendarDay> date = StampDate(line);
      out.Session(date ? &*date : nullptr);
    } else if (text[0] == 'E') {
      EndLine(text, out);
    }
  }

  bool Synchronizes(std::string_view line) const override {
    std::string_view text;
    return SquishText(line, text) && line[0] != ':' && PhaseLineOf(text) != PhaseLine::kNotOne;
  }

  std::unique_ptr<ProcessorLines> Fresh() const override { return std::make_unique<SquishLines>(settings_); }

  std::unique_ptr<ProcessorLines> Clone() const override { return std::make_unique<SquishLines>(*this); }

 private:
  // "End.  Toss=T (…/s), sent=S (…/s), mem=…K".
  static void EndLine(std::string_view text, ProcessorOutput& out) {
    if (const std::optional<std::string_view> toss = ValueOf(text, "Toss=")) {
      if (const std::optional<std::int32_t> n = ReadCount(*toss, out)) out.AddTossed(*n);
    }
    if (const std::optional<std::string_view> sent = ValueOf(text, "sent=")) {
      if (const std::optional<std::int32_t> n = ReadCount(*sent, out)) out.AddExtracted(*n);
    }
  }

  // "   TAG (Toss=T[  Sent=S][  Dupe=D])", read from left to right: the commonest figure line.
  void AreaLine(std::string_view text, ProcessorOutput& out) const {
    const std::size_t n = text.size();
    std::size_t p = 0;
    while (p < n && IsBlankOrTab(text[p])) ++p;
    const std::size_t tag_at = p;
    while (p < n && !IsBlankOrTab(text[p])) ++p;
    const std::string_view tag = text.substr(tag_at, p - tag_at);
    while (p < n && IsBlankOrTab(text[p])) ++p;
    if (!StartsWith(text.substr(p), "(Toss=")) return;
    const std::string_view toss = CountWordAt(text, p + 6);
    p += 6 + toss.size();
    std::string_view dupe;
    bool has_dupe = false;
    while (true) {  // the counts after Toss=, up to Dupe= or the closing parenthesis
      while (p < n && IsBlankOrTab(text[p])) ++p;
      if (p >= n || text[p] == ')') break;
      if (StartsWith(text.substr(p), "Dupe=")) {
        dupe = CountWordAt(text, p + 5);
        has_dupe = true;
        break;
      }
      while (p < n && !IsBlankOrTab(text[p]) && text[p] != ')') ++p;
    }
    if (tossing_) {
      if (const std::optional<std::int32_t> count = ReadCount(toss, out)) {
        out.AddArea(tag, *count);
        if (settings_.IsNetmailTag(tag)) out.AddNetmail(*count);
      }
    }
    if (has_dupe) {
      if (const std::optional<std::int32_t> count = ReadCount(dupe, out)) {
        out.AddDuplicates(*count);
        out.AddAreaDuplicates(tag, *count);
      }
    }
  }

  ProcessorSettings settings_;
  bool tossing_ = false;  // the area lines are a toss's
};

// The stamp of a Squish line: a level's mark, "DD Mon HH:MM:SS" and SQSH.
bool HasSquishStamp(std::string_view line) {
  if (line.size() < kTextAt || std::string_view("!@+*-#: ").find(line[0]) == std::string_view::npos) return false;
  const char* p = line.data();
  const auto digits = [p](std::size_t at) { return IsDigit(p[at]) && IsDigit(p[at + 1]); };
  return p[1] == ' ' && digits(2) && p[4] == ' ' && MonthNumber(line.substr(5, 3)) != 0 && p[8] == ' ' &&
         digits(9) && p[11] == ':' && digits(12) && p[14] == ':' && digits(15) &&
         std::memcmp(p + 17, " SQSH ", 6) == 0;
}

bool SquishStrongMarker(std::string_view line) { return HasSquishStamp(line) && IsBegin(line.substr(kTextAt)); }

std::unique_ptr<ProcessorLines> MakeSquishReader(const ProcessorSettings& settings) {
  return std::make_unique<SquishLines>(settings);
}

}  // namespace

const ProcessorFormat kSquishFormat{.format = LogFormat::kSquish,
                                    .name = "Squish",
                                    .message_base = "the message base",
                                    .setting = "squish",
                                    .line_ends = LineEnds::kAsFirstEnd,
                                    .ends_at_code_26 = false,
                                    .area_matching = AreaMatching::kListTags,
                                    .dates = DateResolution::kCalendar,
                                    .reads_processor_lists = true,
                                    .strong_marker = SquishStrongMarker,
                                    .line_pattern = HasSquishStamp,
                                    .make_reader = MakeSquishReader,
                                    .markers_close_runs = false,
                                    .names_area_duplicates = true};

}  // namespace varnex
