#pragma once
// A scan sink for tests: the malformed counts as the run's console would write them
// ("ERROR!" and the word, CR LF), and how often the scan started and finished a block.

#include <string>
#include <string_view>

#include "analysis/log_scanner.h"

namespace varnex::testing {

class RecordingScanSink : public ScanSink {
 public:
  void ScanStarts() override { ++starts; }
  void MalformedCount(std::string_view word) override {
    text += "ERROR!";
    text += word;
    text += "\r\n";
  }
  void BetweenBlocks() override { ++blocks; }

  std::string text;
  int starts = 0;
  int blocks = 0;
};

}  // namespace varnex::testing
