// The board's history end to end: a log read with /R together with its rotated predecessors
// gives exactly what the same lines give as one plain log. For every processor's log, every
// way of naming the predecessors (L.N, stem.N.ext, L-yyyymmdd, L-yyyy-mm-dd, stem-yyyymmdd.ext,
// each with .gz after it or not), gzip data and plain text mixed, modification times in no
// order and the log cut inside runs, the built program runs twice: in a board that holds the
// rotated set, and in one that holds the set's files joined under the live log's name alone.
// The display file, standard output, exit code and the JSON figures must be the same; a file
// a set leaves out (a pipe, a file compressed otherwise, another processor's log) is named and
// changes nothing else; a live log just rotated, still empty, reads as the log it follows.

#include <fcntl.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board_fixture.h"
#include "chronological_logs.h"
#include "logformats/log_format.h"

namespace varnex::testing {
namespace {

namespace fs = std::filesystem;
using std::chrono::days;

// One gzip member of text, as gzip and logrotate write it.
std::string Gzip(std::string_view text, int level) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  std::string packed(deflateBound(&z, static_cast<uLong>(text.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  const int result = deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return packed;
}

// The processor as the summary, the JSON file and the notes name it.
std::string ShownName(LogFormat format) {
  switch (format) {
    case LogFormat::kSorrel: return "Sorrel";
    case LogFormat::kHpt: return "hpt";
    case LogFormat::kCrashMail: return "CrashMail";
    case LogFormat::kSbbsEcho: return "SBBSecho";
    case LogFormat::kMutil: return "MUTIL";
    case LogFormat::kSquish: return "Squish";
  }
  return "";
}

// The live log's name, stem and extension: a board's Sorrel log as DOS named it, the others as
// their processors do on Linux.
struct LogName {
  std::string stem, ext;
  std::string whole() const { return stem + "." + ext; }
};
LogName LiveNameOf(LogFormat format) {
  switch (format) {
    case LogFormat::kSorrel: return {"SR", "LOG"};
    case LogFormat::kHpt: return {"hpt", "log"};
    case LogFormat::kCrashMail: return {"crashmail", "log"};
    case LogFormat::kSbbsEcho: return {"sbbsecho", "log"};
    case LogFormat::kMutil: return {"mutil", "log"};
    case LogFormat::kSquish: return {"squish", "log"};
  }
  return {};
}

enum class Naming { kNumbered, kStemNumbered, kDated, kDashedDate, kStemDated };
constexpr Naming kNamings[] = {Naming::kNumbered, Naming::kStemNumbered, Naming::kDated, Naming::kDashedDate,
                               Naming::kStemDated};

const char* NamingText(Naming naming) {
  switch (naming) {
    case Naming::kNumbered: return "log.N";
    case Naming::kStemNumbered: return "stem.N.ext";
    case Naming::kDated: return "log-yyyymmdd";
    case Naming::kDashedDate: return "log-yyyy-mm-dd";
    case Naming::kStemDated: return "stem-yyyymmdd.ext";
  }
  return "";
}

bool Numbered(Naming naming) { return naming == Naming::kNumbered || naming == Naming::kStemNumbered; }

// What a dateformat may add after the eight digits of the date: nothing, the hour
// (-%Y%m%d%H), or "-" and the seconds since 1970 (-%Y%m%d-%s).
enum class DateTail { kNone, kHour, kSerial };

std::string DateWord(std::int64_t day, bool dashed, DateTail tail) {
  const std::chrono::year_month_day date{Day(days(day))};
  std::string text = dashed ? Printf("%04d-%02u-%02u", static_cast<int>(date.year()),
                                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()))
                            : Printf("%04d%02u%02u", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                                     static_cast<unsigned>(date.day()));
  if (tail == DateTail::kHour) text += "06";
  if (tail == DateTail::kSerial) text += "-" + std::to_string(day * 86400 + 6 * 3600);
  return text;
}

// A predecessor's name: key is its number, or its date as days since 1970.
std::string PredecessorName(Naming naming, const LogName& live, std::int64_t key, DateTail tail,
                            const std::string& suffix) {
  switch (naming) {
    case Naming::kNumbered: return live.whole() + "." + std::to_string(key) + suffix;
    case Naming::kStemNumbered: return live.stem + "." + std::to_string(key) + "." + live.ext + suffix;
    case Naming::kDated: return live.whole() + "-" + DateWord(key, false, tail) + suffix;
    case Naming::kDashedDate: return live.whole() + "-" + DateWord(key, true, DateTail::kNone) + suffix;
    case Naming::kStemDated: return live.stem + "-" + DateWord(key, false, tail) + "." + live.ext + suffix;
  }
  return "";
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return text;
}
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return text;
}

// Where two texts first differ, with some of each around it; empty when they are the same.
std::string FirstDifference(const std::string& got, const std::string& want) {
  if (got == want) return "";
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  const std::size_t from = at < 80 ? 0 : at - 80;
  return "first difference at byte " + std::to_string(at) + " of " + std::to_string(got.size()) + " (want " +
         std::to_string(want.size()) + ")\n--- got:\n" + got.substr(from, 240) + "\n--- want:\n" +
         want.substr(from, 240);
}

// The rotated run's standard output is the joined run's with one more stretch: a line break and
// the notes that name the files left out, wrapped at the scan window's width. That stretch,
// with its line breaks taken out, must hold every note and nothing else.
::testing::AssertionResult SameOutputBesideNotes(const std::string& rotated, const std::string& joined,
                                                 const std::vector<std::string>& notes) {
  if (notes.empty()) {
    if (rotated == joined) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << FirstDifference(rotated, joined);
  }
  std::size_t prefix = 0;
  while (prefix < rotated.size() && prefix < joined.size() && rotated[prefix] == joined[prefix]) ++prefix;
  std::size_t suffix = 0;
  while (suffix < rotated.size() - prefix && suffix < joined.size() - prefix &&
         rotated[rotated.size() - 1 - suffix] == joined[joined.size() - 1 - suffix])
    ++suffix;
  if (prefix + suffix != joined.size())
    return ::testing::AssertionFailure() << "more than the notes differs: " << FirstDifference(rotated, joined);
  std::string inserted = rotated.substr(prefix, rotated.size() - prefix - suffix);
  std::erase(inserted, '\n');
  std::size_t length = 0;
  for (const std::string& note : notes) {
    length += note.size();
    if (inserted.find(note) == std::string::npos)
      return ::testing::AssertionFailure() << "no note \"" << note << "\" in \"" << inserted << "\"";
  }
  if (inserted.size() != length)
    return ::testing::AssertionFailure() << "the notes' stretch holds more than the notes: \"" << inserted << "\"";
  return ::testing::AssertionSuccess();
}

void SetModificationTime(const std::string& path, std::int64_t seconds) {
  const struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
    throw std::runtime_error("cannot set the time of " + path);
}

struct SetCase {
  LogFormat format = LogFormat::kSorrel;
  Naming naming = Naming::kNumbered;
  int round = 0;
  bool quiet_file = false;  // a file wholly inside a long run: no session starts in it
  bool fifo = false;        // a pipe named like a predecessor
  bool xz = false;          // a predecessor compressed with xz
  bool foreign = false;     // a predecessor that is another processor's log
  bool empty_live = false;  // the live log just rotated: empty, the whole log in its predecessors
  // The names given to the predecessors in another order than their content's, where every
  // predecessor tells a date and no two tell the same day: the content decides the order.
  bool names_disagree = false;
};

// Every format with every naming, twice: once with a file kept inside a long run, once with
// the files a set leaves out or an empty live log (each of those for every format).
std::vector<SetCase> Cases() {
  std::vector<SetCase> cases;
  for (const LogFormat format : kLogFormats) {
    for (const Naming naming : kNamings) {
      for (int round = 0; round < 2; ++round) {
        SetCase c;
        c.format = format;
        c.naming = naming;
        c.round = round;
        c.quiet_file = round == 0 || naming == Naming::kStemDated;
        if (round == 1) {
          c.fifo = naming == Naming::kNumbered || naming == Naming::kDashedDate;
          c.xz = naming == Naming::kNumbered || naming == Naming::kDashedDate;
          c.foreign = naming == Naming::kDated || naming == Naming::kDashedDate;
          c.empty_live = naming == Naming::kStemNumbered || naming == Naming::kStemDated;
          c.names_disagree = naming == Naming::kNumbered || naming == Naming::kDated;
        }
        cases.push_back(c);
      }
    }
  }
  return cases;
}

std::string Describe(const SetCase& c) {
  std::string text = ShownName(c.format) + ", " + NamingText(c.naming) + ", round " + std::to_string(c.round);
  if (c.quiet_file) text += ", a file inside a run";
  if (c.fifo) text += ", a pipe";
  if (c.xz) text += ", an .xz file";
  if (c.foreign) text += ", another processor's log";
  if (c.empty_live) text += ", the live log empty";
  if (c.names_disagree) text += ", names in another order";
  return text;
}

// What the cases did on the whole, to show that they did what they are for.
struct Tally {
  std::size_t files_read = 0;  // by the rotated boards
  int names_disagreed = 0;     // sets whose names were put in another order
};

// One case: the set built, both boards run, everything compared.
void CheckSet(const SetCase& c, std::uint32_t seed, Day today, Tally& tally) {
  std::mt19937 random(seed);
  const auto pick = [&random](int from, int to) { return from + static_cast<int>(random() % (to - from + 1)); };

  // The log: a hundred runs from a day in the autumn of 2025 (into 2026); for the logs whose
  // lines tell no year (Squish's, MUTIL's stamps) ending a few days before today, as a log in
  // use does, so that every date of no year lies in the year that ends today.
  std::vector<MailRun> runs =
      PlanRuns(random, Day(std::chrono::year(2025) / std::chrono::October / 1) + days(pick(0, 60)), 100);
  if (c.format == LogFormat::kSquish || c.format == LogFormat::kMutil) {
    const days shift = (today - days(pick(2, 6))) - runs.back().day;
    for (MailRun& run : runs) run.day += shift;
  }
  const ChronologicalLog log = WriteLog(c.format, runs, pick(0, 3) == 0 ? "\r\n" : "\n");
  const std::size_t n = log.lines.size();

  // The cuts, where lines begin: 2 to 6 parts; the newest part begins with a line of text and
  // holds 20 lines at least, which tell its format (an empty live log: the newest predecessor's).
  int parts = pick(2, 6);
  if (c.quiet_file) parts = std::max(parts, 3);
  if (c.empty_live) parts = std::min(parts, 5);
  const bool empty_newest = c.empty_live && parts <= 4 && pick(0, 1) == 1;
  std::set<std::size_t> cuts;
  for (int attempt = 0;; ++attempt) {
    ASSERT_LT(attempt, 1000) << "no cuts found";
    cuts.clear();
    if (c.quiet_file) {
      // Around the figure lines of a long run, between its marker and the next run's (with
      // SBBSecho, whose exit line closes a run, before that line): the file between the two
      // cuts holds the run's figures and no session start.
      std::vector<std::size_t> long_runs;
      for (std::size_t r = 0; r + 1 < runs.size(); ++r)
        if (runs[r].long_run) long_runs.push_back(r);
      const RunSpan& span = log.runs[long_runs[random() % long_runs.size()]];
      const bool closes = c.format == LogFormat::kSbbsEcho;
      const std::size_t low = closes ? span.begin : span.marker + 1, high = closes ? span.marker : span.end;
      cuts.insert(static_cast<std::size_t>(pick(static_cast<int>(low), static_cast<int>(span.first_figure))));
      cuts.insert(static_cast<std::size_t>(pick(static_cast<int>(span.last_figure) + 1, static_cast<int>(high))));
    }
    while (cuts.size() < static_cast<std::size_t>(parts - 1))
      cuts.insert(static_cast<std::size_t>(pick(1, static_cast<int>(n) - 1)));
    const std::size_t last = *cuts.rbegin();
    if (!log.lines[last].empty() && n - last >= 20) break;
  }
  std::vector<std::size_t> bounds{0};
  bounds.insert(bounds.end(), cuts.begin(), cuts.end());
  bounds.push_back(n);

  // The files, oldest first: every part but the newest a predecessor, the newest the live log
  // (with an empty live log every part a predecessor, and perhaps an empty one newest of all).
  struct Part {
    std::string text;
    std::int64_t last_day = -1;  // of the run of its last line: the rotation's date comes after it
  };
  std::vector<Part> all;
  std::vector<std::int64_t> first_days;  // of each part's first session marker; -1: none
  for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
    all.push_back(
        {log.Text(bounds[i], bounds[i + 1]), runs[log.RunOfLine(bounds[i + 1] - 1)].day.time_since_epoch().count()});
    first_days.push_back(-1);
    for (std::size_t r = 0; r < runs.size(); ++r)
      if (log.runs[r].marker >= bounds[i] && log.runs[r].marker < bounds[i + 1]) {
        first_days.back() = runs[r].day.time_since_epoch().count();
        break;
      }
  }
  std::vector<Part> predecessors(all.begin(), all.end() - (c.empty_live ? 0 : 1));
  if (empty_newest) predecessors.push_back({"", -1});
  const std::string live_text = c.empty_live ? std::string() : all.back().text;

