// Processor logs benchmark: for each mail processor other than Sorrel, writes a log of the
// asked size (1 GiB unless told otherwise) in that processor's own format, with an area list,
// sets up a board with a copy of VARNEX.EXE, and times whole `VARNEX.EXE /B` processes (the
// format found from the log's content) beside `wc -l` on the same file, with their peak
// resident memory. The hpt log is also compressed with gzip and the run timed on that, beside
// `gzip -dc > /dev/null`. The totals of the scan are checked against what was written.
//
//   processor_bench --exe PATH [--mib N] [--rounds N] [--dir DIR] [--keep] [--only NAME]
//
// Every figure is the median of the rounds, after one untimed read that brings the file into
// the page cache.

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
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "hpt_runs.h"
#include "arealists/area_lists.h"
#include "figures/area_table.h"
#include "logformats/log_detection.h"
#include "scan/log_file.h"
#include "logformats/log_format.h"
#include "scan/log_scan.h"

namespace {

using namespace varnex;
using namespace varnex::bench;

// Runs each entry of main's processor table through the same stages. The entry's run writer fills
// a log by way of WriteLog and, as it goes, adds the sessions and tossed messages it has written
// to an Expected. main then sets up a board around that log, scans the log once in this process,
// with NullSink dropping the scan's reports, and compares the totals with the Expected. Only then
// are the separate VARNEX.EXE processes timed, so one verdict serves every row of that processor.
// The area list and the writers take their names from AreaTag, which ties the tags in the logs to
// the list.
class NullSink : public ScanSink {
 public:
  void MalformedCount(std::string_view) override {}
};

std::string AreaTag(int i) { return HptTag(i); }
constexpr int kAreas = kHptAreas;

// What the run writers put into the log, for comparison with the scan's totals. A writer adds to
// sessions and tossed; bytes belongs to WriteLog, and is 64 bits wide because a log of 4096 MiB
// already passes 32 bits.
struct Expected {
  std::int32_t sessions = 0, tossed = 0;
  std::uint64_t bytes = 0;
};

// Writes runs until the file holds target bytes; run(block, e, random) appends one run.
using RunWriter = std::function<void(std::string&, Expected&, std::mt19937&)>;

// The fixed seed gives each log the same sequence of random numbers on every call. Runs are never
// cut: a block ends with the run that takes it to 1 MiB or more, and whole blocks are written
// until the target is reached. The file can therefore pass the target by up to a block, and
// e.bytes, not the target, is its size. A target of 0 gives an empty file.
Expected WriteLog(const std::string& name, std::uint64_t target, const RunWriter& run) {
  Expected e;
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) std::exit(1);
  std::mt19937 random(7);
  std::string block;
  while (e.bytes < target) {
    block.clear();
    while (block.size() < (1u << 20)) run(block, e, random);
    std::fwrite(block.data(), 1, block.size(), f);
    e.bytes += block.size();
  }
  std::fclose(f);
  return e;
}

std::string Time(std::mt19937& r) {
  char t[16];
  std::snprintf(t, sizeof t, "%02u:%02u:%02u", static_cast<unsigned>(r() % 24), static_cast<unsigned>(r() % 60),
                static_cast<unsigned>(r() % 60));
  return t;
}

// The opening line and its session are counted here, the rest of the run comes from
// AppendHptRunBody. The 24 has to agree with the tossed messages that body reports, or the check
// in main fails.
void HptRun(std::string& b, Expected& e, std::mt19937& r) {
  const std::string t = Time(r);
  b += "----------  Tue 22 Dec 2026, hpt/lnx 1.9 2024-03-02\n";
  e.sessions++;
  AppendHptRunBody(b, t, r);
  e.tossed += 24;
}

// The tossed figure is fixed by the text: 8 area lines of 3 messages make the 24 of the Total and
// Imported lines. Change one and the others, with e.tossed, must follow. The 20 to 59 packet lines
// add bulk and nothing to the expected totals.
void CrashMailRun(std::string& b, Expected& e, std::mt19937& r) {
  const std::string t = "22-Dec-26 " + Time(r) + " ";
  b += "- " + t + "CrashMail II 1.7 started successfully!\n";
  e.sessions++;
  b += "^ " + t + "Tossing files in spool/inbound...\n";
  const int pkts = 20 + static_cast<int>(r() % 40);
  for (int p = 0; p < pkts; ++p)
    b += "^ " + t + "Tossing 2a0f" + std::to_string(r() % 10000) + ".pkt (1K) from 2:5020/1.0 (22-Dec-26 05:49:39) / 4d\n";
  for (int a = 0; a < 8; ++a) b += "= " + t + "Area " + AreaTag(static_cast<int>(r() % kAreas)) + " -- 3 messages\n";
  b += "= " + t + "   Total ->     Read messages:     24     Written messages:     24\n";
  b += "= " + t + "Imported -> Imported messages:     24      Routed netmails:      0\n";
  b += "= " + t + "     Bad ->      Bad messages:      0   Duplicate messages:      1\n";
  e.tossed += 24;
  b += "= " + t + "3 messages exported\n- " + t + "CrashMail end\n";
}

