#pragma once
// The log scan as the analysis tests run it: every case through every path the scan can take
// (the file read in order, bytes in memory read in blocks from one byte on, the chunked scan on
// one to many threads with chunks down to one byte), each held to the others.

#include <gtest/gtest.h>

#include <string_view>

#include "logformats/log_detection.h"
#include "plain_scan.h"

namespace varnex::testing {

// The log scanned the way a run does, after every other path has been held to it: blocks of
// 1, 2, 5 and 64 bytes, and chunks of 1 to 200 bytes on 1 to 16 threads.
inline ScanOutcome Scan(std::string_view log_bytes, const ScanStart& start = {}) {
  // Every Sorrel log of these tests is taken for one by the detection of the log's format.
  EXPECT_EQ(DetectLogFormat(log_bytes), LogFormat::kSorrel) << "log '" << log_bytes << "'";
  const ScanOutcome file = ScanFile(log_bytes, start);
  const ScanPlan plans[] = {InOrder(1),           InOrder(2),           InOrder(5),         InOrder(64),
                            InOrder(),            Chunked(1, 1, 3),     Chunked(3, 4, 1),   Chunked(2, 37),
                            Chunked(16, 200, 64), Chunked(4, 1 << 20)};
  for (const ScanPlan& plan : plans) {
    const std::string differences = Differences(file, ScanBytes(log_bytes, plan, plan.block_size, start));
    EXPECT_EQ(differences, "") << plan.threads << " threads, chunks of " << plan.chunk_bytes << ", blocks of "
                               << plan.block_size << " bytes, log '" << log_bytes << "'";
  }
  return file;
}

}  // namespace varnex::testing