  // The predecessors' names, newest first by their keys: numbers that grow (in steps of 1, or
  // of 1 to 4), or dates after each file's last day that fall.
  const LogName live = LiveNameOf(c.format);
  const std::size_t count = predecessors.size();
  std::vector<std::int64_t> keys(count);
  const DateTail tail = c.naming == Naming::kDated || c.naming == Naming::kStemDated ? static_cast<DateTail>(pick(0, 2))
                                                                                     : DateTail::kNone;
  if (Numbered(c.naming)) {
    const bool gaps = pick(0, 1) == 1;
    std::int64_t key = c.naming == Naming::kStemNumbered ? pick(0, 1) : 1;
    for (std::size_t i = count; i-- > 0;) {
      keys[i] = key;
      key += gaps ? pick(1, 4) : 1;
    }
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      std::int64_t key = predecessors[i].last_day >= 0 ? predecessors[i].last_day + 1 : keys[i - 1] + 1;
      if (i > 0 && key <= keys[i - 1]) key = keys[i - 1] + 1;
      keys[i] = key;
    }
  }
  // Names in another order than the content, where the content alone can tell the order.
  if (c.names_disagree && !empty_newest) {
    const std::set<std::int64_t> distinct(first_days.begin(), first_days.begin() + static_cast<std::ptrdiff_t>(count));
    const bool all_dated = std::find(first_days.begin(), first_days.begin() + static_cast<std::ptrdiff_t>(count), -1) ==
                           first_days.begin() + static_cast<std::ptrdiff_t>(count);
    if (count >= 2 && all_dated && distinct.size() == count) {
      const std::vector<std::int64_t> by_content = keys;
      while (keys == by_content) std::shuffle(keys.begin(), keys.end(), random);
      ++tally.names_disagreed;
    }
  }
  // Compression: none, all, all but the newest (logrotate's delaycompress), or any; the
  // content, not the name, tells gzip data, so now and then the two disagree.
  const int policy = pick(0, 3);
  const bool sorrel = c.format == LogFormat::kSorrel;