// No opening line is written for this format; each call still counts as one session. The 8
// Imported lines of 3 messages add up to the 24 of the summary and closing lines, which repeat the
// same messages and so add to e.tossed only once.
void SbbsEchoRun(std::string& b, Expected& e, std::mt19937& r) {
  const std::string t = "2026-12-22 " + Time(r) + " ";
  const int pkts = 20 + static_cast<int>(r() % 40);
  for (int p = 0; p < pkts; ++p)
    b += t + "Importing 6b2a" + std::to_string(r() % 10000) + ".pkt (type 2+, 1.2KB) from 2:5020/1 to 2:5020/2\n";
  for (int a = 0; a < 8; ++a)
    b += t + "Imported:     3 msgs                      " + AreaTag(static_cast<int>(r() % kAreas)) + " <- " +
         AreaTag(static_cast<int>(r() % kAreas)) + "\n";
  b += t + "Duplicate:    1 detected in FIDO.TEST.0\n";
  b += t + "Imported:    24 msgs total in 0.5 sec (2880.0/min 48.0/sec)\n";
  b += t + "SBBSecho (PID 1234) exiting with error level 0, Packets(3 imported, 0 sent), EchoMail(24 imported, 0 exported)\n";
  e.tossed += 24;
  e.sessions++;
}

// Here the tossed count varies from run to run: each message has its own Added line, and the
// Results line repeats their number. A draw of 35 gives 35 Added lines, "Total 35", and 35 more in
// e.tossed.
void MutilRun(std::string& b, Expected& e, std::mt19937& r) {
  const std::string t = "+ May 10 " + Time(r) + "  ";
  b += "-----------------  MUTIL v1.12 A48 2023/01/15 Sat, May 10 2025 (loglevel 2)\n";
  b += t + "Startup using mutil.ini\n" + t + "Process: Importing EchoMail\n";
  e.sessions++;
  const int msgs = 20 + static_cast<int>(r() % 40);
  for (int m = 0; m < msgs; ++m)
    b += t + "      Added Msg #" + std::to_string(r() % 100000) + " to " + AreaTag(static_cast<int>(r() % kAreas)) + "\n";
  b += t + "Results: Total " + std::to_string(msgs) + " echo 0 net 1 dupe\n";
  e.tossed += msgs;
  b += t + "Shutdown Normal (0)\n\n";
}

void SquishRun(std::string& b, Expected& e, std::mt19937& r) {
  const std::string t = " 22 Dec " + Time(r) + " SQSH ";
  b += "\n+" + t + "Begin, Squish v1.11 (mem=300K - main=0)\n";
  e.sessions++;
  b += "#" + t + "Tossing msgs from inbound\n";
  const int pkts = 20 + static_cast<int>(r() % 40);
  for (int p = 0; p < pkts; ++p) {
    b += "*" + t + "6b2a" + std::to_string(r() % 10000) + ".pkt, 12/22/26, 05:49:39, by hpt 1.09\n";
    b += "-" + t + "Orig=2:5020/1, Dest=2:5020/2, Type=2+\n";
  }
  for (int a = 0; a < 8; ++a) b += ":" + t + "  " + AreaTag(static_cast<int>(r() % kAreas)) + " (Toss=0003)\n";
  b += "+" + t + "End.  Toss=24 (24/s), sent=0 (0/s), mem=300K\n";
  e.tossed += 24;
}

struct Processor {
  LogFormat format;
  const char* log;
  RunWriter run;
};

