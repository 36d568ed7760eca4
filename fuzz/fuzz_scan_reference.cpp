// Arbitrary bytes as the log, scanned as a run scans it and by the plain reading of every line
// (ReadLine and AtEnd, WordAt, UpperCase, ParseLong and the two tag tests): the totals, the
// session counters, every area's count and the console lines must be the same.

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/plain_scan.h"
#include "fuzz_check.h"
#include "text/text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  varnex::InitCapitals();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varnex::testing;
  const std::string_view log(reinterpret_cast<const char*>(data), size);
  const ScanOutcome scan = ScanBytes(log, InOrder(), varnex::TextFileReader::kBlockSize);
  const ScanOutcome plain = PlainScan(log);
  varnex::fuzzing::Check(Differences(scan, plain).empty(), "the scan as the plain reading");
  return 0;
}