  Board rotated, joined;
  const std::string dir = fs::canonical(rotated.dir()).string();
  for (const Board* board : {&rotated, &joined}) board->Write("AREAS.BBS", AreasFileFor(c.format));
  std::vector<std::string> read_order;  // the paths the JSON file lists, oldest first
  std::vector<std::string> written;
  for (std::size_t i = 0; i < count; ++i) {
    const bool newest = i + 1 == count;
    const bool gz_name = policy == 1 || (policy == 2 && !newest) || (policy == 3 && pick(0, 1) == 1);
    const bool gz_data = pick(0, 9) == 0 ? !gz_name : gz_name;
    std::string name = PredecessorName(c.naming, live, keys[i], tail, gz_name ? ".gz" : "");
    if (sorrel) name = pick(0, 1) == 1 ? Upper(name) : Lower(name);  // DOS cared for no case
    rotated.Write(name, gz_data ? Gzip(predecessors[i].text, pick(1, 9)) : predecessors[i].text);
    read_order.push_back(dir + "/" + name);
    written.push_back(name);
  }
  const bool live_gzip = !c.empty_live && pick(0, 7) == 0;
  rotated.Write(live.whole(), live_gzip ? Gzip(live_text, 6) : live_text);
  read_order.push_back(dir + "/" + live.whole());
  written.push_back(live.whole());
  joined.Write(live.whole(), log.Text());

