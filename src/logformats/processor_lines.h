#pragma once
// What a processor's log gives, and the interface of the readers of each processor's lines.
//
// A reader sees the log's lines one by one (ending as the format's rule says, at most 255
// characters; a code 26 ends only Sorrel's log) and hands its figures to a ProcessorOutput. A
// figure line counts wherever it stands; sessions are counted from their markers alone. The same reader
// runs over the whole log in order and over parts of it on several threads: a part is scanned
// from its first line that Synchronizes (the lines before it are read again, in order, with the
// state the part before left), so a reader whose lines depend on earlier lines says which lines
// leave its state the same whatever it was.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "figures/area_counts.h"
#include "figures/run_figures.h"
#include "files/text_file.h"
#include "logformats/log_format.h"
#include "text/wrap_add.h"

namespace varnex {

// A date word as Sorrel logs it, mm/dd/yyyy; none for any other word.
std::optional<CalendarDay> LoggedDate(std::string_view word);

// Where a reader's figures go.
class ProcessorOutput {
 public:
  virtual ~ProcessorOutput() = default;
  LogFigures totals;
  // The area counts AddArea adds to; none: AreaAdded hears of them.
  AreaCounts* area_counts = nullptr;
  // Whether the sessions' dates are kept in order (the calendar of the run's history).
  bool keeps_calendar = false;
  // A session marker: sessions grows by one and the date (when the line gave one, of a year
  // that may date a session) joins the trail.
  void Session(const CalendarDay* date) {
    totals.sessions = WrapAdd(totals.sessions, 1);
    if (date != nullptr && !MayDateASession(*date)) date = nullptr;
    if (date != nullptr) totals.dates.Add(*date);
    if (keeps_calendar) [[unlikely]] totals.calendar.Add(date);
    SessionMarked();
  }
  // A session marker whose date is the word as the log wrote it (mm/dd/yyyy).
  void LoggedSession(std::string_view date_word) {
    totals.LoggedSession(date_word);
    if (keeps_calendar) [[unlikely]] {
      const std::optional<CalendarDay> date = LoggedDate(date_word);
      totals.calendar.Add(date ? &*date : nullptr);
    }
    SessionMarked();
  }
  void AddTossed(std::int32_t n) { totals.tossed = WrapAdd(totals.tossed, n); }
  void AddNetmail(std::int32_t n) { totals.netmail = WrapAdd(totals.netmail, n); }
  void AddExtracted(std::int32_t n) { totals.extracted = WrapAdd(totals.extracted, n); }
  void AddDuplicates(std::int32_t n) { totals.duplicates = WrapAdd(totals.duplicates, n); }
  // Messages that went into the area of this tag, as the log spells it (cut to 30 characters
  // by the area counts, compared ignoring letter case): into the area counts the output names,
  // without a call through the output (a log may name an area on every line), else to
  // AreaAdded.
  void AddArea(std::string_view tag, std::int32_t count) {
    if (area_counts != nullptr) [[likely]]
      area_counts->Add(tag, count);
    else
      AreaAdded(tag, count);
  }
  virtual void AreaAdded(std::string_view /*tag*/, std::int32_t /*count*/) {}
  // After a session marker's figures: where an output that places figures in time hears of it.
  virtual void SessionMarked() {}
  // Duplicates of the area of this tag, where the log names them per area (they count in
  // AddDuplicates too); the run's history shows them.
  virtual void AddAreaDuplicates(std::string_view /*tag*/, std::int32_t /*count*/) {}
  // A count that is no number, as the word stands in the line: the "ERROR!" line. The figure
  // line that holds it adds nothing.
  virtual void MalformedCount(std::string_view word) = 0;
};

// What the area list tells the readers.
struct ProcessorSettings {
  // The netmail areas' tags (CrashMail's prefs NETMAIL, squish.cfg's NetArea); "NETMAIL" when
  // the list names none.
  std::vector<std::string> netmail_tags{"NETMAIL"};
  bool IsNetmailTag(std::string_view tag) const;  // letter case ignored
};

class ProcessorLines {
 public:
  virtual ~ProcessorLines() = default;
  // One line, without its line end.
  virtual void Line(std::string_view line, ProcessorOutput& out) = 0;
  // True when the state after this line does not depend on the state before it (the line's
  // own figures may). A reader without state across lines says true for every line.
  virtual bool Synchronizes(std::string_view line) const = 0;
  // A reader of the same settings in the state of a log's start.
  virtual std::unique_ptr<ProcessorLines> Fresh() const = 0;
  // A reader of the same settings in this reader's state.
  virtual std::unique_ptr<ProcessorLines> Clone() const = 0;

