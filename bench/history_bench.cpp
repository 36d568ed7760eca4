// History benchmark: sets up a board whose log has four rotated predecessors, the two older
// ones compressed with gzip: `hpt.log`, `hpt.log.1`, `hpt.log.2`, `hpt.log.3.gz`,
// `hpt.log.4.gz` (with --format sorrel, `SR.LOG` and its four). Each file holds the asked size of text (256 MiB unless told
// otherwise; the .gz files that much before compression), about 200 areas, the sessions dated
// on successive days, the same number each day, --days-per-file days to a file (7 unless told
// otherwise), the live log's last day today. Then it times whole VARNEX.EXE processes,
// standard input and output on /dev/null:
//   /B /R        the whole history, with its peak resident memory
//   /B           the live log alone
//   /B /R /L7    the history's last seven days
//   /B /J        the live log read as the history (without /R the history is the live log
//                alone), with the JSON file
//   /B /R /J     the whole history, with the JSON file
// beside the reference of reading the same text: `cat` of the plain files to /dev/null, then
// `gzip -dc` of each compressed one to /dev/null, one after the other. Then the JSON files of
// one untimed run each of `/B /J`, `/B /R /J` and `/B /R /L7 /J` are checked against what was
// written: the files read, the totals, and every day's sessions, messages and duplicates.
//
//   history_bench --exe PATH [--format hpt|sorrel] [--mib N] [--days-per-file N] [--rounds N]
//                 [--dir DIR] [--keep]
//
// Every figure is the median of the rounds, after one untimed read of every file and one
// untimed `/B /R` run that bring the files into the page cache.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench_support.h"
#include "hpt_runs.h"
#include "text/dates.h"

