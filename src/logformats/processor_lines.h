#pragma once
// What a processor's log gives, and the interface of the readers of each processor's lines.
//
// A reader sees the log's lines one by one (each ends at LF, CR LF or CR, at most 255
// characters, code 26 ends the log) and hands its figures to a ProcessorOutput. A figure line
// counts wherever it stands; sessions are counted from their markers alone. The same reader
// runs over the whole log in order and over parts of it on several threads: a part is scanned
// from its first line that Synchronizes (the lines before it are read again, in order, with the
// state the part before left), so a reader whose lines depend on earlier lines says which lines
// leave its state the same whatever it was.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "figures/run_figures.h"
#include "logformats/log_format.h"
#include "text/wrap_add.h"

namespace varnex {

// Where a reader's figures go.
class ProcessorOutput {
 public:
  virtual ~ProcessorOutput() = default;
  ProcessorTotals totals;
  // A session marker: sessions grows by one and the date (when the line gave one) joins the trail.
  void Session(const CalendarDay* date) {
    totals.sessions = WrapAdd(totals.sessions, 1);
    if (date != nullptr) totals.dates.Add(*date);
  }
  void AddTossed(std::int32_t n) { totals.tossed = WrapAdd(totals.tossed, n); }
  void AddNetmail(std::int32_t n) { totals.netmail = WrapAdd(totals.netmail, n); }
  void AddExtracted(std::int32_t n) { totals.extracted = WrapAdd(totals.extracted, n); }
  void AddDuplicates(std::int32_t n) { totals.duplicates = WrapAdd(totals.duplicates, n); }
  // Messages that went into the area of this tag, as the log spells it (cut to 30 characters
  // by the area counts, compared ignoring letter case).
  virtual void AddArea(std::string_view tag, std::int32_t count) = 0;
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
};

// One processor: how its log is recognised, and its reader.
struct ProcessorFormat {
  LogFormat format;
  // A whole line of the form only this processor writes (its run header, its start line).
  bool (*strong_marker)(std::string_view line);
  // The shape of this processor's ordinary lines (its time stamp).
  bool (*line_pattern)(std::string_view line);
  std::unique_ptr<ProcessorLines> (*make_reader)(const ProcessorSettings& settings);
};

// Each processor's file defines its format.
extern const ProcessorFormat kHptFormat;
extern const ProcessorFormat kCrashMailFormat;
extern const ProcessorFormat kSbbsEchoFormat;
extern const ProcessorFormat kMutilFormat;
extern const ProcessorFormat kSquishFormat;

// The format of a processor other than Sorrel.
const ProcessorFormat& FormatOf(LogFormat format);

}  // namespace varnex
