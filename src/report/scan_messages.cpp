/*
 * Turns the log scan's callbacks into console output.
 */
#include "report/scan_messages.h"

#include <string>

#include "screen/console.h"

namespace varnex {

void ConsoleScanSink::ScanStarts() {
  // The mask ignores the background; blinking light cyan, 0x8B, still differs from 0x0B.
  if ((console_.attribute() & 0x8F) != kScanColour) console_.SetForeground(kScanColour);
}

void ConsoleScanSink::MalformedCount(std::string_view word) {
  std::string report = "ERROR!";
  report.append(word);
  console_.WriteLine(report);
}

}  // namespace varnex
