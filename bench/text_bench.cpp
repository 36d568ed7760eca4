// Text reader benchmark: writes a log of the asked size (1 GiB unless told otherwise) twice,
// once with CR LF line ends and once with LF ones, into a scratch directory, and times the
// reading of its lines through TextFileReader (ForEachLine, as the scan reads them, and the
// ReadLine loop) with each rule of line ends, beside `wc -l` on the same file. With --gzip it
// also compresses the LF log with `gzip` and times the reading of its lines through the gzip
// source (ForEachLine, LF, CR LF and CR line ends) beside `gzip -dc > /dev/null` of the same
// file, with the peak resident memory of that reading.
//
//   text_bench [--mib N] [--rounds N] [--dir DIR] [--keep] [--gzip]
//
// Every figure is the median of the rounds, after one untimed read that brings the files into
// the page cache. The line counts are checked against what was written.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "files/text_file.h"

namespace {

using namespace varnex;
using namespace varnex::bench;

// Lines of 20 to 99 characters of words, as a mail processor's log holds; the same lines in
// both files. Gives the number of lines.
std::uint64_t WriteLogs(const std::string& crlf_name, const std::string& lf_name, std::uint64_t target_bytes) {
  std::FILE* crlf = std::fopen(crlf_name.c_str(), "wb");
  std::FILE* lf = std::fopen(lf_name.c_str(), "wb");
  if (!crlf || !lf) std::exit(1);
  std::mt19937 random(16);
  std::string a, b;
  std::uint64_t bytes = 0, lines = 0;
  while (bytes < target_bytes) {
    a.clear();
    b.clear();
    while (a.size() < (1u << 20) && bytes + a.size() < target_bytes) {
      const std::size_t length = 20 + random() % 80;
      const std::size_t start = a.size();
      while (a.size() - start < length) {
        a.append(1 + random() % 9, static_cast<char>('a' + random() % 26));
        a += ' ';
      }
      a.resize(start + length);
      b.append(a, start, length);
      a += "\r\n";
      b += '\n';
      ++lines;
    }
    bytes += a.size();
    std::fwrite(a.data(), 1, a.size(), crlf);
    std::fwrite(b.data(), 1, b.size(), lf);
  }
  if (std::fclose(crlf) != 0 || std::fclose(lf) != 0) std::exit(1);
  return lines;
}

std::uint64_t ForEachLineCount(const std::string& name, LineEnds ends) {
  TextFileReader reader(name, ends);
  std::uint64_t lines = 0, length = 0;
  reader.ForEachLine([&](std::string_view line) {
    ++lines;
    length += line.size();
  });
  if (length == 0) std::exit(1);  // the lines are looked at, as the scan looks at them
  return lines;
}

std::uint64_t GzipForEachLineCount(const std::string& name) {
  TextFileReader reader(name, LineEnds::kAny, Gzip::kDecompress);
  if (!reader.decompressing()) std::exit(1);
  std::uint64_t lines = 0, length = 0;
  reader.ForEachLine([&](std::string_view line) {
    ++lines;
    length += line.size();
  });
  if (length == 0) std::exit(1);
  return lines;
}

// The process's peak resident memory in KiB since the last ResetPeak.
long PeakKib() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atol(line + 6);
  std::fclose(f);
  return kib;
}
void ResetPeak() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

