/*
 * Turns one random plan of mail runs into matching test data. PlanRuns draws the runs, WriteLog
 * hands them to the writer of the chosen format, and TotalsOf adds up the same runs, so the
 * expected figures come from the plan and not from the text. The writers share the Writer class,
 * which appends lines to a ChronologicalLog and notes the line indices of each run as it goes.
 * AreasFileFor stands apart from the plan: its text depends on the format alone.
 */
#pragma once
// Chronological logs of every mail processor, for the end-to-end tests of the board's history:
// runs of the processor on successive days, written line by line as its log holds them, with
// what the runs brought (so that a test knows the figures the lines give) and where each run's
// lines lie (so that a test can cut the log inside a run, or keep a whole file inside one).
// The lines follow the shapes the readers in src/logformats/ describe and the samples of the
// real programs in tests/data/mail-processors/.

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "logformats/log_format.h"

namespace varnex::testing {

using Day = std::chrono::sys_days;

// What one inbound packet brought: messages in echo areas (each with its duplicates, which are
// not among its messages) and netmail.
struct PacketToss {
  // PlanRuns never puts a tag twice into one packet, but the same tag can come back in another
  // packet of the run; AreasOfRun merges those.
  struct Area {
    std::string tag;
    int messages = 0;
    int duplicates = 0;
  };
  std::vector<Area> areas;
  int netmail = 0;
};

// One run of the processor: its day and start, the packets it tossed, the messages it sent on.
struct MailRun {
  Day day;
  // Must leave room before midnight, because the writers add seconds or minutes to it and stamp
  // the result with the same day. The Squish writer also goes back 30 seconds from it.
  int start_second = 0;  // of the day
  std::vector<PacketToss> packets;
  int extracted = 0;
  // Set by PlanRuns to choose the sizes it draws. The writers do not look at it: the length of the
  // log follows from packets.
  bool long_run = false;  // hundreds of packets: hundreds of lines between its marker and the next
};

// The echo areas of the generated logs (NEW.ECHO is in no area list) and the netmail area.
inline const std::vector<std::string>& EchoTags() {
  // The order of the tags is part of what a seed produces, since PlanRuns shuffles a copy of this
  // list: reordering or adding tags changes the generated logs.
  static const std::vector<std::string> tags = {"FIDO.GENERAL", "LOCAL.CHAT", "SYSOP", "FIDONEWS", "HAM.RADIO", "LINUX",
                                                "MODEM.TALK",   "NET.DEV",    "BOOKS", "WEATHER",  "NEW.ECHO"};
  return tags;
}
inline constexpr const char* kNetmailTag = "NETMAIL";

// Runs from first on: mostly one a day, sometimes a second one later the same day, sometimes
// days without one; each with one to three packets, and two long runs (at a third and at two
// thirds of them) of hundreds of packets.
inline std::vector<MailRun> PlanRuns(std::mt19937& random, Day first, int count) {
  // Both ends are included: pick(1, 3) gives 1, 2 or 3. It needs from <= to, as to = from - 1
  // would divide by zero. Each call takes one number from the generator, so adding, dropping or
  // reordering calls changes what a given seed yields from there on.
  const auto pick = [&random](int from, int to) { return from + static_cast<int>(random() % (to - from + 1)); };
  std::vector<MailRun> runs;
  Day day = first;
  bool second_of_day = false;
  for (int i = 0; i < count; ++i) {
    MailRun run;
    const int step = i == 0 ? 0 : pick(0, 99);
    // A step of 0 to 19 puts the run on the same day, but not twice in a row, so a day has at most
    // two runs. With a step of 15 right after a second run, the other branch is taken and the day
    // moves on by one.
    if (i > 0 && step < 20 && !second_of_day) {
      // The earlier run started between 4:00 and 6:00, so this one starts between 10:00 and 18:00:
      // later than the first, and early enough that even a long run ends before midnight.
      run.start_second = runs.back().start_second + pick(6 * 3600, 12 * 3600);
      second_of_day = true;
    } else {
      // Steps below 90 go to the next day; the last ten values skip ahead two to four days and
      // leave a gap in the log. Days therefore never go backwards.
      if (i > 0) day += std::chrono::days(step < 90 ? 1 : pick(2, 4));
      run.start_second = pick(4 * 3600, 6 * 3600);
      second_of_day = false;
    }
    run.day = day;
    // With 30 runs these are runs 10 and 20, counted from 0. Small counts still get a long run:
    // with one run it is long, and with two both are.
    run.long_run = i == count / 3 || i == 2 * count / 3;
    const int packets = run.long_run ? pick(150, 250) : pick(1, 3);
    for (int p = 0; p < packets; ++p) {
      PacketToss packet;
      std::vector<std::string> tags = EchoTags();
      // Taking the first few tags of a shuffled copy gives different areas without a check for
      // repeats. At most four are taken, well within the list's eleven.
      std::shuffle(tags.begin(), tags.end(), random);
      const int areas = run.long_run ? pick(1, 2) : pick(1, 4);
      for (int a = 0; a < areas; ++a) {
        PacketToss::Area area{tags[static_cast<std::size_t>(a)], run.long_run ? pick(1, 3) : pick(1, 30), 0};
        // Duplicates come on top of the messages: an area with 10 messages and 2 duplicates stands
        // for 12 that arrived.
        if (pick(0, 99) < 20) area.duplicates = pick(1, 3);
        packet.areas.push_back(area);
      }
      if (pick(0, 99) < 25) packet.netmail = pick(1, 3);
      run.packets.push_back(packet);
    }
    if (pick(0, 99) < 50) run.extracted = pick(1, 20);
    runs.push_back(run);
  }
  return runs;
}

// The figures a summary shows for the runs: every format counts the messages and the netmail
// messages, except Sorrel, whose netmail figure counts its NETMAIL lines (one a packet).
struct ModelTotals {
  // Sums over the whole log. Netmail is counted in processed as well as in its own figure.
  long sessions = 0, processed = 0, netmail = 0, extracted = 0, duplicates = 0;
};

// A packet with 5 and 3 echo messages, 1 duplicate and 2 netmail messages adds 10 to processed, 1
// to duplicates and 2 to netmail, or 1 to netmail for Sorrel.
inline ModelTotals TotalsOf(LogFormat format, const std::vector<MailRun>& runs) {
  ModelTotals t;
  for (const MailRun& run : runs) {
    ++t.sessions;
    t.extracted += run.extracted;
    for (const PacketToss& packet : run.packets) {
      for (const PacketToss::Area& area : packet.areas) {
        t.processed += area.messages;
        t.duplicates += area.duplicates;
      }
      t.processed += packet.netmail;
      if (format == LogFormat::kSorrel)
        t.netmail += packet.netmail > 0 ? 1 : 0;
      else
        t.netmail += packet.netmail;
    }
  }
  return t;
}

// Where a run's lines lie in the log: [begin, end), its session marker (the line that makes it
// a session: Sorrel's START TIME, hpt's header, CrashMail's start, SBBSecho's exit line, MUTIL's
// Startup, Squish's Begin), and its first and last figure lines.
struct RunSpan {
  // These are indices into ChronologicalLog::lines, not byte offsets. The marker need not be the
  // first line of the run: SBBSecho's comes last, after the figures, and Squish's and MUTIL's come
  // second. In a run without figure lines, both figure indices equal the marker.
  std::size_t begin = 0, end = 0, marker = 0, first_figure = 0, last_figure = 0;
};

struct ChronologicalLog {
  LogFormat format = LogFormat::kSorrel;
  std::string line_end;
  // Held without their line ends, which Text adds.
  std::vector<std::string> lines;
  // In the order written and without gaps: the end of one run is the begin of the next. Lines
  // ahead of the first run belong to no span.
  std::vector<RunSpan> runs;

