#pragma once
// The log scan as the analysis tests and the fuzz targets run it: over a table of five areas,
// from a file or from bytes in memory read in blocks of any size, in order or in chunks; the
// plain reading of the log it must equal; what two scans differ in; and random logs over what
// matters.

#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "figures/area_table.h"
#include "scan/log_scan.h"
#include "text/wrap_add.h"
#include "common/board_files.h"
#include "common/memory_bytes.h"
#include "common/recording_scan_sink.h"
#include "files/text_file.h"
#include "text/char_set.h"
#include "text/text.h"

namespace varnex::testing {

// Slot 1 FIDO, slot 2 NET (passthrough), slot 3 AREA, slot 4 MODEM, slot 5 XMODEM.
inline const std::vector<std::string>& SampleTags() {
  static const std::vector<std::string> tags = {"FIDO", std::string(1, PASSTHROUGH_MARK) + "NET", "AREA", "MODEM",
                                                "XMODEM"};
  return tags;
}

inline AreaTable SampleAreas() {
  AreaTable areas;
  areas.Clear();
  for (std::size_t i = 0; i < SampleTags().size(); ++i) areas.SetTag(static_cast<int>(i + 1), SampleTags()[i]);
  return areas;
}

struct ScanOutcome {
  RunTotals totals;
  std::vector<std::int32_t> areas;  // slots 1 to 100
  std::string console;              // the malformed counts as the console shows them
  int starts = 0;                   // how often the sink heard of the scan's start
  int blocks = 0;                   // and of a block read or a chunk done
  bool log_at_end = false;
  bool other_thread = false;        // a sink call came from another thread
};

// The counters a scan starts from: cleared, unless a test asks for others.
struct ScanStart {
  RunTotals totals;
};

// What two scans of the same log differ in (empty when nothing); the counts of blocks left
// out, since they depend on how the log was read.
inline std::string Differences(const ScanOutcome& a, const ScanOutcome& b) {
  std::ostringstream out;
  const auto check = [&out](const char* what, const auto& x, const auto& y) {
    if (!(x == y)) out << what << " ";
  };
  check("sessions", a.totals.sessions, b.totals.sessions);
  check("tossed", a.totals.tossed, b.totals.tossed);
  check("netmail", a.totals.netmail, b.totals.netmail);
  check("extracted", a.totals.extracted, b.totals.extracted);
  check("duplicates", a.totals.duplicates, b.totals.duplicates);
  check("first_date", a.totals.first_date.view(), b.totals.first_date.view());
  check("last_date", a.totals.last_date.view(), b.totals.last_date.view());
  check("areas", a.areas, b.areas);
  check("console", a.console, b.console);
  check("starts", a.starts, b.starts);
  check("log_at_end", a.log_at_end, b.log_at_end);
  check("other_thread", a.other_thread, b.other_thread);
  return out.str();
}

inline ScanOutcome ScanReader(TextFileReader& log, const ScanPlan* plan, const ScanStart& start) {
  RecordingScanSink sink;
  AreaTable areas = SampleAreas();
  ScanOutcome r;
  r.totals = start.totals;
  if (plan)
    ScanLogWith(*plan, kSorrelFormat, {}, log, r.totals, areas, sink);
  else
    ScanLogWith(PlanScanOf(log), kSorrelFormat, {}, log, r.totals, areas, sink);
  for (int i = 1; i <= AreaTable::kSlots; ++i) r.areas.push_back(areas.slot(i).tossed);
  r.console = sink.text;
  r.starts = sink.starts;
  r.blocks = sink.blocks;
  r.log_at_end = log.AtEnd();
  r.other_thread = sink.other_thread;
  return r;
}

// The log as a file, scanned by ScanLog as a run scans it.
inline ScanOutcome ScanFile(std::string_view log_bytes, const ScanStart& start = {}) {
  ScratchDir dir;
  TextFileReader log(dir.Write("SR.LOG", log_bytes), kSorrelFormat.line_ends);
  return ScanReader(log, nullptr, start);
}

// The log in memory, read in blocks of block_size, scanned with the plan.
inline ScanOutcome ScanBytes(std::string_view log_bytes, const ScanPlan& plan, std::size_t block_size,
                             const ScanStart& start = {}) {
  MemoryBytes bytes(log_bytes);
  TextFileReader log(bytes, "SR.LOG", block_size, kSorrelFormat.line_ends);
  return ScanReader(log, &plan, start);
}

inline ScanPlan InOrder(std::size_t block_size = TextFileReader::kBlockSize) {
  return ScanPlan{0, 0, block_size};
}
inline ScanPlan Chunked(unsigned threads, std::uint64_t chunk_bytes, std::size_t block_size = TextFileReader::kBlockSize) {
  return ScanPlan{threads, chunk_bytes, block_size};
}

// The scan as the plain reading of each line: ReadLine and AtEnd, WordAt, UpperCase and
// ParseLong, and the two tag tests slot by slot.
inline ScanOutcome PlainScan(std::string_view log_bytes, const ScanStart& start = {}) {
  // A session's counts, which join the totals when it closes.
  struct Counters {
    std::int32_t tossed = 0, extracted = 0, duplicates = 0;
  };
  MemoryBytes bytes(log_bytes);
  TextFileReader log(bytes, "SR.LOG", TextFileReader::kBlockSize, kSorrelFormat.line_ends);
  ScanOutcome m;
  m.totals = start.totals;
  m.starts = 1;
  m.areas.assign(AreaTable::kSlots, 0);
  const auto key = [](std::string_view line) { return UpperCase(line.substr(0, 10)); };
  const auto word = [](int n, std::string_view line) {
    return std::string(WordAt(static_cast<std::uint8_t>(n), line, BlankOnly()));
  };
  const auto count = [&](const std::string& text, std::int32_t& value) {
    if (ParseLong(text, value)) return true;
    m.console += "ERROR!" + text + "\r\n";
    return false;
  };
  do {
    std::string line(log.ReadLine());
    if (key(line) != "START TIME") continue;
    m.totals.sessions = WrapAdd(m.totals.sessions, 1);
    m.totals.last_date = word(4, line);
    if (m.totals.sessions == 1) m.totals.first_date = word(4, line);
    Counters session;
    bool stop = false;
    do {
      line = std::string(log.ReadLine());
      std::int32_t c = 0;
      if (UpperCase(word(3, line)) == "DUPLICATE" && count(word(2, line), c))
        session.duplicates = WrapAdd(session.duplicates, c);
      if (!line.empty() && line[0] == '#') {
        if (UpperCase(word(3, line)) == "NETMAIL") m.totals.netmail = WrapAdd(m.totals.netmail, 1);
        const std::string kind = UpperCase(word(5, line));
        if (kind == "EXTRACTED" && count(word(2, line), c)) session.extracted = WrapAdd(session.extracted, c);
        if (kind == "TOSSED" && count(word(2, line), c)) {
          session.tossed = WrapAdd(session.tossed, c);
          const std::string tag = word(8, line);
          for (std::size_t i = 0; i < SampleTags().size() && !tag.empty(); ++i) {
            const std::string_view slot = SampleTags()[i];
            if (slot == tag) m.areas[i] = WrapAdd(m.areas[i], c);
            if (slot.substr(1) == tag) m.areas[i] = WrapAdd(m.areas[i], c);
          }
        }
      }
      stop = key(line) == "STOP TIME ";
    } while (!log.AtEnd() && !stop);
    m.totals.tossed = WrapAdd(m.totals.tossed, session.tossed);
    m.totals.extracted = WrapAdd(m.totals.extracted, session.extracted);
    m.totals.duplicates = WrapAdd(m.totals.duplicates, session.duplicates);
  } while (!log.AtEnd());
  m.log_at_end = true;
  return m;
}

// The log with each of its CR LFs and CRs made an LF, as a copy with LF line ends has it.
inline std::string WithoutCr(std::string_view log) {
  std::string out;
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i] != '\r') {
      out += log[i];
    } else if (i + 1 >= log.size() || log[i + 1] != '\n') {
      out += '\n';
    }
  }
  return out;
}

