#pragma once
// The tests the log scan makes on each line, shared by the scan of the whole log in order and
// by the scan of its parts on several threads. Only the scanner's own sources include this.

#include <cstdint>
#include <string_view>

#include "figures/area_table.h"
#include "logformats/keyword_match.h"
#include "logformats/line_words.h"
#include "figures/run_figures.h"
#include "logformats/scan_sink.h"
#include "logformats/plain_count.h"
#include "text/wrap_add.h"
#include "files/text_file.h"
#include "text/byte_mask.h"
#include "text/text.h"

namespace varnex::scan_lines {

// Every line the scan looks at comes from TextFileReader, which keeps room behind each line:
// keywords, counts and tags are read in loads of a fixed size from where they begin.
static_assert(TextFileReader::kLinePadding >= 64 && TextFileReader::kLinePadding >= TagIndex::kPaddedBytes &&
              TextFileReader::kLinePadding >= Keyword::kMaxSize);

inline constexpr std::size_t kKeyLength = 10;

inline constexpr Keyword kStartTime("START TIME");
// "STOP TIME" must be followed by at least one more blank: the nine characters alone are not
// a STOP TIME line.
inline constexpr Keyword kStopTime("STOP TIME ");
inline constexpr Keyword kDuplicate("DUPLICATE");
inline constexpr Keyword kNetmail("NETMAIL");
inline constexpr Keyword kExtracted("EXTRACTED");
inline constexpr Keyword kTossed("TOSSED");

// The line key, the first ten characters in capitals (nothing trimmed first), equals key.
// Most lines are told apart by their first character: the key's letter in either case, or a
// code of 128 or more (which the capitals mapping may turn into it), must stand there.
inline bool KeyEquals(std::string_view line, const Keyword& key) {
  if (line.size() < kKeyLength) return false;
  const auto first = static_cast<unsigned char>(line.front());
  if ((first | 0x20) != (key.text().front() | 0x20) && first < 128) return false;
  return key.MatchesAt(line.data());
}

// A session opens with the date of its START TIME line.
inline void OpenSession(RunTotals& totals, SessionCounters& session, std::string_view date) {
  totals.sessions = WrapAdd(totals.sessions, 1);
  totals.last_date = date;
  if (totals.sessions == 1) totals.first_date = date;
  session = SessionCounters{};
}

// A session's counts join the totals when it closes.
inline void CloseSession(RunTotals& totals, const SessionCounters& session) {
  totals.tossed = WrapAdd(totals.tossed, session.tossed);
  totals.extracted = WrapAdd(totals.extracted, session.extracted);
  totals.duplicates = WrapAdd(totals.duplicates, session.duplicates);
}

// The tests of one line, with the counts they add going to totals, session and areas (the
// run's own, or those of one part of the log scanned apart: Areas is AreaTable or AreaTally).
template <typename Areas>
struct SessionScan {
  RunTotals& totals;
  SessionCounters& session;
  Areas& areas;
  ScanSink& sink;

  void Open(std::string_view line) { OpenSession(totals, session, Date(line)); }

  // Word 4 of a START TIME line.
  static std::string_view Date(std::string_view line) {
    if (line.size() > ShortLineWords::kMaxLength) return LineWords(line, 4)[4];
    ShortLineWords words(line);
    words.Skip();
    words.Skip();
    words.Skip();
    return words.More() ? words.Next() : std::string_view();
  }