  // Lines [from, to), each with its line end.
  std::string Text(std::size_t from, std::size_t to) const {
    // The bound to may be at most lines.size(), as the index is not checked. A run's begin and end
    // give exactly that run's text, and an empty range gives an empty string.
    std::string text;
    for (std::size_t i = from; i < to; ++i) text.append(lines[i]).append(line_end);
    return text;
  }
  std::string Text() const { return Text(0, lines.size()); }
  // The run a line belongs to (lines before the first run: the first).
  std::size_t RunOfLine(std::size_t line) const {
    std::size_t run = 0;
    while (run + 1 < runs.size() && runs[run + 1].begin <= line) ++run;
    return run;
  }
};

// The attribute lets the compiler check the arguments against the format string, as it does for
// printf itself.
__attribute__((format(printf, 1, 2))) inline std::string Printf(const char* format, ...) {
  // Longer results are cut to 511 characters by vsnprintf, so long lines are better joined from
  // strings.
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

namespace chronological_detail {

// Fixed English names, so the logs do not change with the locale of the test machine.
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Sunday comes first to match weekday::c_encoding, where Sunday is 0.
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

struct Stamp {
  int year, month, day, hour, minute, second;
  const char* month_name;
  const char* weekday;
};

// Splits the second of the day: 18305 becomes 5:05:05. It does not carry into the next day, so
// 86400 would give hour 24 on the same date; callers keep second from 0 to 86399.
inline Stamp StampOf(Day day, int second) {
  const std::chrono::year_month_day date(day);
  const std::chrono::weekday weekday(day);
  const int month = static_cast<int>(static_cast<unsigned>(date.month()));
  return Stamp{static_cast<int>(date.year()),
               month,
               static_cast<int>(static_cast<unsigned>(date.day())),
               second / 3600,
               second / 60 % 60,
               second % 60,
               kMonths[month - 1],
               kWeekdays[weekday.c_encoding()]};
}

// The tags of a run with their messages and duplicates, in the order they first came.
struct RunArea {
  std::string tag;
  int messages = 0, duplicates = 0;
};
// Adds up the packets for the formats that print one figure per area and run. SYSOP with 5
// messages in one packet and with 3 messages and 1 duplicate in a later one becomes a single entry
// of 8 and 1, at the place where it first came.
inline std::vector<RunArea> AreasOfRun(const MailRun& run) {
  std::vector<RunArea> areas;
  for (const PacketToss& packet : run.packets)
    for (const PacketToss::Area& area : packet.areas) {
      auto found = std::find_if(areas.begin(), areas.end(), [&](const RunArea& a) { return a.tag == area.tag; });
      // The iterator that insert returns must be used, because growing the vector can make the old
      // one invalid.
      if (found == areas.end()) found = areas.insert(areas.end(), RunArea{area.tag, 0, 0});
      found->messages += area.messages;
      found->duplicates += area.duplicates;
    }
  return areas;
}
inline int NetmailOfRun(const MailRun& run) {
  int n = 0;
  for (const PacketToss& packet : run.packets) n += packet.netmail;
  return n;
}
// Echo messages alone, without netmail and duplicates; the writers add those where their format's
// totals include them.
inline int EchoOfRun(const MailRun& run) {
  int n = 0;
  for (const RunArea& area : AreasOfRun(run)) n += area.messages;
  return n;
}
inline int DuplicatesOfRun(const MailRun& run) {
  int n = 0;
  for (const RunArea& area : AreasOfRun(run)) n += area.duplicates;
  return n;
}

// MUTIL names a message base by its title: "FIDO.GENERAL" is "Fido General".
inline std::string BaseTitle(const std::string& tag) {
  std::string title;
  bool word_start = true;
  for (const char c : tag) {
    if (c == '.') {
      title += ' ';
      word_start = true;
      continue;
    }
    // Letters A to Z inside a word become lower case; the first character of a word and anything
    // that is not a capital stay as they are. MODEM.TALK gives "Modem Talk".
    title += word_start || c < 'A' || c > 'Z' ? c : static_cast<char>(c - 'A' + 'a');
    word_start = false;
  }
  return title;
}

// Appends lines and keeps where each run's lie.
class Writer {
 public:
  // Keeps a reference, so the log must outlive the writer. Calls for a run go Begin, then its
  // lines through Line, Marker and Figure in log order, then End; lines added before the first
  // Begin are the log's heading.
  explicit Writer(ChronologicalLog& log) : log_(log) {}
  void Line(std::string text) { log_.lines.push_back(std::move(text)); }
  // Starts from a fresh span, so that no index of the previous run is carried over.
  void Begin() {
    span_ = RunSpan{};
    span_.begin = log_.lines.size();
    has_figure_ = false;
  }
  // The index is taken before the line is appended, while size() is still the position the line
  // will get. A second call in the same run would move the marker.
  void Marker(std::string text) {
    span_.marker = log_.lines.size();
    Line(std::move(text));
  }
  // The first call in a run sets both ends and later ones move last_figure alone. Plain lines may
  // lie between the two, so the range is not made of figures only.
  void Figure(std::string text) {
    if (!has_figure_) span_.first_figure = log_.lines.size();
    span_.last_figure = log_.lines.size();
    has_figure_ = true;
    Line(std::move(text));
  }
  void End() {
    span_.end = log_.lines.size();
    // A run may have brought nothing to count. Both indices then fall back to the marker, so they
    // still lie inside the run.
    if (!has_figure_) span_.first_figure = span_.last_figure = span_.marker;
    log_.runs.push_back(span_);
  }

 private:
  ChronologicalLog& log_;
  RunSpan span_;
  // A separate flag, because 0 is a valid line index and could not mean "none yet".
  bool has_figure_ = false;
};

// Eight hexadecimal digits, four for the run and four for the packet: run 10, packet 200 is
// 000a00c8. The masks keep the width fixed, so names would repeat from 65536 runs or packets on.
inline std::string PacketName(std::size_t run, std::size_t packet) {
  return Printf("%04zx%04zx", run & 0xffff, packet & 0xffff);
}

inline void WriteSorrel(Writer& w, const std::vector<MailRun>& runs) {
  w.Line("Sorrel! mail processor log opened");
  w.Line("");
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const MailRun& run = runs[r];
    const Stamp s = StampOf(run.day, run.start_second);
    // Five minutes and one more for every twenty packets: 200 packets take 15 minutes. The printed
    // times have no seconds, so whole minutes are enough to show a length.
    const int stop = run.start_second + 60 * (5 + static_cast<int>(run.packets.size()) / 20);
    const Stamp e = StampOf(run.day, stop);
    w.Begin();
    w.Marker(Printf("START TIME %02d:%02d %02d/%02d/%04d", s.hour, s.minute, s.month, s.day, s.year));
    for (std::size_t p = 0; p < run.packets.size(); ++p) {
      const PacketToss& packet = run.packets[p];
      w.Line("Unpacking " + PacketName(r, p) + ".PKT from 1:261/1000");
      for (const PacketToss::Area& area : packet.areas)
        if (area.duplicates > 0)
          w.Figure(Printf("Msg %d DUPLICATE in area %s, dropped", area.duplicates, area.tag.c_str()));
      // One line for the packet however many messages it had, which is why TotalsOf adds 1 here
      // for Sorrel and not the number of messages.
      if (packet.netmail > 0) w.Figure(Printf("#  %2d NETMAIL msgs TOSSED into area %s", packet.netmail, kNetmailTag));
      for (const PacketToss::Area& area : packet.areas)
        w.Figure(Printf("# %3d ECHO msgs TOSSED into area %s", area.messages, area.tag.c_str()));
    }
    w.Line("Scanning message base for outbound mail");
    if (run.extracted > 0) w.Figure(Printf("# %3d ECHO msgs EXTRACTED from area SYSOP", run.extracted));
    w.Line("Packing outbound mail for 1:261/1000");
    w.Line(Printf("STOP TIME %02d:%02d %02d/%02d/%04d", e.hour, e.minute, e.month, e.day, e.year));
    w.Line("");
    w.End();
  }
}

inline void WriteHpt(Writer& w, const std::vector<MailRun>& runs) {
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const MailRun& run = runs[r];
    const Stamp d = StampOf(run.day, run.start_second);
    // The clock of the run. The lambda below captures it by reference, so raising it changes the
    // stamp of the lines that follow.
    int second = run.start_second;
    const auto at = [&](char level) {
      const Stamp s = StampOf(run.day, second);
      return Printf("%c %02d:%02d:%02d  ", level, s.hour, s.minute, s.second);
    };
    const int echo = EchoOfRun(run), netmail = NetmailOfRun(run), dupes = DuplicatesOfRun(run);
    w.Begin();
    // The date stands in this line alone; the lines after it carry just the time of day. Text cut
    // from below the marker therefore has no date of its own.
    w.Marker(Printf("----------  %s %02d %s %04d, hpt/lnx 1.9 2024-03-02", d.weekday, d.day, d.month_name, d.year));
    w.Line(at('1') + "Start");
    w.Line(at('1') + "Start tossing...");
    for (std::size_t p = 0; p < run.packets.size(); ++p) {
      // Every eighth packet takes a second, so 200 packets last 25 seconds and many lines share
      // the same time.
      if (p % 8 == 7) ++second;
      w.Line(at('7') + "pkt: /srv/fido/hpt/in.sec/" + PacketName(r, p) + ".tos [2:9999/2]");
    }
    w.Line(at('4') + "Statistics:");
    w.Figure(at('4') + Printf("     arc: % 5d   netMail: % 4d   echoMail: % 5d         CC: % 5d", 0, netmail, echo, 0));
    w.Figure(at('4') + Printf("   pkt's: % 5d      dupe: % 4d   passthru: % 5d   exported: % 5d",
                              static_cast<int>(run.packets.size()), dupes, 0, echo));
    // The total read includes the duplicates and the saved number leaves them out: 40 echo, 3
    // netmail and 2 duplicates give 45 msgs and 43 saved.
    w.Line(at('4') + Printf("    msgs: % 5d       bad: % 4d      saved: % 5d      empty: % 5d", echo + netmail + dupes,
                            0, echo + netmail, 0));
    w.Line(at('4') + "Areas summary:");
    if (netmail > 0) w.Figure(at('4') + Printf("netmail area %s - %d msgs", kNetmailTag, netmail));
    for (const RunArea& area : AreasOfRun(run))
      w.Figure(at('4') + Printf("echo area %s - %d msgs", area.tag.c_str(), area.messages));
    // Written as a plain line, since these duplicates already stand in the dupe figure of the
    // statistics above.
    if (dupes > 0) w.Line(at('4') + Printf("dupe area DUPE - %d msgs", dupes));
    w.Line(at('1') + "End tossing");
    // A run that sent nothing has no scanning part. Otherwise the same number appears three times,
    // and the exported line is the one marked as the figure.
    if (run.extracted > 0) {
      w.Line(at('1') + "Start scanning...");
      w.Line(at('D') + "Statistics");
      w.Line(at('D') + Printf("    areas: % 4d   msgs: % 6d", 1, run.extracted));
      w.Figure(at('D') + Printf("    exported: % 4d", run.extracted));
      w.Line(at('E') + "Areas summary:");
      w.Line(at('E') + Printf("echo area SYSOP - %d msgs", run.extracted));
    }
    w.Line(at('1') + "End");
    w.Line("");
    w.End();
  }
}

inline void WriteCrashMail(Writer& w, const std::vector<MailRun>& runs) {
  const auto stamp = [](char category, Day day, int second) {
    const Stamp s = StampOf(day, second);
    return Printf("%c %02d-%s-%02d %02d:%02d:%02d ", category, s.day, s.month_name, s.year % 100, s.hour, s.minute,
                  s.second);
  };
  if (!runs.empty()) w.Line(stamp('=', runs.front().day, runs.front().start_second) + "Creating new dupe file dupes");
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const MailRun& run = runs[r];
    int second = run.start_second;
    const auto at = [&](char category) { return stamp(category, run.day, second); };
    const int netmail = NetmailOfRun(run), dupes = DuplicatesOfRun(run);
    w.Begin();
    w.Marker(at('-') + "CrashMail II 1.7 started successfully!");
    w.Line(at('^') + "Tossing files in spool/inbound...");
    for (std::size_t p = 0; p < run.packets.size(); ++p) {
      if (p % 8 == 7) ++second;
      // The date in brackets is the packet's own, set one second before the line that reports it.
      const Stamp s = StampOf(run.day, second - 1);
      w.Line(at('^') + "Tossing " + PacketName(r, p) +
             Printf(".pkt (0K) from 99:99/99.0 (%02d-%s-%02d %02d:%02d:%02d) / 4d", s.day, s.month_name, s.year % 100,
                    s.hour, s.minute, s.second));
    }
    if (netmail > 0) w.Figure(at('=') + Printf("Area %s -- %d messages", kNetmailTag, netmail));
    // Starts with the netmail and gains each area's messages in the loop, so it is complete only
    // after it. Netmail 2 and areas of 10 and 5 give 17 written; with 1 duplicate, 18 were read.
    int written = netmail;
    for (const RunArea& area : AreasOfRun(run)) {
      written += area.messages;
      if (area.duplicates > 0)
        w.Figure(at('=') +
                 Printf("Area %s -- %d messages (%d dupes)", area.tag.c_str(), area.messages, area.duplicates));
      else
        w.Figure(at('=') + Printf("Area %s -- %d messages", area.tag.c_str(), area.messages));
    }
    w.Line(at('=') + Printf("   Total ->     Read messages: %6d     Written messages: %6d", written + dupes, written));
    w.Figure(at('=') + Printf("Imported -> Imported messages: %6d      Routed netmails: %6d", written, 0));
    w.Figure(at('=') + Printf("     Bad ->      Bad messages: %6d   Duplicate messages: %6d", 0, dupes));
    w.Line(at('^') + "Scanning all areas for messages to export");
    // The wording depends on the number: none, one in the singular, or a count. The line for none
    // has no number and is not marked as a figure.
    if (run.extracted == 0)
      w.Line(at('=') + "No messages exported");
    else if (run.extracted == 1)
      w.Figure(at('=') + "1 message exported");
    else
      w.Figure(at('=') + Printf("%d messages exported", run.extracted));
    w.Line(at('^') + "Scanning for orphan files");
    w.Line(at('-') + "CrashMail end");
    w.End();
  }
}