  // The files left out, each under a name of the set's form that no predecessor has.
  std::set<std::int64_t> used(keys.begin(), keys.end());
  const auto unused_key = [&] {
    for (;;) {
      const std::int64_t key = Numbered(c.naming)
                                   ? pick(0, static_cast<int>(*used.rbegin()) + 4)
                                   : *used.begin() - 5 + pick(0, static_cast<int>(*used.rbegin() - *used.begin()) + 10);
      if (used.insert(key).second) return key;
    }
  };
  std::vector<std::string> notes;
  if (c.fifo) {
    const std::string name = PredecessorName(c.naming, live, unused_key(), tail, "");
    ASSERT_EQ(::mkfifo(rotated.path(name).c_str(), 0600), 0);
    notes.push_back(dir + "/" + name + ": a pipe, a device or a socket, not a file");
  }
  if (c.xz) {
    const std::string name = PredecessorName(c.naming, live, unused_key(), tail, ".xz");
    rotated.Write(name, std::string("\xfd"
                                    "7zXZ\0\0",
                                    6) +
                            live_text.substr(0, 100));
    written.push_back(name);
    notes.push_back(dir + "/" + name + ": compressed otherwise than with gzip, not read");
  }
  if (c.foreign) {
    const LogFormat other = kLogFormats[(static_cast<std::size_t>(c.format) + 1 + random() % 5) % kLogFormats.size()];
    const std::string name = PredecessorName(c.naming, live, unused_key(), tail, "");
    std::vector<MailRun> other_runs = PlanRuns(random, runs.front().day, 3);
    for (MailRun& run : other_runs) run.packets.resize(std::min<std::size_t>(run.packets.size(), 3));
    rotated.Write(name, WriteLog(other, other_runs, "\n").Text());
    written.push_back(name);
    notes.push_back(dir + "/" + name + ": a log of " + ShownName(other) + ", not of " + ShownName(c.format) +
                    ": left out");
  }
  // Modification times in no order at all (2000 to 2030).
  for (const std::string& name : written) SetModificationTime(rotated.path(name), pick(946684800, 1893456000));
  SetModificationTime(joined.path(live.whole()), pick(946684800, 1893456000));

