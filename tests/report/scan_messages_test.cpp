/*
 * Runs whole log scans through a ConsoleScanSink on a scripted console, then checks the colour
 * left on the console and how a malformed line is reported.
 */
#include "report/scan_messages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "figures/area_table.h"
#include "scan/log_scan.h"
#include "common/scratch_dir.h"
#include "common/scripted_backend.h"
#include "files/text_file.h"
#include "screen/console.h"

namespace varnex {
namespace {

using testing::ScratchDir;

// The second line's count, "1x", is not a number, so the scan reports that text.
const char kMalformedLog[] = "START TIME 10:00 03/01/1991\r\n# 1x a b TOSSED\r\n";

// The scan of log_bytes, presented on a console that starts in bright white on blue.
void ScanOnConsole(Console& console, const std::string& log_bytes) {
  ScratchDir dir;
  const std::string name = dir.Write("SR.LOG", log_bytes);
  RunTotals totals;
  AreaTable areas;
  areas.Clear();
  TextFileReader log(name);
  ConsoleScanSink sink(console);
  ScanLogWith(PlanScanOf(log), kSorrelFormat, {}, log, totals, areas, sink);
}

TEST(ConsoleScanSink, ForegroundBecomesLightCyanKeepingTheBackground) {
  // The empty log shows that the colour changes even when no error is printed.
  for (const std::string& log : {std::string(), std::string(kMalformedLog)}) {
    Console console(std::make_unique<ScriptedBackend>());
    console.set_attribute(0x1F);
    ScanOnConsole(console, log);
    // Only the low four bits change: 0x1F becomes 0x1B, and the background 1 stays.
    EXPECT_EQ(console.attribute(), 0x1B) << log;
  }
}

TEST(ConsoleScanSink, ErrorLinesAppearInLightCyan) {
  auto backend = std::make_unique<ScriptedBackend>();
  // Taken before the move, since backend is null afterwards; valid while console lives.
  ScriptedBackend& script = *backend;
  Console console(std::move(backend));
  console.set_attribute(0x1F);
  console.ClearScreen();
  ScanOnConsole(console, kMalformedLog);
  EXPECT_EQ(console.screen().RowText(1, 1, 8), "ERROR!1x");
  EXPECT_EQ(console.screen().at(1, 1).attr, 0x1B);
  EXPECT_EQ(console.screen().at(8, 1).attr, 0x1B);
  EXPECT_EQ(script.text(), "ERROR!1x\r\n");
}

}  // namespace
}  // namespace varnex
