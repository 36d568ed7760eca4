#pragma once
// A scan sink for tests: the malformed counts as the run's console would write them
// ("ERROR!" and the word, CR LF), how often the scan started and finished a block, and whether
// every call came from the thread that made the sink.

#include <string>
#include <string_view>
#include <thread>

#include "logformats/scan_sink.h"

namespace varnex::testing {

class RecordingScanSink : public ScanSink {
 public:
  void ScanStarts() override {
    Called();
    ++starts;
  }
  void MalformedCount(std::string_view word) override {
    Called();
    text += "ERROR!";
    text += word;
    text += "\r\n";
  }
  void BetweenBlocks() override {
    Called();
    ++blocks;
  }

  std::string text;
  int starts = 0;
  int blocks = 0;
  bool other_thread = false;  // a call came from another thread than the maker's

 private:
  void Called() { other_thread |= std::this_thread::get_id() != maker_; }
  std::thread::id maker_ = std::this_thread::get_id();
};

}  // namespace varnex::testing