  // Both runs at once (each board is a directory of its own).
  std::vector<std::string> arguments = {"/B", "/R", "/J"};
  if (!sorrel) arguments.push_back("/F" + live.whole());  // Sorrel's is the configured sr.log
  RunResult joined_run;
  std::thread other([&] { joined_run = joined.Run(arguments, "", {}, 60); });
  const RunResult rotated_run = rotated.Run(arguments, "", {}, 60);
  other.join();

  ASSERT_EQ(joined_run.exit_code, 0) << joined_run.err;
  EXPECT_EQ(rotated_run.exit_code, 0) << rotated_run.err;
  EXPECT_EQ(rotated_run.err, joined_run.err);
  EXPECT_EQ(joined_run.err, "");
  const std::string display_difference = FirstDifference(rotated.Read("VARNEX.BBS"), joined.Read("VARNEX.BBS"));
  EXPECT_EQ(display_difference, "") << "the display files differ";
  EXPECT_TRUE(SameOutputBesideNotes(rotated_run.out, joined_run.out, notes));

  nlohmann::json rotated_doc = nlohmann::json::parse(rotated.Read("VARNEX.JSON"));
  nlohmann::json joined_doc = nlohmann::json::parse(joined.Read("VARNEX.JSON"));
  EXPECT_EQ(rotated_doc["logs"], nlohmann::json(read_order));
  EXPECT_EQ(joined_doc["logs"], nlohmann::json({fs::canonical(joined.dir()).string() + "/" + live.whole()}));
  tally.files_read += rotated_doc["logs"].size();
  rotated_doc.erase("logs");
  joined_doc.erase("logs");
  EXPECT_EQ(rotated_doc, joined_doc) << nlohmann::json::diff(joined_doc, rotated_doc).dump();