std::uint64_t ReadLineCount(const std::string& name, LineEnds ends) {
  TextFileReader reader(name, ends);
  std::uint64_t lines = 0, length = 0;
  do {
    length += reader.ReadLine().size();
    ++lines;
  } while (!reader.AtEnd());
  if (length == 0) std::exit(1);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t mib = 1024;
  int rounds = 7;
  std::string dir_arg;
  bool keep = false, gzip = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--mib" && i + 1 < argc) mib = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--dir" && i + 1 < argc) dir_arg = argv[++i];
    else if (a == "--keep") keep = true;
    else if (a == "--gzip") gzip = true;
    else {
      std::fprintf(stderr, "usage: %s [--mib N] [--rounds N] [--dir DIR] [--keep] [--gzip]\n", argv[0]);
      return 2;
    }
  }
  const std::string dir = BenchDirectory(dir_arg, "varnex-text-bench");
  const std::string crlf = dir + "/crlf.log", lf = dir + "/lf.log";
  std::printf("writing %llu MiB of log to %s and %s\n", static_cast<unsigned long long>(mib), crlf.c_str(), lf.c_str());
  const std::uint64_t lines = WriteLogs(crlf, lf, mib << 20);
  const std::uint64_t bytes = std::filesystem::file_size(crlf);
  std::printf("log: %llu bytes (CR LF), %llu lines\n", static_cast<unsigned long long>(bytes),
              static_cast<unsigned long long>(lines));
  double t = 0;
  Timed("cat '" + crlf + "' '" + lf + "' > /dev/null", t);

  struct Row {
    const char* what;
    const std::string* file;
    LineEnds ends;
    bool for_each;
    std::vector<double> times;
  };
  Row rows[] = {
      {"CR, ForEachLine, CR LF file", &crlf, LineEnds::kCr, true, {}},
      {"CR, ReadLine, CR LF file", &crlf, LineEnds::kCr, false, {}},
      {"any, ForEachLine, CR LF file", &crlf, LineEnds::kAny, true, {}},
      {"any, ReadLine, CR LF file", &crlf, LineEnds::kAny, false, {}},
      {"any, ForEachLine, LF file", &lf, LineEnds::kAny, true, {}},
      {"any, ReadLine, LF file", &lf, LineEnds::kAny, false, {}},
  };
  std::vector<double> wc;
  std::string wc_out;
  bool counts_ok = true;
  for (int r = 0; r < rounds; ++r) {
    for (Row& row : rows) {
      const auto start = Clock::now();
      const std::uint64_t got = row.for_each ? ForEachLineCount(*row.file, row.ends) : ReadLineCount(*row.file, row.ends);
      row.times.push_back(Seconds(Clock::now() - start));
      counts_ok = counts_ok && got == lines;
    }
    wc_out = Timed("wc -l < '" + crlf + "'", t);
    wc.push_back(t);
  }
  const double wc_median = Median(wc), mb = static_cast<double>(bytes) / 1e6;
  std::printf("medians of %d rounds\n", rounds);
  for (const Row& row : rows) {
    const double m = Median(row.times);
    std::printf("%-30s %8.4f s %7.0f MB/s %6.2f x wc -l\n", row.what, m, mb / m, m / wc_median);
  }
  std::printf("%-30s %8.4f s %7.0f MB/s %6.2f x wc -l  %s\n", "wc -l, CR LF file", wc_median, mb / wc_median, 1.0,
              wc_out.c_str());
  counts_ok = counts_ok && wc_out == std::to_string(lines);

  if (gzip) {
    const std::string gz = lf + ".gz";
    std::printf("compressing the LF log with gzip -6 into %s\n", gz.c_str());
    if (std::system(("gzip -6 -c '" + lf + "' > '" + gz + "'").c_str()) != 0) return 1;
    std::printf("gzip log: %llu bytes\n", static_cast<unsigned long long>(std::filesystem::file_size(gz)));
    Timed("cat '" + gz + "' > /dev/null", t);
    std::vector<double> gunzip, ours;
    long peak_kib = 0;
    for (int r = 0; r < rounds; ++r) {
      Timed("gzip -dc '" + gz + "' > /dev/null", t);
      gunzip.push_back(t);
      ResetPeak();
      const long resident_before = PeakKib();
      const auto start = Clock::now();
      counts_ok = GzipForEachLineCount(gz) == lines && counts_ok;
      ours.push_back(Seconds(Clock::now() - start));
      peak_kib = std::max(peak_kib, PeakKib() - resident_before);
    }
    const double g = Median(gunzip), o = Median(ours);
    const double text_mb = static_cast<double>(std::filesystem::file_size(lf)) / 1e6;
    std::printf("%-30s %8.4f s %7.0f MB/s (of text)\n", "gzip -dc > /dev/null", g, text_mb / g);
    std::printf("%-30s %8.4f s %7.0f MB/s %6.2f x gzip -dc\n", "gzip log, ForEachLine", o, text_mb / o, o / g);
    std::printf("peak RSS of that reading:      %.1f MiB above what was resident before it\n",
                static_cast<double>(peak_kib) / 1024.0);
  }
  std::printf("line counts:                   %s\n", counts_ok ? "as written" : "DIFFERENT FROM WHAT WAS WRITTEN");
  if (!keep && dir_arg.empty()) std::filesystem::remove_all(dir);
  return counts_ok ? 0 : 1;
}