// Lists every tag that AreaTag gives for 0 to kAreas - 1, the same range the run writers draw from
// with r() % kAreas.
void WriteAreasBbs(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) std::exit(1);
  std::fputs("; Benchmark board areas\n", f);
  for (int i = 0; i < kAreas; ++i) std::fprintf(f, "/srv/msgs/area%d %s 2:5020/1\n", i, AreaTag(i).c_str());
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t mib = 1024;
  int rounds = 5;
  std::string dir_arg, exe, only;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that takes a value matches only when another argument follows, so a trailing --mib
    // ends in the usage message.
    if (a == "--mib" && i + 1 < argc) mib = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--dir" && i + 1 < argc) dir_arg = argv[++i];
    else if (a == "--exe" && i + 1 < argc) exe = argv[++i];
    else if (a == "--only" && i + 1 < argc) only = argv[++i];
    else if (a == "--keep") keep = true;
    else {
      std::fprintf(stderr, "usage: %s --exe PATH [--mib N] [--rounds N] [--dir DIR] [--keep] [--only NAME]\n", argv[0]);
      return 2;
    }
  }
  if (exe.empty()) {
    std::fprintf(stderr, "%s: --exe VARNEX.EXE is needed\n", argv[0]);
    return 2;
  }
  const std::string base = BenchDirectory(dir_arg, "varnex-pbench");
  const Processor processors[] = {{LogFormat::kHpt, "hpt.log", HptRun},
                                  {LogFormat::kCrashMail, "cm.log", CrashMailRun},
                                  {LogFormat::kSbbsEcho, "sbbsecho.log", SbbsEchoRun},
                                  {LogFormat::kMutil, "mutil.log", MutilRun},
                                  {LogFormat::kSquish, "squish.log", SquishRun}};
  bool all_ok = true;
  std::printf("%-9s %10s %10s %8s %9s %9s  %s\n", "processor", "/B (s)", "wc -l (s)", "x wc -l", "peak MiB", "MB/s",
              "totals");
  for (const Processor& p : processors) {
    if (!only.empty() && only != SettingName(p.format)) continue;
    const std::string dir = base + "/" + std::string(SettingName(p.format));
    std::filesystem::create_directories(dir);
    const std::string log = dir + "/" + p.log;
    WriteAreasBbs(dir + "/areas.bbs");
    const Expected e = WriteLog(log, mib << 20, p.run);
    // The answers go to the /INIT dialogue on its standard input, one a line, so their order must
    // stay that of its questions. The doubled backslashes leave the line breaks for the shell's
    // printf to make.
    const std::string setup = "cp '" + exe + "' '" + dir + "/VARNEX.EXE' && cd '" + dir + "' && printf '" + p.log +
                              "\\nareas.bbs\\nVARNEX.BBS\\nBENCH BBS\\n555-0100\\nVIEW\\n' | ./VARNEX.EXE /INIT >/dev/null";
    if (std::system(setup.c_str()) != 0) return 1;

    // The totals, and the format found, checked once in this process.
    RunFigures figures;
    // Sorrel stands for "not recognised": no entry in the table has that format, so a failed
    // detection cannot pass the check below.
    const LogFormat found = DecideLogFileFormat(log).value_or(LogFormat::kSorrel);
    // The list is read by the rules of the format found, as the scan is, and before it, since the
    // scan needs the areas and settings that come from it.
    const AreasFile areas = ReadAreas(dir + "/areas.bbs", FormatOf(found), figures.areas);
    NullSink sink;
    std::unique_ptr<TextFileReader> reader = OpenLogFile(log, FormatOf(found).line_ends);
    ScanLog(FormatOf(found), areas.settings, *reader, figures, sink);
    const RunTotals& totals = figures.totals;
    const bool ok = found == p.format && totals.sessions == e.sessions && totals.tossed == e.tossed;
    all_ok = all_ok && ok;

    // Prints one row. The verdict and e.bytes are captured from the plain log, so the gzip row
    // repeats the verdict of the scan above and gives its speed in MB of uncompressed text.
    const auto measure = [&](const std::string& what, const std::string& log_name, const std::string& floor_command) {
      double t = 0;
      Timed("cat '" + log_name + "' > /dev/null", t);
      std::vector<double> batch, floor;
      long peak = 0;
      bool batch_ok = true;
      for (int r = 0; r < rounds; ++r) {
        long run_peak = 0;
        // RunBatch stands first so that it still runs after a failed round; the other way round,
        // && would skip it and an old time would be recorded.
        batch_ok = RunBatch(dir, t, run_peak) && batch_ok;
        batch.push_back(t);
        // The peak is the largest of the rounds, not their median.
        peak = std::max(peak, run_peak);
        Timed(floor_command, t);
        floor.push_back(t);
      }
      all_ok = all_ok && batch_ok;
      const double b = Median(batch), w = Median(floor);
      // Memory is turned from KiB into MiB, while speed counts millions of bytes: 1,073,741,824
      // bytes in 2 s print as 537 MB/s.
      std::printf("%-9s %10.3f %10.3f %8.2f %9.1f %9.0f  %s%s\n", what.c_str(), b, w, b / w,
                  static_cast<double>(peak) / 1024.0, static_cast<double>(e.bytes) / 1e6 / b,
                  ok ? "as written" : "DIFFERENT", batch_ok ? "" : " (VARNEX.EXE /B failed)");
      std::fflush(stdout);
    };
    measure(std::string(SettingName(p.format)), log, "wc -l < '" + log + "'");
    if (p.format == LogFormat::kHpt) {
      // The same log compressed, under the configured name: found by its first bytes.
      const std::string packed = log + ".gz";
      // gzip writes to a second name because redirecting onto its own input would empty the log
      // before it was read. The mv then puts the result under the name the board is configured
      // with.
      if (std::system(("gzip -c '" + log + "' > '" + packed + "' && mv '" + packed + "' '" + log + "'").c_str()) != 0)
        return 1;
      std::printf("(gzip: the next row's second column is gzip -dc > /dev/null)\n");
      measure("hpt.gz", log, "gzip -dc < '" + log + "' > /dev/null");
    }
    // Removed before the next processor's log is written, so that without --keep the logs do not
    // pile up on the disk.
    if (!keep) std::filesystem::remove_all(dir);
  }
  // A directory given with --dir is the caller's and stays; only the processor directories made
  // inside it are removed.
  if (!keep && dir_arg.empty()) std::filesystem::remove_all(base);
  return all_ok ? 0 : 1;
}