  // The joined log itself reads as what its runs brought, so the comparison compares figures.
  const ModelTotals model = TotalsOf(c.format, runs);
  EXPECT_EQ(joined_doc["processor"], ShownName(c.format));
  const nlohmann::json& totals = joined_doc["totals"];
  EXPECT_EQ(totals["sessions"], model.sessions);
  EXPECT_EQ(totals["processed"], model.processed);
  EXPECT_EQ(totals["netmail"], model.netmail);
  EXPECT_EQ(totals["extracted"], model.extracted);
  EXPECT_EQ(totals["duplicates"], model.duplicates);
}

TEST(RotatedSets, ReadAsTheirFilesJoinedIntoOneLog) {
  const Day today = std::chrono::floor<days>(std::chrono::system_clock::now());
  const std::vector<SetCase> cases = Cases();
  Tally tally;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(Describe(cases[i]));
    CheckSet(cases[i], 20261229u + static_cast<std::uint32_t>(i), today, tally);
  }
  EXPECT_EQ(cases.size(), 60u);
  // Two to six files a set (an empty live log and an empty predecessor more), three and more
  // on the whole; most of the sets asked to get names in another order could have them.
  EXPECT_GE(tally.files_read, 3 * cases.size());
  EXPECT_LE(tally.files_read, 7 * cases.size());
  EXPECT_GE(tally.names_disagreed, 6);
}

