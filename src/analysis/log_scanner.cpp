#include "analysis/log_scanner.h"

#include <string>
#include <string_view>

#include "analysis/line_words.h"
#include "analysis/wrap_add.h"
#include "support/console.h"
#include "support/text.h"
#include "support/text_file.h"

namespace varnex {
namespace {

constexpr std::uint8_t kScanColour = 11;
constexpr std::size_t kKeyLength = 10;

// True when UpperCase(text) equals the keyword, a text in capitals. A character equal to the
// keyword's is its own capital; only the others go through the capitals mapping.
// SetForeground (11) as the scan does it after every read; a call that would not change the
// attribute is left out, since the scan does it three times a line.
inline void ScanColour(Console& console) {
  if ((console.attribute() & 0x8F) != kScanColour) console.SetForeground(kScanColour);
}

inline bool SameInCapitals(std::string_view text, std::string_view keyword) {
  if (text.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != keyword[i] && UpperCaseChar(text[i]) != keyword[i]) return false;
  return true;
}

// The line key is the first ten characters in capitals, nothing trimmed first.
bool KeyEquals(std::string_view line, std::string_view key) {
  return line.size() >= kKeyLength && SameInCapitals(line.substr(0, kKeyLength), key);
}

bool IsStartTime(std::string_view line) { return KeyEquals(line, "START TIME"); }

// "STOP TIME" must be followed by at least one more blank: the nine characters alone are not
// a STOP TIME line.
bool IsStopTime(std::string_view line) { return KeyEquals(line, "STOP TIME "); }

// The count of a duplicate or "#" line. A word that is no number is reported on the console
// and counts as nothing.
inline bool ReadCount(std::string_view word, std::int32_t& count, Console& console) {
  // The usual count, a few decimal digits, read here; anything else as ParseLong reads it.
  if (!word.empty() && word.size() <= 9) {
    std::int32_t value = 0;
    std::size_t i = 0;
    for (; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) value = value * 10 + (word[i] - '0');
    if (i == word.size()) {
      count = value;
      return true;
    }
  }
  if (ParseLong(word, count)) return true;
  std::string report = "ERROR!";
  report.append(word);
  console.WriteLine(report);
  return false;
}

struct SessionScan {
  RunTotals& totals;
  SessionCounters& session;
  AreaTable& areas;
  Console& console;

  void Line(std::string_view line) {
    // Words 2 and 3 are needed on every line (the duplicate test); a "#" line needs up to 8.
    const bool hash_line = !line.empty() && line.front() == '#';
    const LineWords words(line, hash_line ? LineWords::kMaxWords : 3);
    std::int32_t count = 0;

    if (SameInCapitals(words[3], "DUPLICATE") && ReadCount(words[2], count, console))
      session.duplicates = WrapAdd(session.duplicates, count);

    if (!hash_line) return;
    if (SameInCapitals(words[3], "NETMAIL")) totals.netmail = WrapAdd(totals.netmail, 1);
    const std::string_view kind = words[5];
    if (SameInCapitals(kind, "EXTRACTED")) {
      if (ReadCount(words[2], count, console)) session.extracted = WrapAdd(session.extracted, count);
    } else if (SameInCapitals(kind, "TOSSED")) {
      if (ReadCount(words[2], count, console)) {
        session.tossed = WrapAdd(session.tossed, count);
        // A line too short to name an area still counts for the session, but its empty tag
        // would otherwise add to every unfilled slot.
        if (!words[8].empty()) areas.AddTossed(words[8], count);
      }
    }
  }

  void Close() {
    totals.tossed = WrapAdd(totals.tossed, session.tossed);
    totals.extracted = WrapAdd(totals.extracted, session.extracted);
    totals.duplicates = WrapAdd(totals.duplicates, session.duplicates);
  }
};

}  // namespace

void ClearCounters(RunTotals& totals, SessionCounters& session) {
  totals = RunTotals{};
  session = SessionCounters{};
}

void ScanLog(TextFileReader& log, RunTotals& totals, SessionCounters& session, AreaTable& areas,
             Console& console) {
  SessionScan scan{totals, session, areas, console};
  do {
    std::string_view line = log.ReadLine();
    ScanColour(console);
    if (!IsStartTime(line)) continue;  // anything else outside a session is ignored

    totals.sessions = WrapAdd(totals.sessions, 1);
    const std::string_view date = LineWords(line, 4)[4];
    totals.last_date = date;
    if (totals.sessions == 1) totals.first_date = date;
    session = SessionCounters{};

    bool stop = false;
    do {
      ScanColour(console);
      line = log.ReadLine();
      ScanColour(console);
      scan.Line(line);  // a STOP TIME line is a session line too before it ends the session
      stop = IsStopTime(line);
    } while (!log.AtEnd() && !stop);
    scan.Close();  // also when the end of the file ended the session
  } while (!log.AtEnd());
}

}  // namespace varnex
