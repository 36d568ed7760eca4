// Scan benchmark: writes a mail-processor log of the asked size (1 GiB unless told otherwise)
// and an areas file of 100 areas into a scratch directory, scans the log as a run does (in
// chunks on the cores available) and in order on one thread, and reports the times beside
// those of `wc -l` and `grep -c TOSSED` on the same file in the same rounds. With --exe it
// also sets up a board in the directory with a copy of that VARNEX.EXE and times whole
// `VARNEX.EXE /B` processes without a terminal (output to /dev/null), with their peak
// resident memory.
//
//   scan_bench [--mib N] [--rounds N] [--dir DIR] [--keep] [--exe PATH]
//
// Every figure is the median of the rounds, after one untimed read that brings the file into
// the page cache. The scan's totals are checked against what was written.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "arealists/area_lists.h"
#include "figures/area_table.h"
#include "scan/log_scan.h"
#include "text/wrap_add.h"
#include "files/text_file.h"

namespace {

using namespace varnex;
using namespace varnex::bench;

// The scan's messages dropped: the generated log has no malformed counts.
class NullSink : public ScanSink {
 public:
  void MalformedCount(std::string_view) override {}
};

struct Expected {
  std::uint64_t lines = 0, tossed_lines = 0, bytes = 0;
  std::int32_t sessions = 0, tossed = 0, netmail = 0, extracted = 0, duplicates = 0;
};

std::string AreaTag(int i) {
  static const char* const kStems[] = {"FIDO", "NET_DEV", "SYSOP", "C_ECHO", "MODEM", "HAM", "ASTRO", "BOOKS",
                                       "CHESS", "LINUX"};
  return std::string(kStems[i % 10]) + "_" + std::to_string(i);
}

void WriteAreas(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) std::exit(1);
  std::fputs("Benchmark board areas\r\n; echo areas\r\n", f);
  for (int i = 0; i < 100; ++i)
    std::fprintf(f, "%s %-14s area %d\r\n", i % 7 == 6 ? "P" : "C:\\MSGS\\AREA", AreaTag(i).c_str(), i);
  std::fclose(f);
}

