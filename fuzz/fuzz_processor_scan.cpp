// Arbitrary bytes as a processor's log: the format is found from them (the detection must
// not fail), then they are scanned as the log of the processor the first byte chooses, in
// order and in chunks (the next bytes choose the thread count, the chunk size and the readers'
// block size). Everything the scan gives must be the same, console lines in order.

#include <cstdint>
#include <string>
#include <string_view>

#include "logformats/log_detection.h"
#include "scan/processor_scan_fixture.h"
#include "fuzz_check.h"
#include "text/text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  varnex::InitCapitals();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varnex;
  using namespace varnex::testing;
  if (size < 4) return 0;
  const LogFormat format = kLogFormats[1 + data[0] % (kLogFormats.size() - 1)];
  const unsigned threads = 1 + data[1] % 16;
  const std::uint64_t chunk = 1 + data[2] % 64 * (data[2] >= 128 ? 37 : 1);
  const std::size_t block = 1 + data[3] % 8 * 37;
  const std::string_view log(reinterpret_cast<const char*>(data) + 4, size - 4);
  const LogFormat found = DetectLogFormat(log);
  fuzzing::Check(static_cast<std::size_t>(found) < kLogFormats.size(), "the detection names a format");
  const std::string in_order = Describe(ScanWith(ScanPlan{}, format, log, block));
  const std::string chunked = Describe(ScanWith(Plan(threads, chunk, block), format, log, block));
  fuzzing::Check(in_order == chunked, "the scan in chunks as the scan in order");
  return 0;
}