  // Every line of lines from where it stands to its end, in order, as Line reads them (a
  // format may read them in a loop of its own). between_blocks() after each block.
  virtual void ReadAll(TextFileReader& lines, ProcessorOutput& out, const std::function<void()>& between_blocks);
  // A chunk of the log scanned apart: the lines up to and including the first that
  // Synchronizes are its lead; from there on a reader of this one's settings, in the state that
  // line leaves, reads the rest into out. Gives that reader as it stands after the last line,
  // or none when no line synchronizes; lead_end is where the line after the lead begins, `from`
  // being where the chunk's first line lies in the log. The lead is read by each of leads (in
  // the states LeadStates gives) into its own output; with no leads the scan reads the lead
  // again, in order, once it knows the state before it.
  struct LeadReader {
    std::unique_ptr<ProcessorLines> reader;
    ProcessorOutput* out;
  };
  virtual std::unique_ptr<ProcessorLines> ReadChunk(TextFileReader& lines, std::uint64_t from, ProcessorOutput& out,
                                                    std::span<LeadReader> leads, std::uint64_t& lead_end,
                                                    const std::function<void()>& between_blocks) const;
  // The states a chunk's lead may be read from, for a reader of few states (Sorrel's: a
  // session open or not), so that a chunk's lead is read on the chunk's thread from each of
  // them and the fold takes the reading of the state its own reader stands in. None (the
  // default): the fold reads every lead again itself.
  virtual std::vector<std::unique_ptr<ProcessorLines>> LeadStates() const { return {}; }
  // Whether this reader stands in the same state as other, a reader of the same format.
  virtual bool SameState(const ProcessorLines& /*other*/) const { return false; }
};

// One processor: how its log is recognised, its reader, and what else differs from format to
// format.
struct ProcessorFormat {
  LogFormat format;
  std::string_view name;         // as the report writes it in Sorrel's place (ProcessorName)
  // The board's message base as the report writes it in Kestrel!'s place: a phrase that reads
  // after "into" and "from" (FiguresSource::message_base).
  std::string_view message_base;
  std::string_view setting;      // as VARNEX_LOG_FORMAT names it (SettingName)
  // The log's line ends: a rule that each file decides from its bytes (the others' logs: as
  // its first line end, so that a CR in a logged text begins no line where LFs end them;
  // Sorrel's: CR, or LF in a copy without a CR).
  LineEnds line_ends;
  // Whether a code 26 ends the log (Sorrel's, a DOS program's) or is a character like any
  // other (the logs of the others, which hold subjects, names and origin lines that others
  // wrote: such a byte there must not hide the figures after it).
  bool ends_at_code_26;
  AreaMatching area_matching;    // how the log's tags find the areas
  DateResolution dates;          // how its session dates become the report's
  bool reads_processor_lists;    // the areas file may be the processor's own list (else AREAS.BBS)
  // A whole line of the form only this processor writes (its run header, its start line).
  bool (*strong_marker)(std::string_view line);
  // The shape of this processor's ordinary lines (its time stamp).
  bool (*line_pattern)(std::string_view line);
  std::unique_ptr<ProcessorLines> (*make_reader)(const ProcessorSettings& settings);
  // Whether a session marker closes the run of figure lines before it (SBBSecho's exit line)
  // rather than opening the run after it; the run's figures belong to the marker's session.
  bool markers_close_runs;
  bool names_area_duplicates;  // the log names duplicates per area (AddAreaDuplicates)
};

// Each processor's file defines its format.
extern const ProcessorFormat kSorrelFormat;
extern const ProcessorFormat kHptFormat;
extern const ProcessorFormat kCrashMailFormat;
extern const ProcessorFormat kSbbsEchoFormat;
extern const ProcessorFormat kMutilFormat;
extern const ProcessorFormat kSquishFormat;

// The format's entry.
const ProcessorFormat& FormatOf(LogFormat format);

}  // namespace varnex