// FIDO.GENERAL becomes FIDO_GENERAL. The Sorrel areas file uses the same form for its directory
// names.
inline std::string SbbsEchoCode(const std::string& tag) {
  std::string code = tag;
  std::replace(code.begin(), code.end(), '.', '_');
  return code;
}

inline void WriteSbbsEcho(Writer& w, const std::vector<MailRun>& runs) {
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const MailRun& run = runs[r];
    int second = run.start_second;
    const auto at = [&] {
      const Stamp s = StampOf(run.day, second);
      return Printf("%04d-%02d-%02d %02d:%02d:%02d ", s.year, s.month, s.day, s.hour, s.minute, s.second);
    };
    const int netmail = NetmailOfRun(run), echo = EchoOfRun(run);
    // One number per run, 1003 for run 3, printed in both its first and its last line so that the
    // two can be matched.
    const int pid = 1000 + static_cast<int>(r);
    w.Begin();
    w.Line(at() + Printf("SBBSecho 3.37-Linux (PID %d) invoked with options: -n", pid));
    for (std::size_t p = 0; p < run.packets.size(); ++p) {
      if (p % 8 == 7) ++second;
      w.Line(at() + "Importing /sbbs/fido/inbound/" + PacketName(r, p) +
             ".pkt (Type 2+, 1.2KB) from 1:103/705 to 1:103/1");
    }
    for (const RunArea& area : AreasOfRun(run)) {
      w.Figure(at() + Printf("Imported: %5d msgs %30s <- %s", area.messages, SbbsEchoCode(area.tag).c_str(),
                             area.tag.c_str()));
      if (area.duplicates > 0)
        w.Figure(at() + Printf("Duplicate: %4d detected in %s", area.duplicates, area.tag.c_str()));
    }
    // The rates follow from the fixed duration of one second: 12 messages give 720 a minute and 12
    // a second.
    w.Figure(at() + Printf("Imported: %5d msgs total in 1.0 sec (%d.0/min %d.0/sec)", echo, echo * 60, echo));
    if (run.extracted > 0) w.Figure(at() + Printf("Exported: %5d msgs total", run.extracted));
    ++second;
    // The marker closes the run here, so a log cut before this line holds the run's figures but
    // not its marker. It is also the one line that gives the run's netmail.
    w.Marker(at() + Printf("SBBSecho (PID %d) exiting with error level 0, NetMail(%d imported, 0 exported, 0 packed), "
                           "EchoMail(%d imported, %d exported)",
                           pid, netmail, echo, run.extracted));
    w.End();
  }
}