// A log of sessions: each opens with START TIME and holds a few chatter lines, duplicate
// lines, netmail, tossed and extracted "#" lines, then STOP TIME; about a third of all lines
// are TOSSED lines. Written in blocks of 1 MiB so that the writer stays small.
Expected WriteLog(const std::string& name, std::uint64_t target_bytes) {
  Expected e;
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) std::exit(1);
  std::mt19937 engine(7);
  auto random = [&engine]() -> unsigned { return static_cast<unsigned>(engine()); };
  std::string block;
  block.reserve(1 << 20);
  char line[160];
  auto put = [&](int length) {
    block.append(line, static_cast<std::size_t>(length));
    ++e.lines;
    if (block.size() >= (1u << 20) - 256) {
      e.bytes += block.size();
      std::fwrite(block.data(), 1, block.size(), f);
      block.clear();
    }
  };
  std::uint32_t day = 0;
  while (e.bytes + block.size() < target_bytes) {
    const unsigned month = 1 + (day / 28) % 12, mday = 1 + day % 28, year = 1991 + (day / 336) % 8;
    ++day;
    put(std::snprintf(line, sizeof line, "START TIME %02u:%02u %02u/%02u/%04u\r\n", random() % 24, random() % 60,
                      month, mday, year));
    e.sessions = WrapAdd(e.sessions, 1);
    put(std::snprintf(line, sizeof line, "Unpacking %08X.PKT from 1:261/1000, %u bytes\r\n",
                      static_cast<unsigned>(random()), random() % 90000));
    put(std::snprintf(line, sizeof line, "Packet password ok, 2 bundles\r\n"));
    for (unsigned i = 0, n = random() % 3; i < n; ++i) {
      const int count = static_cast<int>(random() % 5) + 1;
      put(std::snprintf(line, sizeof line, "Msg %d DUPLICATE in area %s, dropped\r\n", count,
                        AreaTag(static_cast<int>(random() % 100)).c_str()));
      e.duplicates = WrapAdd(e.duplicates, count);
    }
    {
      const int count = static_cast<int>(random() % 4) + 1;
      put(std::snprintf(line, sizeof line, "# %3d NETMAIL msgs TOSSED into area NETMAIL\r\n", count));
      e.netmail = WrapAdd(e.netmail, 1);
      e.tossed = WrapAdd(e.tossed, count);
      ++e.tossed_lines;
    }
    for (unsigned i = 0, n = 4 + random() % 7; i < n; ++i) {
      const int count = static_cast<int>(random() % 40) + 1;
      put(std::snprintf(line, sizeof line, "# %3d ECHO msgs TOSSED into area %s\r\n", count,
                        AreaTag(static_cast<int>(random() % 100)).c_str()));
      e.tossed = WrapAdd(e.tossed, count);
      ++e.tossed_lines;
      if (random() % 3 == 0)
        put(std::snprintf(line, sizeof line, "Area %s: %u msgs in base, highest %u\r\n",
                          AreaTag(static_cast<int>(random() % 100)).c_str(), random() % 5000, random() % 9000));
    }
    put(std::snprintf(line, sizeof line, "Import done, %u msgs in %u.%u s\r\n", random() % 400, random() % 20,
                      random() % 10));
    put(std::snprintf(line, sizeof line, "Scanning message base for outbound mail\r\n"));
    for (unsigned i = 0, n = 1 + random() % 3; i < n; ++i) {
      const int count = static_cast<int>(random() % 9) + 1;
      put(std::snprintf(line, sizeof line, "# %3d ECHO msgs EXTRACTED from area %s\r\n", count,
                        AreaTag(static_cast<int>(random() % 100)).c_str()));
      e.extracted = WrapAdd(e.extracted, count);
    }
    put(std::snprintf(line, sizeof line, "Packing outbound mail for 1:261/1000 and 1:261/1010\r\n"));
    put(std::snprintf(line, sizeof line, "Sending 00FE03E8.MO%u, %u bytes\r\n", random() % 10, random() % 90000));
    put(std::snprintf(line, sizeof line, "STOP TIME %02u:%02u %02u/%02u/%04u\r\n", random() % 24, random() % 60,
                      month, mday, year));
    put(std::snprintf(line, sizeof line, "Sorrel! idle, waiting for the next poll\r\n"));
  }
  e.bytes += block.size();
  std::fwrite(block.data(), 1, block.size(), f);
  if (std::fclose(f) != 0) std::exit(1);
  return e;
}

struct ScanResult {
  RunTotals totals;
  AreaTable areas;
};

// The scan as a run makes it (in_order false: ScanLog's own plan) or in order on one thread.
ScanResult ScanOnce(const std::string& log_name, const std::string& areas_name, ScanSink& sink, bool in_order,
                    double& seconds) {
  ScanResult r;
  const auto start = Clock::now();
  r.areas.Clear();
  r.totals = RunTotals{};
  ReadSorrelAreasFile(areas_name, r.areas);
  TextFileReader log(log_name);
  if (in_order)
    ScanLogWith(ScanPlan{}, kSorrelFormat, {}, log, r.totals, r.areas, sink);
  else
    ScanLogWith(PlanScanOf(log), kSorrelFormat, {}, log, r.totals, r.areas, sink);
  seconds = Seconds(Clock::now() - start);
  return r;
}