  // One line inside the session: word 3 makes a duplicate line; a "#" line's word 3 may make
  // it a netmail line, its word 5 is the kind, its word 8 the area; the count is word 2. Every
  // test needs word 3, so a line of fewer than three words counts nothing.
  [[gnu::always_inline]] void Line(std::string_view line) {
    if (line.size() > ShortLineWords::kMaxLength) return LongLine(line);
    ShortLineWords words(line);
    words.Skip();
    ShortLineWords from_count = words;  // word 2 is taken only when it is needed
    words.Skip();
    if (!words.More()) return;
    const std::string_view third = words.Next();
    const bool duplicate = kDuplicate.Matches(third);
    if (line.front() != '#') {
      if (duplicate) Counts(from_count.Next(), true, false, false, {});
      return;
    }
    const std::string_view count = from_count.Next();
    if (kNetmail.Matches(third)) totals.netmail = WrapAdd(totals.netmail, 1);
    words.Skip();
    std::string_view kind, tag;
    if (words.More()) kind = words.Next();
    const bool tossed = kTossed.Matches(kind);
    const bool extracted = !tossed && kExtracted.Matches(kind);
    if (tossed) {
      words.Skip();
      words.Skip();
      if (words.More()) tag = words.Next();
    }
    if (duplicate | tossed | extracted) Counts(count, duplicate, tossed, extracted, tag);
  }

  // A line longer than ShortLineWords takes: the words from LineWords, the same tests.
  [[gnu::noinline]] void LongLine(std::string_view line) {
    const bool hash = line.front() == '#';
    const LineWords words(line, hash ? LineWords::kMaxWords : 3);
    const bool duplicate = kDuplicate.Matches(words[3]);
    const bool tossed = hash && kTossed.Matches(words[5]);
    const bool extracted = hash && kExtracted.Matches(words[5]);
    if (hash && kNetmail.Matches(words[3])) totals.netmail = WrapAdd(totals.netmail, 1);
    if (duplicate || tossed || extracted) Counts(words[2], duplicate, tossed, extracted, words[8]);
  }

  // The count read once and used for each test that holds, in the order duplicate, then the
  // kind; a count that is no number is reported for each of them.
  void Counts(std::string_view count_word, bool duplicate, bool tossed, bool extracted, std::string_view tag) {
    std::int32_t count = 0;
    if (!ReadPlainCount(count_word, count) && !ParseLong(count_word, count)) [[unlikely]] {
      for (int uses = duplicate + (tossed || extracted); uses > 0; --uses) sink.MalformedCount(count_word);
      return;
    }
    if (duplicate) session.duplicates = WrapAdd(session.duplicates, count);
    if (tossed) {
      session.tossed = WrapAdd(session.tossed, count);
      // A line too short to name an area still counts for the session, but its empty tag
      // would otherwise add to every unfilled slot.
      if (!tag.empty()) areas.AddTossed(tag, count);
    } else if (extracted) {
      session.extracted = WrapAdd(session.extracted, count);
    }
  }

  void Close() { CloseSession(totals, session); }
};

// The scan's steps over the lines: outside a session only START TIME lines matter; inside one
// every line is tested, and a STOP TIME line, tested like the others first, closes it.
template <typename Areas>
struct SessionSteps {
  SessionScan<Areas> scan;
  bool in_session;
  bool opened = false;        // a session opened on these lines
  bool closed_first = false;  // the session open before them closed on them

  [[gnu::always_inline]] void Line(std::string_view line) {
    if (in_session) {
      scan.Line(line);
      if (KeyEquals(line, kStopTime)) [[unlikely]] {
        scan.Close();
        in_session = false;
        closed_first |= !opened;
      }
    } else if (KeyEquals(line, kStartTime)) {
      scan.Open(line);
      in_session = true;
      opened = true;
    }
  }
};

}  // namespace varnex::scan_lines

namespace varnex {

// The two ways of scanning the log from where it stands (after AtEnd gave false, for the
// chunks): in order on the calling thread, and in chunks on the plan's threads.
void ScanInOrder(TextFileReader& log, RunTotals& totals, SessionCounters& session, AreaTable& areas,
                 ScanSink& sink);
void ScanInChunks(const ScanPlan& plan, TextFileReader& log, RunTotals& totals, SessionCounters& session,
                  AreaTable& areas, ScanSink& sink);

}  // namespace varnex
