#pragma once
// Which processor wrote a log, from its first bytes, never from its name.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "logformats/log_format.h"
#include "logformats/processor_lines.h"

namespace varnex {

// The bytes detection weighs before it first decides; while nothing decides it weighs on, and
// decides again at four and at sixteen times as many.
inline constexpr std::size_t kDetectionBytes = 64 * 1024;
// The most bytes of the log detection reads (blank lines and NULs too), so that its cost stays
// small whatever the log holds.
inline constexpr std::size_t kMaxDetectionBytes = 4 * 1024 * 1024;
// How many lines each count of the line patterns is made over.
inline constexpr std::size_t kDetectionLines = 50;

// The formats of the processors other than Sorrel, in the order detection tries them.
std::span<const ProcessorFormat* const> ProcessorFormats();

// The detection of a log's format, fed the log's bytes from its start in pieces of any size.
//
// Lines end as the log's first line end says: after an LF or a CR LF at LF (the CR of a CR LF
// left out), a CR alone then being a character of its line, so that a CR in a logged subject
// begins no line; after a CR alone at CR (an LF right after it skipped, an LF alone a
// character). They are taken by their first 255 characters. NULs are left out, and lines of
// nothing but blanks and tabs (or nothing at all) are skipped: neither counts towards the
// lines and bytes weighed. At each decision point (kDetectionBytes weighed, four
// and sixteen times as many, and the end of what is read: the log's end, or kMaxDetectionBytes
// read) the first of these that holds decides:
//  1. a Sorrel START TIME line (its first ten characters in capitals), which no other
//     processor writes, anywhere before the log's first code 26 (which ends a Sorrel log):
//     Sorrel, so that a line or two that look like another processor's never turn a Sorrel
//     log into one;
//  2. the first line that is a strong marker of a format: that format (a code 26 is text in
//     the other processors' logs, so their lines count after one too);
//  3. the weighed lines counted in windows of kDetectionLines from the start: the format whose
//     line pattern matches more than half of the lines of the first window where one does (a
//     window that is not full is counted over the lines it has when it is the first, or at
//     the end of what is read).
// Otherwise nothing is decided yet, and where the end of what is read has been reached the
// lines decide nothing (an empty log just after a rotation, blank lines, NULs, another
// program's lines only).
class LogFormatDetector {
 public:
  // The log's next bytes. Nothing more is taken once decided() or done().
  void Feed(std::string_view bytes);
  // The log ends here (also where the caller stops reading it): the last decision point.
  void Finish();
  // Whether detection has come to its end: a format decided, the log's end, or as much read
  // as it reads.
  bool done() const { return done_; }
  // The format the lines decided; none while they decide nothing.
  std::optional<LogFormat> decided() const { return decided_; }
  // The format of the first line read that is a strong marker, or a Sorrel START TIME line
  // before any code 26 (Sorrel); none while no line is one.
  std::optional<LogFormat> first_marked() const { return first_marked_; }

 private:
  void Take(std::string_view piece);  // bytes of the line being read, none of them a NUL
  // The CR held is followed by no LF: a character of the line, or the first line end (a CR
  // alone: CR line ends). False when that line decided.
  bool CrNotBeforeLf();
  void Line();
  void Decide(bool at_end);

  static constexpr std::size_t kFormats = kLogFormats.size();

  bool done_ = false;
  std::optional<LogFormat> decided_;
  std::uint64_t read_ = 0;       // bytes fed
  std::uint64_t weighed_ = 0;    // bytes of the lines weighed, with their line ends
  std::uint64_t next_point_ = kDetectionBytes;  // the next decision point, in bytes weighed
  std::string line_;             // the line being read, up to 255 characters, without NULs
  std::uint64_t line_bytes_ = 0;  // its bytes other than NULs, also those past the 255th
  bool line_blank_ = true;       // nothing but blanks and tabs so far
  std::size_t code_26_at_ = std::string::npos;  // where its first code 26 stands in line_
  enum class Ends : std::uint8_t { kUndecided, kLf, kCr };
  Ends ends_ = Ends::kUndecided;  // the log's line ends, as its first one says
  bool held_cr_ = false;         // a CR that ends a line only when an LF follows it
  bool cr_ended_ = false;        // with CR line ends: the last byte fed was a CR that ended a line
  bool met_code_26_ = false;     // a code 26 came before the line being read
  bool sorrel_start_ = false;    // a START TIME line before the first code 26
  std::optional<LogFormat> marked_;   // the format of the first strong marker
  std::optional<LogFormat> first_marked_;  // of the first marker or START TIME line
  std::optional<LogFormat> pattern_;  // the format of the first window with a majority
  std::array<std::size_t, kFormats> matches_{};  // the window's lines each pattern matches
  std::size_t window_lines_ = 0;  // the lines of the window being counted
  bool first_window_ = true;      // that window is the first
};

// The format the log's text decides, text being the whole log (or its start, as far as
// detection reads it); none when the lines decide nothing.
std::optional<LogFormat> DecideLogFormat(std::string_view text);

// The same, and Sorrel when the lines decide nothing.
LogFormat DetectLogFormat(std::string_view text);

// The format of the first line of head's first kDetectionBytes that is a strong marker (a
// Sorrel START TIME line before any code 26 among them), its lines taken as the detector takes
// them: the processor that plainly wrote the log; none when no line is one.
std::optional<LogFormat> StrongMarkerFormat(std::string_view head);

}  // namespace varnex
