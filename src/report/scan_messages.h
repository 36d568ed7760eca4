#pragma once
// What the log scan shows on the console: its colour, light cyan, and an "ERROR!" line with
// the word for each malformed count, in the order the scan meets them.

#include <cstdint>
#include <string_view>

#include "logformats/scan_sink.h"
#include "screen/colours.h"

namespace varnex {

class Console;

inline constexpr std::uint8_t kScanColour = kLightCyan;

class ConsoleScanSink : public ScanSink {
 public:
  explicit ConsoleScanSink(Console& console) : console_(console) {}
  // SetForeground(kScanColour), left out when it would not change the attribute.
  void ScanStarts() override;
  void MalformedCount(std::string_view word) override;

 protected:
  Console& console() { return console_; }

 private:
  Console& console_;
};

}  // namespace varnex
