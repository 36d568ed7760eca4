// The log's rotated predecessors: which names are predecessors and how old each name says it
// is, the files found beside the log (or beside the file a link leads to) with every reason to
// leave one out, a large directory in any order, and the order of a set by its content.

#include "files/rotated_logs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/scratch_dir.h"
#include "gzip_data.h"

namespace varnex {
namespace {

using testing::Gzipped;
using testing::InDirectory;
using testing::ScratchDir;
namespace fs = std::filesystem;

// These short names fill the form and compression columns of the tables below. kNumbered and kNone
// are also the defaults of NameCase, so a row for a plain numbered name can stop after its number.
constexpr auto kNone = NamedCompression::kNone;
constexpr auto kGz = NamedCompression::kGzip;
constexpr auto kOther = NamedCompression::kOther;
constexpr auto kNumbered = RotationForm::kNumbered;
constexpr auto kStem = RotationForm::kNumberedStem;
constexpr auto kDated = RotationForm::kDated;
constexpr auto kDatedStem = RotationForm::kDatedStem;

// One name tried against one log name. The fields after matches count only when it is true, and
// then all of them are compared: a numbered name must leave date at 0, and a dated one must leave
// number at 0.
struct NameCase {
  const char* log;
  const char* entry;
  bool matches;
  RotationForm form = kNumbered;
  std::uint64_t number = 0;
  std::uint32_t date = 0;
  // Digits that run on directly from the eight of the date, while serial holds the digits after a
  // further dash: "hpt.log-2026122112-3" gives date 20261221, more "12" and serial "3". Both are
  // expected as text.
  const char* more = "";
  const char* serial = "";
  NamedCompression compression = kNone;
};

// Letter case is ignored on both sides, and one compression suffix at most is taken off, so
// "hpt.log.1.gz.gz" matches nothing. The separator picks the form: after a dot 20261221 is a
// rotation number, after a dash it is a date and must exist in the calendar.
TEST(RotatedName, WhichNamesArePredecessors) {
  const NameCase cases[] = {
      // logrotate's numbered rotations, plain and compressed, in any letter case
      {"hpt.log", "hpt.log.1", true, kNumbered, 1},
      {"hpt.log", "hpt.log.0", true, kNumbered, 0},
      {"hpt.log", "hpt.log.12.gz", true, kNumbered, 12, 0, "", "", kGz},
      {"hpt.log", "HPT.LOG.3", true, kNumbered, 3},
      {"HPT.LOG", "hpt.log.4.GZ", true, kNumbered, 4, 0, "", "", kGz},
      {"hpt.log", "Hpt.Log.007", true, kNumbered, 7},
      // dateext: yyyymmdd, more digits, a serial after a dash, yyyy-mm-dd
      {"hpt.log", "hpt.log-20261221", true, kDated, 0, 20261221},
      {"hpt.log", "hpt.log-2026122112", true, kDated, 0, 20261221, "12"},
      {"hpt.log", "hpt.log-20261221-1766300000", true, kDated, 0, 20261221, "", "1766300000"},
      {"hpt.log", "hpt.log-2026122112-3", true, kDated, 0, 20261221, "12", "3"},
      {"hpt.log", "hpt.log-2026-12-21", true, kDated, 0, 20261221},
      {"hpt.log", "hpt.log-2026-12-21-1766300000", true, kDated, 0, 20261221, "", "1766300000"},
      {"hpt.log", "HPT.LOG-20240229.gz", true, kDated, 0, 20240229, "", "", kGz},
      // the stem's own numbering (SBBSecho's, logrotate's `extension`), and dateext with it
      {"hpt.log", "hpt.1.log", true, kStem, 1},
      {"hpt.log", "HPT.2.LOG.gz", true, kStem, 2, 0, "", "", kGz},
      {"hpt.log", "hpt-20261221.log", true, kDatedStem, 0, 20261221},
      {"sbbsecho.log", "sbbsecho.0.log", true, kStem, 0},
      {"sbbsecho.log", "sbbsecho.9.log", true, kStem, 9},
      {"sbbsecho.log", "SBBSECHO.3.Log", true, kStem, 3},
      {"sbbsecho.log", "sbbsecho.log.1", true, kNumbered, 1},
      {"SR.LOG", "sr.log.1", true, kNumbered, 1},
      {"SR.LOG", "SR.1.LOG", true, kStem, 1},
      {"SR.LOG", "sr.2.log.gz", true, kStem, 2, 0, "", "", kGz},
      {"SR.LOG", "SR.LOG-2026-12-21", true, kDated, 0, 20261221},
      // compressed otherwise: recognised, to be left out
      {"hpt.log", "hpt.log.2.xz", true, kNumbered, 2, 0, "", "", kOther},
      {"hpt.log", "hpt.log.2.BZ2", true, kNumbered, 2, 0, "", "", kOther},
      {"hpt.log", "hpt.log-20261221.zst", true, kDated, 0, 20261221, "", "", kOther},
      {"sbbsecho.log", "sbbsecho.1.log.xz", true, kStem, 1, 0, "", "", kOther},
      // not predecessors
      {"hpt.log", "hpt.log", false},
      {"hpt.log", "hpt.log.gz", false},
      {"hpt.log", "hpt.log.xz", false},
      {"hpt.log", "hpt.log.bak", false},
      {"hpt.log", "hpt.log.1x", false},
      {"hpt.log", "hpt.log.x1", false},
      {"hpt.log", "hpt.log.", false},
      {"hpt.log", "hpt.log..1", false},
      {"hpt.log", "hpt.log.-1", false},
      {"hpt.log", "hpt.log.1.", false},
      {"hpt.log", "hpt.log.1 ", false},
      {"hpt.log", "hpt.log1", false},
      {"hpt.log", "hpt.log_1", false},
      {"hpt.log", "hpt.logs.1", false},
      {"hpt.log", "xhpt.log.1", false},
      {"hpt.log", "hpt.log.1.gz.gz", false},
      {"hpt.log", "hpt.log.1.gzip", false},
      {"hpt.log", "hpt.log.1.tar", false},
      {"hpt.log", "hpt.log.1234567890123456789", false},  // more than 18 digits
      {"hpt.log", "hpt.log-2026", false},
      {"hpt.log", "hpt.log-2026122", false},
      {"hpt.log", "hpt.log-20261321", false},  // no month 13
      {"hpt.log", "hpt.log-20260230", false},  // no 30 February
      {"hpt.log", "hpt.log-20261221x", false},
      {"hpt.log", "hpt.log-20261221-", false},
      {"hpt.log", "hpt.log-20261221-12a", false},
      {"hpt.log", "hpt.log-2026-1-21", false},
      {"hpt.log", "hpt.log-2026-12-211", false},
      {"hpt.log", "hpt.log-2026-12", false},
      {"hpt.log", "hpt.log.20261221", true, kNumbered, 20261221},  // a number, as logrotate's .N
      {"hpt.log", "hpt.x.log", false},
      {"hpt.log", "hpt..log", false},
      {"hpt.log", "hpt.1.logx", false},
      {"hpt.log", "hpt.1.lo", false},
      {"hpt.log", "hpt.1.log.1", false},
      {"hpt.log", "hpt-2026.log", false},
      {"hpt.log", "hptx.1.log", false},
      {"sbbsecho.log", "sbbsecho.log.0.log", false},
      {"sbbsecho.log", "sbbsecho.10", false},
      {"SR.LOG", "SR.LOG.BAK", false},
      {"SR.LOG", "SR.LOGS", false},
      // a log without an extension has only the L.N and L-DATE forms
      {"binkd", "binkd.1", true, kNumbered, 1},
      {"binkd", "binkd.2.gz", true, kNumbered, 2, 0, "", "", kGz},
      {"binkd", "binkd-20261221", true, kDated, 0, 20261221},
      {"binkd", "binkd.1.", false},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(std::string(c.log) + " / " + c.entry);
    const std::optional<RotatedName> name = MatchRotatedName(c.log, c.entry);
    // ASSERT, because the lines below dereference the result: a row that should match and does not
    // ends the test here.
    ASSERT_EQ(name.has_value(), c.matches);
    if (!name) continue;
    EXPECT_EQ(name->form, c.form);
    EXPECT_EQ(name->number, c.number);
    EXPECT_EQ(name->date, c.date);
    EXPECT_EQ(name->date_more, c.more);
    EXPECT_EQ(name->date_serial, c.serial);
    EXPECT_EQ(name->compression, c.compression);
  }
}

// A higher number or an earlier date means older, and dated names count as older than numbered
// ones. Serials compare by value and not as text: 999 comes before 1000, and 0999 ties with 999.
// Compression and letter case make no difference to the age.
TEST(RotatedName, OlderByName) {
  const struct {
    const char* log;
    const char* a;
    const char* b;
    int older;  // 1: a is older than b; -1: b older than a; 0: neither
  } cases[] = {
      {"hpt.log", "hpt.log.2", "hpt.log.1", 1},
      {"hpt.log", "hpt.log.10", "hpt.log.9", 1},
      {"hpt.log", "hpt.log.1", "hpt.log.1.gz", 0},
      {"hpt.log", "HPT.LOG.1", "hpt.log.1", 0},
      {"hpt.log", "hpt.1.log", "hpt.log.1", 0},  // ordered together by N
      {"hpt.log", "hpt.2.log", "hpt.log.1", 1},
      {"sbbsecho.log", "sbbsecho.9.log", "sbbsecho.0.log", 1},
      {"hpt.log", "hpt.log-20261220", "hpt.log-20261221", 1},
      {"hpt.log", "hpt.log-20251231", "hpt.log-2026-01-01", 1},
      {"hpt.log", "hpt.log-2026-12-21", "hpt.log-20261221", 0},
      {"hpt.log", "hpt.log-2026122109", "hpt.log-2026122112", 1},
      {"hpt.log", "hpt.log-20261221", "hpt.log-2026122100", 1},  // no hour before hour 00
      {"hpt.log", "hpt.log-20261221-999", "hpt.log-20261221-1000", 1},
      {"hpt.log", "hpt.log-20261221-0999", "hpt.log-20261221-999", 0},
      {"hpt.log", "hpt-20261221.log", "hpt.log-20261222", 1},
      {"hpt.log", "hpt.log-20261221", "hpt.log.30", 1},  // dated names older than numbered ones
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const std::optional<RotatedName> a = MatchRotatedName(c.log, c.a), b = MatchRotatedName(c.log, c.b);
    ASSERT_TRUE(a && b);
    // Asked both ways round, since a single false cannot tell "newer" from "neither". A row with 1
    // needs true then false, and a row with 0 needs false twice, which a comparison like "older or
    // equal" would fail.
    EXPECT_EQ(OlderByName(*a, *b), c.older == 1);
    EXPECT_EQ(OlderByName(*b, *a), c.older == -1);
  }
}

std::string Gzip(const std::string& text) { return Gzipped(text); }

// Runs FindRotatedLogs on name in a child process first, which must end within seconds: a
// lookup that opens a pipe or a device in a way that waits never returns, and the test fails
// instead of hanging. Then the lookup is made here.
RotatedSet FindWithoutWaiting(const std::string& name) {
  const pid_t child = ::fork();
  // Once its lookup returns, the child leaves through _exit: it must not go on into the rest of
  // the tests, nor run the exit handlers or flush the stdio buffers it inherited as a copy from
  // the parent.
  if (child == 0) {
    FindRotatedLogs(name);
    ::_exit(0);
  }
  EXPECT_GT(child, 0);
  // EXPECT_GT only records the failure, so the function has to leave by itself. With -1 from a
  // failed fork, waitpid would wait for any child at all and kill would signal every process it is
  // permitted to.
  if (child <= 0) return {};
  int status = 0;
  // The steady clock is used because a change of the system time must neither cut the ten seconds
  // short nor stretch them.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // With WNOHANG waitpid returns 0 as long as the child is still running, so the loop can look at
  // the deadline between polls. After a kill, the second waitpid blocks until the child is gone,
  // which leaves no zombie behind.
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      ADD_FAILURE() << "the lookup of " << name << " waited";
      // The empty set keeps the parent from making the lookup that has just hung the child. The
      // caller's own checks then fail as well, on top of this failure.
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A child ended by a signal, such as a crash in the lookup, fails here, because WIFEXITED is
  // true only for a normal exit.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // What the child found stayed in its own memory, so the lookup is repeated in this process to
  // get the set.
  return FindRotatedLogs(name);
}

// One file expected in left_out. error is the errno value that goes with the reason, or 0 where
// the reason is not a failed or refused open, as for duplicates and twins.
struct Expected {
  std::string entry;
  LeftOutReason reason;
  int error = 0;
  std::string same_as = {};  // an entry of the directory, or "live" for the live log
};

// Every reason a predecessor is left out, beside the files that are read, with their gzip
// flag by content and their rank by name.
TEST(FindRotatedLogs, FilesToReadAndEveryReasonToLeaveOne) {
  ScratchDir scratch;
  // Paths are compared as strings with those of the set, whose directory is the resolved one. If
  // the scratch directory were itself reached through a link, the unresolved path would differ
  // from it.
  const fs::path dir = fs::canonical(scratch.path());
  const auto at = [&](const std::string& entry) { return (dir / entry).string(); };
  testing::WriteFile(at("hpt.log"), "live\n");
  testing::WriteFile(at("hpt.log.1"), "first rotation\n");
  testing::WriteFile(at("HPT.LOG.2.gz"), Gzip("second rotation\n"));
  // This file and the next have names that contradict their content. The gzip flag must follow the
  // content: true for hpt.log.3, false for hpt.log.4.gz.
  testing::WriteFile(at("hpt.log.3"), Gzip("gzip data under a plain name\n"));
  testing::WriteFile(at("hpt.log.4.gz"), "plain text under a .gz name\n");
  // Nobody writes to this pipe, so a plain blocking open for reading would wait forever. It is the
  // entry that makes FindWithoutWaiting necessary.
  ASSERT_EQ(::mkfifo(at("hpt.log.5").c_str(), 0600), 0);
  fs::create_directory(at("hpt.log.6"));
  fs::create_directory(at("archive"));
  testing::WriteFile(at("archive/old"), "reached under two names\n");
  // Two links to one file, one with a relative target and one with an absolute target. The first
  // in the order of names, hpt.log.7, is read, and hpt.log.8 is reported as its duplicate.
  fs::create_symlink("archive/old", at("hpt.log.7"));
  fs::create_symlink(at("archive/old"), at("hpt.log.8"));
  // The same number twice, plain and compressed, as two separate files. No check for identical
  // files could pair them, only their names can; the plain one is the one to be read.
  testing::WriteFile(at("hpt.log.9"), "rotated, also compressed\n");
  testing::WriteFile(at("hpt.log.9.gz"), Gzip("rotated, also compressed\n"));
  // The literal is split because a hex escape takes every hex digit that follows: written in one
  // piece, the 7 would become part of \xfd.
  testing::WriteFile(at("hpt.log.10.xz"), "\xfd" "7zXZ");
  testing::WriteFile(at("hpt.log.11"), "no permission\n");
  ::chmod(at("hpt.log.11").c_str(), 0);
  fs::create_symlink("hpt.log.12", at("hpt.log.12"));  // a loop
  // A hard link makes the live log appear under a predecessor's name. It has to be recognised as
  // the same file, or the live lines would be read twice.
  fs::create_hard_link(at("hpt.log"), at("hpt.log.13"));
  // Unlike the pipe, this device opens at once, so only the check of the file type can keep it
  // out.
  fs::create_symlink("/dev/null", at("hpt.log.14"));
  fs::create_symlink("nowhere", at("hpt.log.15"));
  testing::WriteFile(at("hpt.log.16"), "");  // empty: read, no gzip data
  testing::WriteFile(at("hpt.log-20261221"), "dated\n");
  testing::WriteFile(at("hpt.log-20261220.bz2"), "BZh");
  // Near misses, never looked at.
  for (const char* other : {"hpt.log.bak", "hpt.log.1x", "hpt.logs.1", "xhpt.log.1", "hpt.log-2026", "sr.log.1"})
    testing::WriteFile(at(other), "other\n");
  // Permission bits do not stop root, so under root hpt.log.11 belongs to the files read, and
  // otherwise to those left out with EACCES. Both expected lists depend on this.
  const bool root = ::geteuid() == 0;

  // Asked for in capitals, while the directory holds "hpt.log": the set must give the log under
  // the name it has on disk.
  const RotatedSet set = FindWithoutWaiting(at("HPT.LOG"));
  EXPECT_EQ(set.log, at("hpt.log"));
  EXPECT_EQ(set.directory, dir.string());
  EXPECT_EQ(set.base, "hpt.log");
  EXPECT_EQ(set.directory_error, 0);

  struct Read {
    std::string entry;
    bool gzip;
  };
  // Newest first by name: numbers upwards, then the dated names. The entries added below keep that
  // order, since the comparison goes by position.
  std::vector<Read> expected_read = {{"hpt.log.1", false}, {"HPT.LOG.2.gz", true}, {"hpt.log.3", true},
                                     {"hpt.log.4.gz", false}, {"hpt.log.7", false}, {"hpt.log.9", false}};
  if (root) expected_read.push_back({"hpt.log.11", false});  // root reads it all the same
  expected_read.push_back({"hpt.log.16", false});
  expected_read.push_back({"hpt.log-20261221", false});
  ASSERT_EQ(set.predecessors.size(), expected_read.size());
  for (std::size_t i = 0; i < expected_read.size(); ++i) {
    SCOPED_TRACE(expected_read[i].entry);
    EXPECT_EQ(set.predecessors[i].path, at(expected_read[i].entry));
    EXPECT_EQ(set.predecessors[i].gzip, expected_read[i].gzip);
    // Ranks count the files read and leave no gaps for those left out: hpt.log.7 has rank 4, right
    // after hpt.log.4.gz with rank 3, although 5 and 6 exist.
    EXPECT_EQ(set.predecessors[i].rank, i);
  }

  // The files left out come in the same order of names. A directory and a pipe share a reason and
  // differ only in the error, EISDIR against EINVAL, and the notes checked below word the two
  // differently.
  std::vector<Expected> expected_left = {
      {"hpt.log.5", LeftOutReason::kNotRegularFile, EINVAL},
      {"hpt.log.6", LeftOutReason::kNotRegularFile, EISDIR},
      {"hpt.log.8", LeftOutReason::kDuplicate, 0, "hpt.log.7"},
      {"hpt.log.9.gz", LeftOutReason::kGzipTwin, 0, "hpt.log.9"},
      {"hpt.log.10.xz", LeftOutReason::kCompressedOtherwise},
  };
  if (!root) expected_left.push_back({"hpt.log.11", LeftOutReason::kUnreadable, EACCES});
  expected_left.push_back({"hpt.log.12", LeftOutReason::kUnreadable, ELOOP});
  expected_left.push_back({"hpt.log.13", LeftOutReason::kDuplicate, 0, "live"});
  expected_left.push_back({"hpt.log.14", LeftOutReason::kNotRegularFile, EINVAL});
  expected_left.push_back({"hpt.log.15", LeftOutReason::kUnreadable, ENOENT});
  expected_left.push_back({"hpt.log-20261220.bz2", LeftOutReason::kCompressedOtherwise});
  ASSERT_EQ(set.left_out.size(), expected_left.size());
  for (std::size_t i = 0; i < expected_left.size(); ++i) {
    const Expected& e = expected_left[i];
    SCOPED_TRACE(e.entry);
    EXPECT_EQ(set.left_out[i].path, at(e.entry));
    EXPECT_EQ(set.left_out[i].reason, e.reason);
    EXPECT_EQ(set.left_out[i].error, e.error);
    // An empty same_as expects an empty string, "live" expects the log's own path, and any other
    // entry its full path in the directory: for hpt.log.9.gz that is the path of hpt.log.9.
    EXPECT_EQ(set.left_out[i].same_as, e.same_as.empty() ? "" : e.same_as == "live" ? set.log : at(e.same_as));
  }

  // The notes that name them and say why, one of each kind.
  const auto note_of = [&](const std::string& entry) {
    // An entry missing from left_out yields a text that no note has, so the comparison fails and
    // shows what happened.
    for (const LeftOutFile& file : set.left_out)
      if (file.path == at(entry)) return LeftOutNote(file);
    return std::string("not left out");
  };
  EXPECT_EQ(note_of("hpt.log.10.xz"), at("hpt.log.10.xz") + ": compressed otherwise than with gzip, not read");
  EXPECT_EQ(note_of("hpt.log.5"), at("hpt.log.5") + ": a pipe, a device or a socket, not a file");
  EXPECT_EQ(note_of("hpt.log.6"), at("hpt.log.6") + ": a directory, not a file");
  // The error text is built with strerror here too, because its wording depends on the C library
  // and the locale.
  EXPECT_EQ(note_of("hpt.log.15"), at("hpt.log.15") + ": cannot be read (" + std::strerror(ENOENT) + ")");
  EXPECT_EQ(note_of("hpt.log.8"), at("hpt.log.8") + ": the same file as " + at("hpt.log.7") + ", read once");
  EXPECT_EQ(note_of("hpt.log.13"), at("hpt.log.13") + ": the same file as " + at("hpt.log") + ", read once");
  EXPECT_EQ(note_of("hpt.log.9.gz"), at("hpt.log.9.gz") + ": the same rotation as " + at("hpt.log.9") + ", which is read");
}

// A board that holds a link to the processor's log: the predecessors are those beside the
// file it leads to, matched against that file's name, and none beside the link. A log that is
// not there has its predecessors found all the same; a directory that is not there has none.
TEST(FindRotatedLogs, BesideTheFileALinkedLogLeadsTo) {
  ScratchDir scratch;
  const fs::path top = fs::canonical(scratch.path());
  fs::create_directories(top / "board");
  fs::create_directories(top / "var" / "husky");
  testing::WriteFile(top / "var/husky/tosser.log", "live\n");
  testing::WriteFile(top / "var/husky/tosser.log.1", "one\n");
  testing::WriteFile(top / "var/husky/tosser.log.2.gz", Gzip("two\n"));
  testing::WriteFile(top / "var/husky/hpt.log.1", "named as the link, not as its file\n");
  testing::WriteFile(top / "board/HPT.LOG.1", "beside the link\n");
  // The relative target counts from the directory of the link, so it leads from board to
  // var/husky. The file there has another name than the link, which shows which of the two names
  // the predecessors are matched against.
  fs::create_symlink("../var/husky/tosser.log", top / "board/HPT.LOG");
  testing::WriteFile(top / "board/gone.log.1", "the log itself is not there\n");

  InDirectory in_board(top / "board");
  const RotatedSet linked = FindRotatedLogs("hpt.log");
  // The log keeps the relative form it was asked in, with the letter case found on disk, while the
  // directory is the absolute one of the link's target.
  EXPECT_EQ(linked.log, "HPT.LOG");
  EXPECT_EQ(linked.directory, (top / "var/husky").string());
  EXPECT_EQ(linked.base, "tosser.log");
  ASSERT_EQ(linked.predecessors.size(), 2u);
  EXPECT_EQ(linked.predecessors[0].path, (top / "var/husky/tosser.log.1").string());
  EXPECT_EQ(linked.predecessors[1].path, (top / "var/husky/tosser.log.2.gz").string());
  EXPECT_TRUE(linked.predecessors[1].gzip);
  // The two HPT.LOG.1 and hpt.log.1 decoys are not merely left out with a reason; they never
  // become candidates.
  EXPECT_TRUE(linked.left_out.empty());

  const RotatedSet gone = FindRotatedLogs("gone.log");
  EXPECT_EQ(gone.directory, (top / "board").string());
  ASSERT_EQ(gone.predecessors.size(), 1u);
  EXPECT_EQ(gone.predecessors[0].path, (top / "board/gone.log.1").string());

  // A missing directory is reported through directory_error and not by an exception. An empty name
  // must be survived too, and gives no predecessors.
  const RotatedSet nowhere = FindRotatedLogs("missing/hpt.log");
  EXPECT_EQ(nowhere.directory_error, ENOENT);
  EXPECT_TRUE(nowhere.predecessors.empty());
  EXPECT_TRUE(FindRotatedLogs("").predecessors.empty());
}

// Thousands of other entries and forty rotations, made in two different orders in two
// directories: the same set from both, in the order of the names.
TEST(FindRotatedLogs, LargeDirectoryInAnyOrder) {
  std::vector<std::string> entries;
  for (int i = 0; i < 3000; ++i) entries.push_back("mail" + std::to_string(i) + ".pkt");
  // These begin with the log's whole name and a dot and end in digits, yet "bak0" is no number.
  // They must appear neither among the predecessors nor in left_out.
  for (int i = 0; i < 200; ++i) entries.push_back("hpt.log.bak" + std::to_string(i));
  for (int i = 1; i <= 36; ++i) entries.push_back("hpt.log." + std::to_string(i) + (i > 1 ? ".gz" : ""));
  for (int day = 10; day <= 13; ++day) entries.push_back("hpt.log-202612" + std::to_string(day) + ".gz");
  // The order in which a directory lists its entries can depend on the order they were made in.
  // Fixed seeds give two different orders that stay the same from run to run.
  const auto make = [&](const ScratchDir& dir, unsigned seed) {
    std::vector<std::string> order = entries;
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    for (const std::string& e : order) testing::WriteFile(dir / e, e.ends_with(".gz") ? Gzip(e) : e);
    testing::WriteFile(dir / "hpt.log", "live\n");
  };
  ScratchDir one, two;
  make(one, 1);
  make(two, 2);
  const RotatedSet a = FindRotatedLogs(one.file("hpt.log")), b = FindRotatedLogs(two.file("hpt.log"));
  // Numbers go by value, so hpt.log.2.gz stands before hpt.log.10.gz, which sorting as text would
  // reverse. The dates run backwards, 13 to 10, because a later date is newer and the list starts
  // with the newest.
  std::vector<std::string> expected;
  for (int i = 1; i <= 36; ++i) expected.push_back("hpt.log." + std::to_string(i) + (i > 1 ? ".gz" : ""));
  for (int day = 13; day >= 10; --day) expected.push_back("hpt.log-202612" + std::to_string(day) + ".gz");
  for (const RotatedSet* set : {&a, &b}) {
    ASSERT_EQ(set->predecessors.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(fs::path(set->predecessors[i].path).filename(), expected[i]);
      // Only the first, hpt.log.1, was written plain; the other 39 hold gzip data.
      EXPECT_EQ(set->predecessors[i].gzip, i > 0);
    }
    EXPECT_TRUE(set->left_out.empty());
  }
}

// Takes the date as year, month, day, while CalendarToDay wants day, month, year. The time becomes
// seconds since midnight: 9:30 gives 34200.
SessionStart At(int year, int month, int day, int hour = 0, int minute = 0) {
  return {CalendarToDay(static_cast<std::int16_t>(day), static_cast<std::int16_t>(month),
                        static_cast<std::int16_t>(year)),
          hour * 3600 + minute * 60};
}

TEST(OldestFirst, OrderOfASetByItsContent) {
  const std::optional<SessionStart> none;
  // Each file is given as rank by name (higher is older), first session if known, and whether it
  // is the live log. order holds positions in files, not ranks. For ranks 0, 1, 2 with 19
  // December, no date and 21 December, the undated file stays behind rank 2, its older neighbour,
  // so the result is 0, 2, 1.
  const struct {
    const char* name;
    std::vector<OrderedFile> files;
    std::vector<std::size_t> order;
  } cases[] = {
      {"content agrees with the names",
       {{0, At(2026, 12, 21)}, {1, At(2026, 12, 20)}, {2, At(2026, 12, 19)}, {0, At(2026, 12, 22), true}},
       {2, 1, 0, 3}},
      {"content against the names: the dates decide",
       {{0, At(2026, 12, 19)}, {1, At(2026, 12, 21)}, {2, At(2026, 12, 20)}},
       {0, 2, 1}},
      {"the same day, the time decides",
       {{0, At(2026, 12, 21, 8, 0)}, {1, At(2026, 12, 21, 9, 30)}},
       {0, 1}},
      {"the same start: the older name first",
       {{0, At(2026, 12, 21, 8)}, {2, At(2026, 12, 21, 8)}, {1, At(2026, 12, 21, 8)}},
       {1, 2, 0}},
      {"an undated file follows its older neighbour by name",
       {{0, At(2026, 12, 21)}, {1, none}, {2, At(2026, 12, 19)}},
       {2, 1, 0}},
      {"undated files older than every dated one come first, oldest first",
       {{0, At(2026, 12, 21)}, {3, none}, {1, At(2026, 12, 20)}, {2, none}},
       {1, 3, 2, 0}},
      {"the newest by name undated: after its older neighbour, which came last",
       {{0, none}, {1, At(2026, 12, 21)}, {2, At(2026, 12, 20)}, {0, none, true}},
       {2, 1, 0, 3}},
      {"an undated file moves with its older neighbour",
       {{0, At(2026, 12, 19)}, {1, none}, {2, At(2026, 12, 21)}},
       {0, 2, 1}},
      {"several undated files after one: by name among themselves",
       {{0, none}, {1, none}, {2, none}, {3, At(2026, 12, 5)}, {4, At(2026, 12, 1)}},
       {4, 3, 2, 1, 0}},
      {"nothing dated: by name",
       {{1, none}, {0, none}, {2, none}, {0, none, true}},
       {2, 0, 1, 3}},
      {"the live log is last, whatever its content",
       {{0, none, true}, {1, At(2026, 12, 21)}, {2, At(2026, 12, 20)}},
       {2, 1, 0}},
      {"the live log is last even when it dates from before the others",
       {{0, At(2020, 1, 1), true}, {1, At(2026, 12, 21)}},
       {1, 0}},
      {"equal ranks: as given", {{1, none}, {1, none}, {0, At(2026, 1, 1)}, {0, At(2026, 1, 1)}}, {0, 1, 2, 3}},
      {"no files", {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OldestFirst(c.files), c.order) << c.name;
  }
}

// The predecessors of a directory put in order by what each holds, the first session of each
// asked once.
TEST(OldestFirst, PredecessorsOfASetByTheirFirstSessions) {
  // By name the order would be 3, 2, 1, 0. The dates put 0 (20 December) before 1 (21 December),
  // and the undated 2 stays behind 3, its older neighbour, which gives 3, 2, 0, 1.
  ScratchDir scratch;
  testing::WriteFile(scratch / "sbbsecho.log", "live\n");
  testing::WriteFile(scratch / "sbbsecho.0.log", "2026-12-20\n");
  testing::WriteFile(scratch / "sbbsecho.1.log", "2026-12-21\n");  // content against the names
  testing::WriteFile(scratch / "sbbsecho.2.log", "\n");           // no date
  testing::WriteFile(scratch / "sbbsecho.3.log.gz", Gzip("2026-12-18\n"));
  const RotatedSet set = FindRotatedLogs(scratch.file("sbbsecho.log"));
  ASSERT_EQ(set.predecessors.size(), 4u);
  std::map<std::string, int> asked;
  const std::vector<RotatedFile> ordered = PredecessorsOldestFirst(set, [&](const RotatedFile& file) {
    const std::string entry = fs::path(file.path).filename().string();
    ++asked[entry];
    const std::map<std::string, std::optional<SessionStart>> sessions = {
        {"sbbsecho.0.log", At(2026, 12, 20)},
        {"sbbsecho.1.log", At(2026, 12, 21)},
        {"sbbsecho.2.log", std::nullopt},
        {"sbbsecho.3.log.gz", At(2026, 12, 18)},
    };
    // at() throws for an entry that is not in the table, so asking for the live log's first
    // session would fail the test.
    return sessions.at(entry);
  });
  std::vector<std::string> names;
  for (const RotatedFile& file : ordered) names.push_back(fs::path(file.path).filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"sbbsecho.3.log.gz", "sbbsecho.2.log", "sbbsecho.0.log",
                                             "sbbsecho.1.log"}));
  // Four entries, each asked once: the undated file is asked too, and its missing answer must not
  // lead to a second question.
  EXPECT_EQ(asked.size(), 4u);
  for (const auto& [entry, times] : asked) EXPECT_EQ(times, 1) << entry;
  // The gzip flag has to travel with its file through the reordering: the compressed file was last
  // in the set and is now first.
  EXPECT_TRUE(ordered[0].gzip);
}

}  // namespace
}  // namespace varnex
