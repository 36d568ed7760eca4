#pragma once

#include <string_view>

namespace varnex {

// What the scan tells its caller besides the counts. The caller presents it (the run shows
// malformed counts on the console in the scan's colour); the scan itself shows nothing.
class ScanSink {
 public:
  virtual ~ScanSink() = default;
  // Once, after the log's first block is read and before its first line is scanned.
  virtual void ScanStarts() {}
  // A count that is no number, as the word stands in the line; it counts as nothing.
  virtual void MalformedCount(std::string_view word) = 0;
  // After each block of the log: where the caller may look for a pending Ctrl-Break.
  virtual void BetweenBlocks() {}
};

}  // namespace varnex