inline void WriteMutil(Writer& w, const std::vector<MailRun>& runs) {
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const MailRun& run = runs[r];
    int second = run.start_second;
    const auto at = [&] {
      const Stamp s = StampOf(run.day, second);
      return Printf("+ %s %02d %02d:%02d:%02d  ", s.month_name, s.day, s.hour, s.minute, s.second);
    };
    const Stamp d = StampOf(run.day, run.start_second);
    const int netmail = NetmailOfRun(run), echo = EchoOfRun(run), dupes = DuplicatesOfRun(run);
    w.Begin();
    // The year is in this heading alone; the stamps below have month, day and time. It comes
    // before the marker, so the run begins one line earlier than its marker.
    w.Line(Printf("-----------------  MUTIL v1.12 A48 2023/01/15 %s, %s %02d %04d (loglevel 2)", d.weekday,
                  d.month_name, d.day, d.year));
    w.Marker(at() + "Startup using mutil.ini");
    w.Line(at() + "Process: Importing EchoMail");
    // Raised before each use, so the first run's first message is 101 and the second run's is 108.
    // Numbers may recur in a later run; they are not unique across the log.
    int number = 100 + static_cast<int>(r) * 7;
    for (std::size_t p = 0; p < run.packets.size(); ++p) {
      const PacketToss& packet = run.packets[p];
      if (p % 4 == 3) ++second;
      w.Line(at() + "      Importing " + PacketName(r, p) + ".pkt (1:261/1000 to 1:261/1)");
      // One line for each message instead of a count, so an area with 30 messages gives 30 figure
      // lines. Duplicates get no line here and appear in the result line alone.
      for (const PacketToss::Area& area : packet.areas)
        for (int m = 0; m < area.messages; ++m)
          w.Figure(at() + Printf("      Added Msg #%d to %s", ++number, BaseTitle(area.tag).c_str()));
      for (int m = 0; m < packet.netmail; ++m) w.Figure(at() + Printf("      Added Msg #%d to Netmail", ++number));
    }
    w.Figure(at() + Printf("Results: Total %d echo %d net %d dupe", echo, netmail, dupes));
    w.Line(at() + "Process: Exporting EchoMail");
    // Written even when nothing was sent, with a total of 0, so the run's last figure is here in
    // either case.
    w.Figure(at() + Printf("Results: Total %d echo 0 net", run.extracted));
    w.Line(at() + "Process: Packing Message Bases");
    w.Line(at() + "Shutdown Normal (0)");
    w.End();
  }
}

