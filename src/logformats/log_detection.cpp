#include "logformats/log_detection.h"

#include <algorithm>
#include <cstring>

#include "text/byte_mask.h"
#include "text/text.h"

namespace varnex {
namespace {

// The Sorrel scan's test: the first ten characters in capitals are "START TIME".
bool IsSorrelStart(std::string_view line) {
  return line.size() >= 10 && EqualsInCapitals(line.substr(0, 10), "START TIME");
}

constexpr char kCr = 13, kLf = 10, kCode26 = 26;

// The first CR, LF or NUL from p on, or end.
const char* FindLineEndOrNul(const char* p, const char* end) {
  for (; end - p >= 16; p += 16) {
    const std::uint64_t found = EqualMask16(p, kCr) | EqualMask16(p, kLf) | EqualMask16(p, '\0');
    if (found != 0) return p + LowestSetBit(found);
  }
  while (p < end && *p != kCr && *p != kLf && *p != '\0') ++p;
  return p;
}

}  // namespace

void LogFormatDetector::Feed(std::string_view bytes) {
  if (done_) return;
  const std::uint64_t room = kMaxDetectionBytes - read_;
  const bool last = bytes.size() >= room;
  if (last) bytes = bytes.substr(0, static_cast<std::size_t>(room));
  read_ += bytes.size();
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    const char* const stop = FindLineEndOrNul(p, end);
    if (stop != p) {
      if (held_cr_ && !CrNotBeforeLf()) return;
      Take(std::string_view(p, static_cast<std::size_t>(stop - p)));
      cr_ended_ = false;
    }
    if (stop == end) break;
    const char c = *stop;
    p = stop + 1;
    if (c == '\0') continue;  // left out, as if it were not there
    if (c == kCr) {
      if (held_cr_ && !CrNotBeforeLf()) return;
      if (ends_ == Ends::kCr) {
        cr_ended_ = true;
        Line();
        if (done_) return;
      } else {
        held_cr_ = true;  // the next byte tells whether it is the CR of a CR LF
      }
      continue;
    }
    // An LF.
    if (held_cr_) {  // a CR LF: LF line ends
      held_cr_ = false;
      ends_ = Ends::kLf;
    } else if (ends_ == Ends::kCr) {
      if (cr_ended_) {  // the LF of a CR LF
        cr_ended_ = false;
      } else {
        Take("\n");  // a character of the line
      }
      continue;
    } else {
      ends_ = Ends::kLf;
    }
    Line();
    if (done_) return;
  }
  if (last) Finish();
}

bool LogFormatDetector::CrNotBeforeLf() {
  held_cr_ = false;
  if (ends_ == Ends::kLf) {
    Take("\r");  // a character of the line
    return true;
  }
  // The log's first line end, a CR alone: CR line ends.
  ends_ = Ends::kCr;
  Line();
  return !done_;
}

void LogFormatDetector::Take(std::string_view piece) {
  line_bytes_ += piece.size();
  if (line_blank_) line_blank_ = piece.find_first_not_of(" \t") == std::string_view::npos;
  if (code_26_at_ == std::string::npos) {
    if (const void* mark = std::memchr(piece.data(), kCode26, piece.size()))
      code_26_at_ = std::min(line_.size() + static_cast<std::size_t>(static_cast<const char*>(mark) - piece.data()),
                             kMaxText);
  }
  line_.append(piece.substr(0, kMaxText - line_.size()));
}

void LogFormatDetector::Finish() {
  if (done_) return;
  if (held_cr_ && !CrNotBeforeLf()) return;
  if (line_bytes_ > 0) Line();
  if (!done_) Decide(true);
}

void LogFormatDetector::Line() {
  const std::string_view line = line_;
  if (!line_blank_) {
    weighed_ += line_bytes_ + 1;
    // No other processor's line begins with START TIME: wherever one stands, the log is
    // Sorrel's, whatever lines that look like another's stand before it; but not after a
    // code 26, where a Sorrel log has ended.
    if (!met_code_26_ && IsSorrelStart(line.substr(0, code_26_at_))) {
      // Every decision point from here on gives Sorrel: nothing more need be read.
      sorrel_start_ = true;
      if (!first_marked_) first_marked_ = LogFormat::kSorrel;
      Decide(true);
      return;
    }
    const std::span<const ProcessorFormat* const> formats = ProcessorFormats();
    if (!marked_) {
      for (const ProcessorFormat* format : formats) {
        if (format->strong_marker(line)) {
          marked_ = format->format;
          if (!first_marked_) first_marked_ = marked_;
          break;
        }
      }
    }
    if (!pattern_ && !marked_) {  // (a marker comes before the patterns)
      ++window_lines_;
      for (std::size_t i = 0; i < formats.size(); ++i) matches_[i] += formats[i]->line_pattern(line) ? 1 : 0;
      if (window_lines_ == kDetectionLines) {
        for (std::size_t i = 0; i < formats.size() && !pattern_; ++i)
          if (matches_[i] * 2 > window_lines_) pattern_ = formats[i]->format;
        matches_.fill(0);
        window_lines_ = 0;
        first_window_ = false;
      }
    }
  }
  if (code_26_at_ != std::string::npos) met_code_26_ = true;
  line_.clear();
  line_bytes_ = 0;
  line_blank_ = true;
  code_26_at_ = std::string::npos;
  if (weighed_ >= next_point_) {
    Decide(false);
    next_point_ *= 4;
    if (next_point_ > kMaxDetectionBytes / 4) next_point_ = ~std::uint64_t{0};  // then only at the end
  }
}

void LogFormatDetector::Decide(bool at_end) {
  if (sorrel_start_) {
    decided_ = LogFormat::kSorrel;
  } else if (marked_) {
    decided_ = marked_;
  } else if (pattern_) {
    decided_ = pattern_;
  } else if ((first_window_ || at_end) && window_lines_ > 0) {
    const std::span<const ProcessorFormat* const> formats = ProcessorFormats();
    for (std::size_t i = 0; i < formats.size() && !decided_; ++i)
      if (matches_[i] * 2 > window_lines_) decided_ = formats[i]->format;
  }
  if (decided_ || at_end) done_ = true;
}

std::optional<LogFormat> DecideLogFormat(std::string_view text) {
  LogFormatDetector detector;
  detector.Feed(text);
  detector.Finish();
  return detector.decided();
}

LogFormat DetectLogFormat(std::string_view text) { return DecideLogFormat(text).value_or(LogFormat::kSorrel); }

std::optional<LogFormat> StrongMarkerFormat(std::string_view head) {
  LogFormatDetector detector;
  detector.Feed(head.substr(0, std::min(head.size(), kDetectionBytes)));
  detector.Finish();
  return detector.first_marked();
}

}  // namespace varnex