// A random log over the words that matter, in all spellings, with runs of blanks, tabs, long
// lines and lines without LF; with hostile set, also lone LFs and CRs, code 26 anywhere, lines
// of 254 to 257 characters, START TIME inside sessions, "STOP TIME" without its blank, session
// keys whose words make malformed counts, and sessions left open at the end.
inline std::string RandomLog(std::mt19937& random, int lines, bool hostile) {
  static const std::vector<std::string> counts = {"5",         "12",       "0",  "-3",         "$1F", "1x",
                                                  "0007",      "123456789", "99999999", "1:", "2147483648", "a\tb"};
  static const std::vector<std::string> thirds = {"ECHO",     "NETMAIL",      "netmail",   "N\x82TMAIL",
                                                  "NETMAILS", "DUPLICATE",    "duplicat\x82", "DUPLICATES"};
  static const std::vector<std::string> kinds = {"TOSSED",    "tossed",    "TOSS\x82" "D", "TOSSE",
                                                 "EXTRACTED", "extracted", "MOVED",       "TOSSED\t"};
  static const std::vector<std::string> tags = {"FIDO", "NET",    "AREA",     "MODEM", "ODEM",
                                                "fido", "\x7FNET", "XMODEM", "FIDO_NET", ""};
  static const std::vector<std::string> others = {"Msg", "msgs", "into", "area", "START", "TIME", "10:00", "#", "x"};
  static const std::vector<std::string> keys = {
      "START TIME 10:00 03/12/1991", "start time 09:00 04/01/1992", "STOP TIME 10:05", "stop time ", "STOP TIME",
      "START TIMES x y z",           " START TIME 1 2 3",           "ST\x83RT TIME 1 03/02/1993",
      "START TIME DUPLICATE 1",      "STOP TIME DUPLICATE",         "STOP TIME\t",      "START TIME"};
  const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  std::string log;
  for (int n = 0; n < lines; ++n) {
    // The words of a duplicate line, a "#" line or any line, with a word left out or put in
    // now and then, so that the words that count move about.
    std::vector<std::string> words;
    const unsigned form = random() % 8;
    if (form == 0) {
      log += pick(keys);
    } else {
      if (form <= 3) words = {"#", pick(counts), pick(thirds), "msgs", pick(kinds), "into", "area", pick(tags)};
      else if (form == 4) words = {"Msg", pick(counts), pick(thirds), "in", "area", pick(tags)};
      else for (unsigned i = 0, k = 1 + random() % 9; i < k; ++i) words.push_back(pick(random() % 2 ? others : counts));
      if (random() % 5 == 0) words.erase(words.begin() + random() % words.size());
      if (random() % 5 == 0) words.insert(words.begin() + random() % (words.size() + 1), pick(others));
      std::string line(random() % 6 == 0 ? random() % 4 : 0, ' ');
      for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) line.append(1 + random() % (random() % 10 == 0 ? 70 : 2), ' ');
        line += words[i];
      }
      if (random() % 20 == 0) {  // past the cut: a long last word, or blanks
        line += ' ';
        line.append(200 + random() % 80, random() % 2 ? ' ' : 'x');
      }
      if (hostile && random() % 15 == 0 && line.size() < 254) line.resize(254 + random() % 4, 'y');
      log += line;
    }
    const unsigned end = random() % 20;
    if (hostile && end == 0) log += "\n";          // a lone LF: the line goes on
    else if (hostile && end == 1) log += "\r\r";  // an empty line
    else log += end < 4 ? "\r" : "\r\n";
  }
  if (hostile && random() % 4 == 0 && !log.empty()) log[random() % log.size()] = '\x1A';
  if (hostile && random() % 3 == 0) log += "START TIME 23:59 12/31/1999";  // open at the end
  return log;
}

}  // namespace varnex::testing