namespace {

using namespace varnex;
using namespace varnex::bench;

constexpr int kAreas = kHptAreas;
constexpr int kRotated = 4;  // hpt.log.1 .. hpt.log.4
constexpr int kPlainRotated = 2;  // hpt.log.1 and .2 plain, .3 and .4 compressed

struct DayTotals {
  std::int64_t sessions = 0, messages = 0, duplicates = 0;
};

// What was written: the text's bytes (before compression) and each day's figures.
struct Written {
  std::uint64_t bytes = 0;
  std::map<DayNumber, DayTotals> days;
};

// Appends one run of the processor dated day to block, and what it counts to totals.
using RunWriter = void (*)(std::string& block, DayNumber day, std::mt19937& random, DayTotals& totals);

std::string Clock24(std::mt19937& r, bool seconds) {
  char t[16];
  if (seconds)
    std::snprintf(t, sizeof t, "%02u:%02u:%02u", static_cast<unsigned>(r() % 24), static_cast<unsigned>(r() % 60),
                  static_cast<unsigned>(r() % 60));
  else
    std::snprintf(t, sizeof t, "%02u:%02u", static_cast<unsigned>(r() % 24), static_cast<unsigned>(r() % 60));
  return t;
}

void Calendar(DayNumber day, int& d, int& m, int& y) {
  std::int16_t dd = 0, mm = 0, yy = 0;
  if (!DayToCalendar(day, dd, mm, yy)) std::exit(1);
  d = dd;
  m = mm;
  y = yy;
}

std::string SorrelTag(int i) {
  static const char* const kStems[] = {"FIDO", "NET_DEV", "SYSOP", "C_ECHO", "MODEM", "HAM", "ASTRO", "BOOKS",
                                       "CHESS", "LINUX"};
  return std::string(kStems[i % 10]) + "_" + std::to_string(i);
}

// An hpt run: its header dated day, 20 to 59 packets, the toss statistics (one duplicate) and
// eight "echo area" lines of three messages.
void HptRun(std::string& b, DayNumber day, std::mt19937& r, DayTotals& totals) {
  static const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int d = 0, m = 0, y = 0;
  Calendar(day, d, m, y);
  char header[96];
  std::snprintf(header, sizeof header, "----------  %s %02d %s %04d, hpt/lnx 1.9 2024-03-02\n", kWeekdays[WeekdayOf(day)],
                d, kMonths[m - 1], y);
  const std::string t = Clock24(r, true);
  b += header;
  AppendHptRunBody(b, t, r);
  totals.sessions += 1;
  totals.messages += 24;
  totals.duplicates += 1;
}

// A Sorrel session from START TIME to STOP TIME dated day: duplicates, netmail, tossed and
// extracted "#" lines and chatter, CR LF line ends.
void SorrelRun(std::string& b, DayNumber day, std::mt19937& r, DayTotals& totals) {
  int d = 0, m = 0, y = 0;
  Calendar(day, d, m, y);
  char line[160];
  const auto put = [&](int length) { b.append(line, static_cast<std::size_t>(length)); };
  put(std::snprintf(line, sizeof line, "START TIME %s %02d/%02d/%04d\r\n", Clock24(r, false).c_str(), m, d, y));
  put(std::snprintf(line, sizeof line, "Unpacking %08X.PKT from 1:261/1000, %u bytes\r\n",
                    static_cast<unsigned>(r()), static_cast<unsigned>(r() % 90000)));
  put(std::snprintf(line, sizeof line, "Packet password ok, 2 bundles\r\n"));
  for (unsigned i = 0, n = r() % 3; i < n; ++i) {
    const int count = static_cast<int>(r() % 5) + 1;
    put(std::snprintf(line, sizeof line, "Msg %d DUPLICATE in area %s, dropped\r\n", count,
                      SorrelTag(static_cast<int>(r() % kAreas)).c_str()));
    totals.duplicates += count;
  }
  {
    const int count = static_cast<int>(r() % 4) + 1;
    put(std::snprintf(line, sizeof line, "# %3d NETMAIL msgs TOSSED into area NETMAIL\r\n", count));
    totals.messages += count;
  }
  for (unsigned i = 0, n = 4 + r() % 7; i < n; ++i) {
    const int count = static_cast<int>(r() % 40) + 1;
    put(std::snprintf(line, sizeof line, "# %3d ECHO msgs TOSSED into area %s\r\n", count,
                      SorrelTag(static_cast<int>(r() % kAreas)).c_str()));
    totals.messages += count;
    if (r() % 3 == 0)
      put(std::snprintf(line, sizeof line, "Area %s: %u msgs in base, highest %u\r\n",
                        SorrelTag(static_cast<int>(r() % kAreas)).c_str(), static_cast<unsigned>(r() % 5000),
                        static_cast<unsigned>(r() % 9000)));
  }
  put(std::snprintf(line, sizeof line, "Import done, %u msgs in %u.%u s\r\n", static_cast<unsigned>(r() % 400),
                    static_cast<unsigned>(r() % 20), static_cast<unsigned>(r() % 10)));
  put(std::snprintf(line, sizeof line, "Scanning message base for outbound mail\r\n"));
  for (unsigned i = 0, n = 1 + r() % 3; i < n; ++i)
    put(std::snprintf(line, sizeof line, "# %3u ECHO msgs EXTRACTED from area %s\r\n",
                      static_cast<unsigned>(r() % 9) + 1, SorrelTag(static_cast<int>(r() % kAreas)).c_str()));
  put(std::snprintf(line, sizeof line, "Packing outbound mail for 1:261/1000 and 1:261/1010\r\n"));
  put(std::snprintf(line, sizeof line, "STOP TIME %s %02d/%02d/%04d\r\n", Clock24(r, false).c_str(), m, d, y));
  put(std::snprintf(line, sizeof line, "Sorrel! idle, waiting for the next poll\r\n"));
  totals.sessions += 1;
}

// Writes runs to name until it holds target bytes, dated from first_day on, days days, the
// same share of the file to each day.
void WriteFile(const std::string& name, std::uint64_t target, DayNumber first_day, int days, unsigned seed,
               RunWriter run, Written& written) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) std::exit(1);
  std::mt19937 random(seed);
  std::uint64_t bytes = 0;
  std::string block;
  while (bytes < target) {
    block.clear();
    while (block.size() < (1u << 20) && bytes + block.size() < target) {
      const std::uint64_t at = bytes + block.size();
      const DayNumber day = first_day + static_cast<DayNumber>(std::min<std::uint64_t>(days - 1, at * days / target));
      run(block, day, random, written.days[day]);
    }
    if (std::fwrite(block.data(), 1, block.size(), f) != block.size()) std::exit(1);
    bytes += block.size();
  }
  if (std::fclose(f) != 0) std::exit(1);
  written.bytes += bytes;
}

