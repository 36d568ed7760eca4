// Arbitrary bytes as the log, scanned in order and in chunks: the first bytes of the input
// choose the thread count (1 to 16), the chunk size (1 byte up) and the readers' block size,
// the rest is the log. Everything the scan gives must be the same, console lines in order.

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
  if (size < 3) return 0;
  const unsigned threads = 1 + data[0] % 16;
  const std::uint64_t chunk = 1 + data[1] % 64 * (data[1] >= 128 ? 37 : 1);
  const std::size_t block = 1 + data[2] % 8 * 37;
  const std::string_view log(reinterpret_cast<const char*>(data) + 3, size - 3);
  const ScanOutcome in_order = ScanBytes(log, InOrder(block), block);
  const ScanOutcome chunked = ScanBytes(log, Chunked(threads, chunk, block), block);
  varnex::fuzzing::Check(Differences(in_order, chunked).empty(), "the scan in chunks as the scan in order");
  return 0;
}