// A small Sorrel set whose figures are counted here by hand. Its names disagree with its
// content: sr.log.1 holds the oldest session, so the content orders it first; SR.LOG.2 holds
// no session start (the end of the run SR.LOG.3.gz begins), so it stays right after SR.LOG.3.gz,
// the nearest file older than it by name that tells a date.
TEST(RotatedSets, ASmallSetCountedByHand) {
  Board board;
  board.Write("AREAS.BBS",
              DosLines({"Heron Point BBS ! 1:261/1", "C:\\MSGS\\NETMAIL NETMAIL", "C:\\MSGS\\FIDOGEN FIDO.GENERAL",
                        "C:\\MSGS\\SYSOP SYSOP", "C:\\MSGS\\CHAT LOCAL.CHAT", "C:\\MSGS\\BOOKS BOOKS"}));
  board.Write("sr.log.1", DosLines({
                              "START TIME 04:30 12/30/2025",
                              "Unpacking 0001.PKT from 1:261/1000",
                              "Msg 2 DUPLICATE in area FIDO.GENERAL, dropped",
                              "#   2 NETMAIL msgs TOSSED into area NETMAIL",
                              "#  12 ECHO msgs TOSSED into area FIDO.GENERAL",
                              "STOP TIME 04:35 12/30/2025",
                              "",
                          }));
  board.Write("SR.LOG.3.gz", Gzip(DosLines({
                                      "START TIME 05:00 12/31/2025",
                                      "Unpacking 0002.PKT from 1:261/1000",
                                      "#   7 ECHO msgs TOSSED into area SYSOP",
                                  }),
                                  9));
  board.Write("SR.LOG.2", DosLines({
                              "Unpacking 0003.PKT from 1:261/1000",
                              "#   5 ECHO msgs TOSSED into area FIDO.GENERAL",
                              "Scanning message base for outbound mail",
                              "#   3 ECHO msgs EXTRACTED from area SYSOP",
                              "STOP TIME 05:20 12/31/2025",
                              "",
                          }));
  board.Write("SR.LOG", DosLines({
                            "START TIME 06:00 01/02/2026",
                            "#   1 NETMAIL msgs TOSSED into area NETMAIL",
                            "#   4 ECHO msgs TOSSED into area LOCAL.CHAT",
                            "Msg 1 DUPLICATE in area LOCAL.CHAT, dropped",
                            "STOP TIME 06:10 01/02/2026",
                        }));
  // The newest name the oldest time, and so on: the times say nothing.
  SetModificationTime(board.path("SR.LOG"), 1000000000);
  SetModificationTime(board.path("sr.log.1"), 1100000000);
  SetModificationTime(board.path("SR.LOG.2"), 1200000000);
  SetModificationTime(board.path("SR.LOG.3.gz"), 1300000000);

  const RunResult run = board.Run({"/B", "/R", "/J"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const nlohmann::json doc = nlohmann::json::parse(board.Read("VARNEX.JSON"));
  const std::string dir = fs::canonical(board.dir()).string();
  EXPECT_EQ(doc["logs"], nlohmann::json({dir + "/sr.log.1", dir + "/SR.LOG.3.gz", dir + "/SR.LOG.2", dir + "/SR.LOG"}));
  // Three sessions; 2 + 12 + 7 + 5 + 1 + 4 = 31 messages; two NETMAIL lines; 3 extracted; 2 + 1
  // duplicates, 3 of 31 = 9.68 percent; five areas in the list.
  EXPECT_EQ(doc["totals"], nlohmann::json::parse(R"({"sessions": 3, "processed": 31, "netmail": 2, "extracted": 3,
      "duplicates": 3, "duplicate_percent": 9.68, "areas_defined": 5, "runs": 2})"));
  EXPECT_EQ(doc["period"], nlohmann::json::parse(R"({"days": null, "first": "2025-12-30", "last": "2026-01-02"})"));
  // SR.LOG.2's five messages belong to the run of 12/31, which SR.LOG.3.gz began.
  EXPECT_EQ(doc["days"], nlohmann::json::parse(R"([
      {"date": "2025-12-30", "sessions": 1, "messages": 14, "duplicates": 2},
      {"date": "2025-12-31", "sessions": 1, "messages": 12, "duplicates": 0},
      {"date": "2026-01-01", "sessions": 0, "messages": 0, "duplicates": 0},
      {"date": "2026-01-02", "sessions": 1, "messages": 5, "duplicates": 1}])"));
  const nlohmann::json& areas = doc["areas"];
  ASSERT_EQ(areas.size(), 5u);
  const struct {
    const char* tag;
    int messages;
    const char* last_day;
  } expected[] = {{"NETMAIL", 3, "2026-01-02"},
                  {"FIDO.GENERAL", 17, "2025-12-31"},
                  {"SYSOP", 7, "2025-12-31"},
                  {"LOCAL.CHAT", 4, "2026-01-02"},
                  {"BOOKS", 0, nullptr}};
  for (std::size_t i = 0; i < areas.size(); ++i) {
    SCOPED_TRACE(expected[i].tag);
    EXPECT_EQ(areas[i]["tag"], expected[i].tag);
    EXPECT_EQ(areas[i]["messages"], expected[i].messages);
    EXPECT_EQ(areas[i]["last_day"], expected[i].last_day ? nlohmann::json(expected[i].last_day) : nlohmann::json());
  }
  EXPECT_NE(run.out.find("     31 - messages processed by Sorrel!"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("      3 - number of Sorrel! sessions recorded in this log."), std::string::npos) << run.out;
}

}  // namespace
}  // namespace varnex::testing