void WriteHptAreas(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) std::exit(1);
  std::fputs("Benchmark board areas\n", f);
  for (int i = 0; i < kAreas; ++i) std::fprintf(f, "/srv/msgs/area%d %s 2:5020/1\n", i, HptTag(i).c_str());
  std::fclose(f);
}

void WriteSorrelAreas(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) std::exit(1);
  std::fputs("Benchmark board areas\r\n; echo areas\r\n", f);
  for (int i = 0; i < kAreas; ++i)
    std::fprintf(f, "%s %-14s area %d\r\n", i % 7 == 6 ? "P" : "C:\\MSGS\\AREA", SorrelTag(i).c_str(), i);
  std::fclose(f);
}

std::string DateText(DayNumber day) {
  int d = 0, m = 0, y = 0;
  Calendar(day, d, m, y);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, d);
  return text;
}

// The JSON file beside the display file, checked against what was written for the days from
// first to last: the files read, the totals and every day. Says what differs, or "as written".
std::string CheckJson(const std::string& name, const Written& written, DayNumber first, DayNumber last,
                      std::size_t files) {
  std::ifstream in(name);
  if (!in) return "no " + name;
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& failure) {
    return std::string("unreadable: ") + failure.what();
  }
  DayTotals all;
  for (const auto& [day, totals] : written.days) {
    if (day < first || day > last) continue;
    all.sessions += totals.sessions;
    all.messages += totals.messages;
    all.duplicates += totals.duplicates;
  }
  const nlohmann::json& totals = document["totals"];
  if (document["logs"].size() != files) return std::to_string(document["logs"].size()) + " files read";
  if (totals["sessions"] != all.sessions) return "sessions " + totals["sessions"].dump();
  if (totals["processed"] != all.messages) return "messages " + totals["processed"].dump();
  if (totals["duplicates"] != all.duplicates) return "duplicates " + totals["duplicates"].dump();
  const nlohmann::json& days = document["days"];
  if (days.size() != static_cast<std::size_t>(last - first + 1)) return std::to_string(days.size()) + " days";
  for (DayNumber day = first; day <= last; ++day) {
    const nlohmann::json& shown = days[static_cast<std::size_t>(day - first)];
    const auto found = written.days.find(day);
    const DayTotals expected = found != written.days.end() ? found->second : DayTotals{};
    if (shown["date"] != DateText(day) || shown["sessions"] != expected.sessions ||
        shown["messages"] != expected.messages || shown["duplicates"] != expected.duplicates)
      return "day " + shown.dump();
  }
  return "as written";
}