// The line reading alone, the floor under the scan's time.
std::uint64_t ReadOnly(const std::string& log_name, double& seconds) {
  const auto start = Clock::now();
  TextFileReader log(log_name);
  std::uint64_t lines = 0;
  do {
    log.ReadLine();
    ++lines;
  } while (!log.AtEnd());
  seconds = Seconds(Clock::now() - start);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t mib = 1024;
  int rounds = 7;
  std::string dir_arg, exe_arg;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--mib" && i + 1 < argc) mib = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--dir" && i + 1 < argc) dir_arg = argv[++i];
    else if (a == "--keep") keep = true;
    else if (a == "--exe" && i + 1 < argc) exe_arg = argv[++i];
    else {
      std::fprintf(stderr, "usage: %s [--mib N] [--rounds N] [--dir DIR] [--keep] [--exe PATH]\n", argv[0]);
      return 2;
    }
  }

  const std::string dir = BenchDirectory(dir_arg, "varnex-bench");
  const std::string log_name = dir + "/SR.LOG", areas_name = dir + "/AREAS.BBS";

  std::printf("writing %llu MiB of log to %s\n", static_cast<unsigned long long>(mib), log_name.c_str());
  WriteAreas(areas_name);
  const Expected e = WriteLog(log_name, mib << 20);
  std::printf("log: %llu bytes, %llu lines, %llu TOSSED lines, %d sessions\n",
              static_cast<unsigned long long>(e.bytes), static_cast<unsigned long long>(e.lines),
              static_cast<unsigned long long>(e.tossed_lines), e.sessions);

  double t = 0;
  Timed("cat '" + log_name + "' > /dev/null", t);  // into the page cache
  NullSink sink;

  if (!exe_arg.empty()) {
    // A board in the directory: the copy configured through the dialogue, fed on its input.
    const std::string setup = "cp '" + exe_arg + "' '" + dir + "/VARNEX.EXE' && cd '" + dir +
                              "' && printf 'SR.LOG\\nAREAS.BBS\\nVARNEX.BBS\\nBENCH BBS\\n555-0100\\nVIEW\\n' | "
                              "./VARNEX.EXE /INIT >/dev/null";
    if (std::system(setup.c_str()) != 0) return 1;
  }

  std::vector<double> scan, in_order, read, wc, grep, batch;
  long batch_peak_kib = 0;
  std::string wc_out, grep_out;
  bool totals_ok = true, batch_ok = true;
  for (int r = 0; r < rounds; ++r) {
    for (const bool order : {false, true}) {
      const ScanResult result = ScanOnce(log_name, areas_name, sink, order, t);
      (order ? in_order : scan).push_back(t);
      totals_ok = totals_ok && result.totals.sessions == e.sessions && result.totals.tossed == e.tossed &&
                  result.totals.netmail == e.netmail && result.totals.extracted == e.extracted &&
                  result.totals.duplicates == e.duplicates;
    }
    ReadOnly(log_name, t);
    read.push_back(t);
    wc_out = Timed("wc -l < '" + log_name + "'", t);
    wc.push_back(t);
    grep_out = Timed("grep -c TOSSED '" + log_name + "'", t);
    grep.push_back(t);
    if (!exe_arg.empty()) {
      long peak = 0;
      batch_ok = RunBatch(dir, t, peak) && batch_ok;
      batch.push_back(t);
      batch_peak_kib = std::max(batch_peak_kib, peak);
    }
  }

  rusage self{};
  ::getrusage(RUSAGE_SELF, &self);
  const double mb = static_cast<double>(e.bytes) / 1e6;
  const double wc_median = Median(wc);
  const ScanPlan plan = PlanScan(e.bytes);
  const auto row = [&](const char* what, const std::vector<double>& times, const char* note) {
    const double m = Median(times);
    std::printf("%-17s %9.4f s %8.0f MB/s %7.2f x wc -l  %s\n", what, m, mb / m, m / wc_median, note);
  };
  std::printf("medians of %d rounds; ScanLog's plan: %u threads, chunks of %llu bytes\n", rounds, plan.threads,
              static_cast<unsigned long long>(plan.chunk_bytes));
  if (!batch.empty()) row("VARNEX.EXE /B", batch, "(the whole process, no terminal)");
  row("ScanLog", scan, "(areas file and scan, as a run)");
  row("scan in order", in_order, "(one thread)");
  row("lines only", read, "(TextFileReader::ReadLine alone)");
  row("wc -l", wc, wc_out.c_str());
  row("grep -c TOSSED", grep, grep_out.c_str());
  if (!batch.empty())
    std::printf("peak RSS:         %9.1f MiB (VARNEX.EXE /B)\n", static_cast<double>(batch_peak_kib) / 1024.0);
  std::printf("peak RSS:         %9.1f MiB (this process: log writer and scans)\n",
              static_cast<double>(self.ru_maxrss) / 1024.0);
  std::printf("totals:           %s\n", totals_ok ? "as written" : "DIFFERENT FROM WHAT WAS WRITTEN");
  if (!batch_ok) std::printf("VARNEX.EXE /B failed\n");
  const bool counts_ok = wc_out == std::to_string(e.lines) && grep_out == std::to_string(e.tossed_lines);
  if (!counts_ok) std::printf("line counts of wc/grep differ from what was written\n");

  if (!keep && dir_arg.empty()) std::filesystem::remove_all(dir);
  return totals_ok && counts_ok && batch_ok ? 0 : 1;
}