inline void WriteSquish(Writer& w, const std::vector<MailRun>& runs) {
  const auto stamp = [](char level, Day day, int second, const char* program) {
    const Stamp s = StampOf(day, second);
    // Neither year nor weekday is printed, and no other Squish line gives them, so the log alone
    // does not tell the year.
    return Printf("%c %02d %s %02d:%02d:%02d %s ", level, s.day, s.month_name, s.hour, s.minute, s.second, program);
  };
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const MailRun& run = runs[r];
    int second = run.start_second;
    const auto at = [&](char level) { return stamp(level, run.day, second, "SQSH"); };
    const int netmail = NetmailOfRun(run), echo = EchoOfRun(run);
    w.Begin();
    // The mailer shares the log: its session comes first.
    w.Line(stamp('+', run.day, second - 30, "BINK") + "Begin, BinkleyTerm Version 2.60");
    // The mailer's line above also says "Begin,", so the program name in the stamp is what tells
    // the two sessions apart. The marker is the run's second line.
    w.Marker(at('+') + "Begin, Squish v1.11 (mem=300K - main=0)");
    w.Line(at('#') + "Tossing msgs from inbound");
    for (std::size_t p = 0; p < run.packets.size(); ++p) {
      if (p % 8 == 7) ++second;
      w.Line(at('*') + "Packet " + PacketName(r, p) + ".PKT from 1:261/1000 (1K)");
    }
    if (netmail > 0) w.Figure(at(':') + Printf("   %-14s (Toss=%04d)", kNetmailTag, netmail));
    for (const RunArea& area : AreasOfRun(run)) {
      if (area.duplicates > 0)
        w.Figure(at(':') + Printf("   %-14s (Toss=%04d  Sent=%04d  Dupe=%04d)", area.tag.c_str(), area.messages, 0,
                                  area.duplicates));
      else
        w.Figure(at(':') + Printf("   %-14s (Toss=%04d)", area.tag.c_str(), area.messages));
    }
    w.Line(at('#') + "Scanning messages");
    // A plain line, because the number sent is repeated in the closing line, which is the figure
    // for it.
    if (run.extracted > 0) w.Line(at(':') + Printf("   %-14s (Toss=%04d  Sent=%04d)", "SYSOP", 0, run.extracted));
    w.Line(at('#') + Printf("Packing from outbound (%d msgs)", run.extracted));
    ++second;
    // Tossed messages are echo and netmail together, without duplicates: 40 and 3 give Toss=43.
    // The rates repeat the totals.
    w.Figure(at('+') + Printf("End.  Toss=%d (%d/s), sent=%d (%d/s), mem=300K", echo + netmail, echo + netmail,
                              run.extracted, run.extracted));
    w.End();
  }
}

}  // namespace chronological_detail