struct Row {
  std::vector<double> times;
  long peak_kib = 0;
  bool ok = true;
};

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t mib = 256;
  int rounds = 5, days_per_file = 7;
  std::string dir_arg, exe, format = "hpt";
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--mib" && i + 1 < argc) mib = std::max<std::uint64_t>(1, std::strtoull(argv[++i], nullptr, 10));
    else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--days-per-file" && i + 1 < argc) days_per_file = std::max(1, std::atoi(argv[++i]));
    else if (a == "--format" && i + 1 < argc) format = argv[++i];
    else if (a == "--dir" && i + 1 < argc) dir_arg = argv[++i];
    else if (a == "--exe" && i + 1 < argc) exe = argv[++i];
    else if (a == "--keep") keep = true;
    else {
      std::fprintf(stderr,
                   "usage: %s --exe PATH [--format hpt|sorrel] [--mib N] [--days-per-file N] [--rounds N] [--dir DIR] "
                   "[--keep]\n",
                   argv[0]);
      return 2;
    }
  }
  if (exe.empty() || (format != "hpt" && format != "sorrel")) {
    std::fprintf(stderr, "%s: --exe VARNEX.EXE is needed, and --format is hpt or sorrel\n", argv[0]);
    return 2;
  }
  const bool hpt = format == "hpt";
  const std::string dir = BenchDirectory(dir_arg, "varnex-hbench");
  const std::string log = hpt ? "hpt.log" : "SR.LOG", areas = hpt ? "areas.bbs" : "AREAS.BBS";
  (hpt ? WriteHptAreas : WriteSorrelAreas)(dir + "/" + areas);

  // The files, oldest first: hpt.log.4 is written over the first days_per_file days, the live
  // log over the last, which ends today.
  CaptureToday();
  std::int16_t year = 0, month = 0, mday = 0;
  TodayDate(year, month, mday);
  const DayNumber today = CalendarToDay(mday, month, year);
  const DayNumber first_day = today - (kRotated + 1) * days_per_file + 1;
  std::printf("writing %d files of %llu MiB of %s log to %s\n", kRotated + 1, static_cast<unsigned long long>(mib),
              format.c_str(), dir.c_str());
  std::fflush(stdout);
  Written written;
  std::uint64_t live_bytes = 0;
  std::vector<std::string> plain, packed;  // the names read, as the reference reads them
  for (int n = kRotated; n >= 0; --n) {
    const std::string name = dir + "/" + log + (n > 0 ? "." + std::to_string(n) : std::string());
    const std::uint64_t before = written.bytes;
    WriteFile(name, mib << 20, first_day + (kRotated - n) * days_per_file, days_per_file,
              static_cast<unsigned>(7 + n), hpt ? HptRun : SorrelRun, written);
    if (n == 0) live_bytes = written.bytes - before;
    if (n > kPlainRotated) {
      if (std::system(("gzip -f '" + name + "'").c_str()) != 0) return 1;
      packed.push_back(name + ".gz");
    } else {
      plain.push_back(name);
    }
  }
  DayTotals all;
  for (const auto& [day, totals] : written.days) {
    all.sessions += totals.sessions;
    all.messages += totals.messages;
  }
  std::printf("text: %llu bytes, %lld sessions, %lld messages, %d days (%s to %s)\n",
              static_cast<unsigned long long>(written.bytes), static_cast<long long>(all.sessions),
              static_cast<long long>(all.messages), (kRotated + 1) * days_per_file, DateText(first_day).c_str(),
              DateText(today).c_str());
  for (const std::string& name : packed)
    std::printf("%s: %llu bytes\n", std::filesystem::path(name).filename().c_str(),
                static_cast<unsigned long long>(std::filesystem::file_size(name)));

  // A board in the directory: the copy configured through the dialogue, fed on its input.
  const std::string setup = "cp '" + exe + "' '" + dir + "/VARNEX.EXE' && cd '" + dir + "' && printf '" + log +
                            "\\n" + areas + "\\nVARNEX.BBS\\nBENCH BBS\\n555-0100\\nVIEW\\n' | ./VARNEX.EXE /INIT >/dev/null";
  if (std::system(setup.c_str()) != 0) return 1;

  std::string cat_command = "cat";
  for (const std::string& name : plain) cat_command += " '" + name + "'";
  cat_command += " > /dev/null";
  double t = 0;
  Timed(cat_command, t);  // into the page cache
  for (const std::string& name : packed) Timed("cat '" + name + "' > /dev/null", t);
  long peak = 0;
  RunVarnex(dir, {"/B", "/R"}, t, peak);

  const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
      {"/B /R", {"/B", "/R"}},
      {"/B", {"/B"}},
      {"/B /R /L7", {"/B", "/R", "/L7"}},
      {"/B /J", {"/B", "/J"}},
      {"/B /R /J", {"/B", "/R", "/J"}}};
  std::vector<Row> rows(runs.size());
  std::vector<double> reference, cat_times;
  std::vector<std::vector<double>> gzip_times(packed.size());
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      long run_peak = 0;
      rows[i].ok = RunVarnex(dir, runs[i].second, t, run_peak) && rows[i].ok;
      rows[i].times.push_back(t);
      rows[i].peak_kib = std::max(rows[i].peak_kib, run_peak);
      if (i == 1) {  // the reference, between the live log's run and the period's
        double sum = 0;
        Timed(cat_command, t);
        cat_times.push_back(t);
        sum += t;
        for (std::size_t g = 0; g < packed.size(); ++g) {
          Timed("gzip -dc '" + packed[g] + "' > /dev/null", t);
          gzip_times[g].push_back(t);
          sum += t;
        }
        reference.push_back(sum);
      }
    }
  }

  // The checks, each from a run of its own with /J: the live log alone read as the history,
  // the whole history, and its last seven days.
  const std::string json = dir + "/VARNEX.JSON";
  const auto check = [&](const std::vector<std::string>& switches, DayNumber first, std::size_t files) {
    long check_peak = 0;
    if (!RunVarnex(dir, switches, t, check_peak)) return std::string("the run failed");
    return CheckJson(json, written, first, today, files);
  };
  const std::size_t all_files = static_cast<std::size_t>(kRotated + 1);
  const std::string live = check({"/B", "/J"}, first_day + kRotated * days_per_file, 1);
  const std::string whole = check({"/B", "/R", "/J"}, first_day, all_files);
  std::string period = check({"/B", "/R", "/L7", "/J"}, today - 6, all_files);
  TodayDate(year, month, mday);
  if (CalendarToDay(mday, month, year) != today) period += " (the date changed during the benchmark)";

  const double ref = Median(reference);
  const double mb_all = static_cast<double>(written.bytes) / 1e6, mb_live = static_cast<double>(live_bytes) / 1e6;
  std::printf("medians of %d rounds\n", rounds);
  std::printf("%-22s %9s %8s %9s %9s\n", "", "time (s)", "x ref", "MB/s", "peak MiB");
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const double m = Median(rows[i].times);
    const bool live_only = runs[i].second.size() == 1 || runs[i].second[1] == "/J";
    const double mb = live_only ? mb_live : mb_all;
    std::printf("%-22s %9.3f %8.2f %9.0f %9.1f%s\n", ("VARNEX.EXE " + runs[i].first).c_str(), m, m / ref, mb / m,
                static_cast<double>(rows[i].peak_kib) / 1024.0, rows[i].ok ? "" : "  (failed)");
  }
  std::printf("%-22s %9.3f %8.2f %9.0f\n", "reference", ref, 1.0, mb_all / ref);
  std::printf("  cat of %zu plain files %9.3f\n", plain.size(), Median(cat_times));
  for (std::size_t g = 0; g < packed.size(); ++g)
    std::printf("  gzip -dc %-12s %9.3f\n", std::filesystem::path(packed[g]).filename().c_str(),
                Median(gzip_times[g]));
  const double ratio = Median(rows[0].times) / ref;
  const double peak_mib = static_cast<double>(rows[0].peak_kib) / 1024.0;
  std::printf("/B /R beside the reference: %.2f x (target: 0.5 x or less): %s\n", ratio, ratio <= 0.5 ? "met" : "missed");
  std::printf("/B /R peak resident memory: %.1f MiB (limit: 32 MiB): %s\n", peak_mib, peak_mib <= 32 ? "met" : "missed");
  std::printf("JSON of /B /J (the live log): %s\nJSON of /B /R /J: %s\nJSON of /B /R /L7 /J: %s\n", live.c_str(),
              whole.c_str(), period.c_str());

  bool ok = live == "as written" && whole == "as written" && period == "as written";
  for (const Row& row : rows) ok = ok && row.ok;
  if (!keep && dir_arg.empty()) std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