// The runs as the format's log holds them; line_end ends every line (Sorrel's log: CR LF).
inline ChronologicalLog WriteLog(LogFormat format, const std::vector<MailRun>& runs, std::string line_end) {
  ChronologicalLog log;
  log.format = format;
  // The caller's line end is ignored for Sorrel. The other formats take it as given, so a test can
  // write them with LF or CR LF.
  log.line_end = format == LogFormat::kSorrel ? "\r\n" : std::move(line_end);
  // The writer fills log through its reference and is not used after the switch, so log can be
  // returned by value.
  chronological_detail::Writer w(log);
  switch (format) {
    case LogFormat::kSorrel: chronological_detail::WriteSorrel(w, runs); break;
    case LogFormat::kHpt: chronological_detail::WriteHpt(w, runs); break;
    case LogFormat::kCrashMail: chronological_detail::WriteCrashMail(w, runs); break;
    case LogFormat::kSbbsEcho: chronological_detail::WriteSbbsEcho(w, runs); break;
    case LogFormat::kMutil: chronological_detail::WriteMutil(w, runs); break;
    case LogFormat::kSquish: chronological_detail::WriteSquish(w, runs); break;
  }
  return log;
}

// The board's areas file for the format, in the processor's own form: NETMAIL and most of the
// echo areas, HAM.RADIO passthrough; BOOKS, WEATHER and NEW.ECHO are left out of it (listed
// after the list's areas). MUTIL's bases live in binary files: its list is empty.
inline std::string AreasFileFor(LogFormat format) {
  // The seven areas that have a message base. HAM.RADIO is added apart in each format, because a
  // passthrough area is written differently.
  const std::vector<std::string> listed = {"FIDO.GENERAL", "LOCAL.CHAT", "SYSOP",  "FIDONEWS",
                                           "LINUX",        "MODEM.TALK", "NET.DEV"};
  std::string text;
  const auto lines = [&](const std::string& line, const char* end) { text += line + end; };
  switch (format) {
    case LogFormat::kSorrel:
      lines("Heron Point BBS ! 1:261/1", "\r\n");
      lines("C:\\MSGS\\NETMAIL NETMAIL", "\r\n");
      for (const std::string& tag : listed)
        lines("C:\\MSGS\\" + chronological_detail::SbbsEchoCode(tag) + " " + tag + " 1:261/1000", "\r\n");
      // A leading P stands in place of the path that the other areas have.
      lines("P HAM.RADIO 1:261/1000", "\r\n");
      break;
    case LogFormat::kHpt:
      lines("# areas of the test board", "\n");
      lines("NetmailArea NETMAIL /srv/msgb/netmail -b squish", "\n");
      for (const std::string& tag : listed)
        lines("EchoArea " + tag + " /srv/msgb/" + tag + " -b squish 2:9999/2", "\n");
      lines("EchoArea HAM.RADIO passthrough 2:9999/2", "\n");
      break;
    case LogFormat::kCrashMail:
      lines("SYSOP \"Test Sysop\"", "\n");
      lines("NETMAIL \"NETMAIL\" 99:99/1 MSG \"areas/netmail\"", "\n");
      for (const std::string& tag : listed) lines("AREA \"" + tag + "\" 99:99/1 MSG \"areas/" + tag + "\"", "\n");
      // The entry ends after the address, without the message base type and path that the listed
      // areas carry.
      lines("AREA \"HAM.RADIO\" 99:99/1", "\n");
      break;
    case LogFormat::kSbbsEcho:
      lines("; Synchronet SBBSecho area file", "\n");
      // This list has no entry for netmail, unlike those of Sorrel, hpt, CrashMail and Squish.
      for (const std::string& tag : listed)
        lines(chronological_detail::SbbsEchoCode(tag) + " " + tag + " 1:103/705", "\n");
      lines("P HAM.RADIO 1:103/705 1:103/17", "\n");
      break;
    case LogFormat::kMutil: break;
    case LogFormat::kSquish:
      lines("NetArea NETMAIL /srv/fido/netmail", "\n");
      for (const std::string& tag : listed) lines("EchoArea " + tag + " /srv/fido/" + tag + " -$m500 1:261/1000", "\n");
      // Squish marks the area with -0 and still gives it a path.
      lines("EchoArea HAM.RADIO /srv/fido/ham -0 1:261/1000", "\n");
      break;
  }
  return text;
}

}  // namespace varnex::testing
