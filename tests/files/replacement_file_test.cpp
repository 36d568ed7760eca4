#include "files/replacement_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "common/scratch_dir.h"
#include "files/io_error.h"

namespace varnex {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScratchDir;
using testing::WriteFile;

constexpr uid_t kNobody = 65534;

std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

int ModeOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0);
  return static_cast<int>(st.st_mode & 07777);
}

// The number of a process that has ended: a child that is started and waited for.
pid_t EndedProcess() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  ::waitpid(pid, nullptr, 0);
  return pid;
}

// Runs body in a child process and gives its exit code (-1 when it did not exit).
int InChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 99;
    try {
      code = body();
    } catch (const IoError& failure) {
      code = 100 + failure.code();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The error number of the IoError that making a replacement of target raises (0 for none).
int CreationError(const std::string& target) {
  try {
    ReplacementFile replacement(target);
    return 0;
  } catch (const IoError& failure) {
    EXPECT_EQ(failure.file(), target);
    return failure.code();
  }
}

TEST(ReplacementFile, TargetChangesOnlyAtCommitAndWhole) {
  ScratchDir dir;
  const std::string target = dir.Write("VARNEX.BBS", "yesterday's bulletin\r\n");
  const std::set<std::string> before = Entries(dir.path());
  {
    ReplacementFile replacement(target);
    replacement.Write("today's ");
    replacement.Write("bulletin\r\n");
    EXPECT_EQ(ReadFile(target), "yesterday's bulletin\r\n") << "not before the commit";
    const std::set<std::string> during = Entries(dir.path());
    ASSERT_EQ(during.size(), before.size() + 1);
    EXPECT_TRUE(during.count(replacement.temporary_name()));
    EXPECT_TRUE(replacement.temporary_name().starts_with(".VARNEX.BBS.new-" + std::to_string(::getpid()) + "-"))
        << replacement.temporary_name();
    EXPECT_EQ(ReadFile(dir / replacement.temporary_name()), "today's bulletin\r\n") << "written through";
    replacement.Commit();
    EXPECT_EQ(replacement.fd(), -1);
  }
  EXPECT_EQ(ReadFile(target), "today's bulletin\r\n");
  EXPECT_EQ(Entries(dir.path()), before) << "nothing left beside it";
}

TEST(ReplacementFile, WithoutCommitTheTargetStaysAndTheTemporaryGoes) {
  ScratchDir dir;
  const std::string existing = dir.Write("OLD.BBS", "old whole file\r\n");
  const std::string fresh = dir.file("NEW.BBS");
  const std::set<std::string> before = Entries(dir.path());
  {
    ReplacementFile replace_existing(existing);
    replace_existing.Write(std::string(100000, 'x'));
    ReplacementFile create_fresh(fresh);
    create_fresh.Write("never seen");
  }
  {
    ReplacementFile abandoned(existing);
    abandoned.Write("partial");
    abandoned.Abandon();
    EXPECT_EQ(abandoned.fd(), -1);
    EXPECT_THROW(abandoned.Write("more"), IoError);
    EXPECT_THROW(abandoned.Commit(), IoError);
  }
  EXPECT_EQ(ReadFile(existing), "old whole file\r\n");
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(Entries(dir.path()), before);
}

// A new file gets what the system gives a new file; a replaced one keeps its permission bits
// and, where the caller may give it (the superuser), its owner.
TEST(ReplacementFile, PermissionBitsAndOwner) {
  struct Case {
    const char* what;
    int existing_mode;  // -1: no file before
    mode_t umask;
    int expected_mode;
    uid_t owner = 0;  // of the existing file, where the tests run as the superuser
  };
  const Case cases[] = {
      {"new file, umask 022", -1, 022, 0644},
      {"new file, umask 077", -1, 077, 0600},
      {"existing 0640 under umask 022", 0640, 022, 0640},
      {"existing 0666 under umask 077", 0666, 077, 0666},
      {"existing 0755", 0755, 022, 0755},
      {"existing set-user-ID file", 04755, 022, 04755},
      {"existing file of another owner", 0604, 022, 0604, kNobody},
  };
  const bool superuser = ::geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.owner != 0 && !superuser) continue;
    ScratchDir dir;
    const std::string target = dir.file("VARNEX.BBS");
    if (c.existing_mode >= 0) {
      WriteFile(target, "old");
      if (superuser) {  // first: a change of owner clears a set-ID bit
        ASSERT_EQ(::chown(target.c_str(), c.owner, static_cast<gid_t>(c.owner)), 0);
      }
      ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.existing_mode)), 0);
    }
    const mode_t saved = ::umask(c.umask);
    ReplacementFile replacement(target);
    replacement.Write("new");
    replacement.Commit();
    ::umask(saved);
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(ModeOf(target), c.expected_mode);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    if (c.existing_mode >= 0 && superuser) {
      EXPECT_EQ(st.st_uid, c.owner);
      EXPECT_EQ(st.st_gid, static_cast<gid_t>(c.owner));
    } else {
      EXPECT_EQ(st.st_uid, ::geteuid());
    }
  }
}

TEST(ReplacementFile, KeepsExtendedAttributes) {
  ScratchDir dir;
  const std::string target = dir.Write("VARNEX.BBS", "old");
  const std::string value = "kept across the replacement";
  if (::setxattr(target.c_str(), "user.varnex.note", value.data(), value.size(), 0) != 0) {
    GTEST_SKIP() << "this file system takes no user attributes: " << std::strerror(errno);
  }
  ReplacementFile replacement(target);
  replacement.Write("new");
  replacement.Commit();
  char got[100] = {};
  const ssize_t length = ::getxattr(target.c_str(), "user.varnex.note", got, sizeof got);
  ASSERT_GE(length, 0) << std::strerror(errno);
  EXPECT_EQ(std::string(got, static_cast<std::size_t>(length)), value);
  EXPECT_EQ(ReadFile(target), "new");
}

// A link is replaced where it points, the link itself stays, and the temporary lies in the
// directory of the file it replaces.
TEST(ReplacementFile, SymbolicLinksAreFollowed) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
    std::string replaced;  // the file that gets the new contents, inside the scratch directory
    bool existed;
  };
  const Case cases[] = {
      {"relative link into another directory", {{"VARNEX.BBS", "files/bulletin.bbs"}}, "files/bulletin.bbs", true},
      {"chain of links", {{"VARNEX.BBS", "second"}, {"second", "files/bulletin.bbs"}}, "files/bulletin.bbs", true},
      {"relative link inside a linked directory",
       {{"VARNEX.BBS", "files/link"}, {"files/link", "bulletin.bbs"}}, "files/bulletin.bbs", true},
      {"link to a file not there yet", {{"VARNEX.BBS", "files/bulletin.bbs"}}, "files/bulletin.bbs", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    fs::create_directory(dir / "files");
    if (c.existed) dir.Write(c.replaced, "old");
    for (const auto& [name, to] : c.links) fs::create_symlink(to, dir / name);
    const std::set<std::string> top = Entries(dir.path()), inner = Entries(dir / "files");

    ReplacementFile replacement(dir.file("VARNEX.BBS"));
    EXPECT_TRUE(Entries(dir / "files").count(replacement.temporary_name()));
    EXPECT_EQ(replacement.base_name(), "bulletin.bbs");
    replacement.Write("new");
    replacement.Commit();

    EXPECT_EQ(ReadFile(dir / c.replaced), "new");
    for (const auto& [name, to] : c.links) {
      EXPECT_TRUE(fs::is_symlink(dir / name)) << name;
      EXPECT_EQ(fs::read_symlink(dir / name), to);
    }
    EXPECT_EQ(Entries(dir.path()), top);
    std::set<std::string> expected_inner = inner;
    expected_inner.insert("bulletin.bbs");
    EXPECT_EQ(Entries(dir / "files"), expected_inner);
  }
}

// What cannot be replaced is refused at once, before anything is written, without waiting on a
// pipe or a device, and leaves nothing behind.
TEST(ReplacementFile, Refusals) {
  struct Case {
    const char* what;
    std::function<std::string(const ScratchDir&)> prepare;  // gives the target's name
    int error;
  };
  const Case cases[] = {
      {"a directory", [](const ScratchDir& d) { fs::create_directory(d / "VARNEX.BBS"); return d.file("VARNEX.BBS"); },
       EISDIR},
      {"a name ending in a slash", [](const ScratchDir& d) { return d.file("sub") + "/"; }, EISDIR},
      {"a pipe without a reader",
       [](const ScratchDir& d) {
         ::mkfifo(d.file("VARNEX.BBS").c_str(), 0644);
         return d.file("VARNEX.BBS");
       },
       EINVAL},
      {"a link to a device",
       [](const ScratchDir& d) {
         fs::create_symlink("/dev/null", d / "VARNEX.BBS");
         return d.file("VARNEX.BBS");
       },
       EINVAL},
      {"a link to itself",
       [](const ScratchDir& d) {
         fs::create_symlink("VARNEX.BBS", d / "VARNEX.BBS");
         return d.file("VARNEX.BBS");
       },
       ELOOP},
      {"a directory that does not exist", [](const ScratchDir& d) { return d.file("nodir/VARNEX.BBS"); }, ENOENT},
      {"a file below a file",
       [](const ScratchDir& d) {
         d.Write("plain", "x");
         return d.file("plain/VARNEX.BBS");
       },
       ENOTDIR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::string target = c.prepare(dir);
    const std::set<std::string> before = Entries(dir.path());
    EXPECT_EQ(CreationError(target), c.error);
    EXPECT_EQ(Entries(dir.path()), before);
  }
}

// While it is written, the temporary beside a file that others may not read is not readable by
// them either, whatever the umask: its bits are never wider than the target's.
TEST(ReplacementFile, TemporaryNeverWiderThanTheTarget) {
  for (const mode_t umask : {mode_t{0}, mode_t{022}}) {
    for (const mode_t target_mode : {mode_t{0600}, mode_t{0640}, mode_t{0400}}) {
      SCOPED_TRACE(::testing::Message() << "umask " << std::oct << umask << ", target " << target_mode);
      ScratchDir dir;
      const std::string target = dir.Write("VARNEX.BBS", "old");
      ASSERT_EQ(::chmod(target.c_str(), target_mode), 0);
      const mode_t saved = ::umask(umask);
      {
        ReplacementFile replacement(target);
        ::umask(saved);
        struct stat st {};
        ASSERT_EQ(::fstat(replacement.fd(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777 & ~target_mode & 0077, 0u) << std::oct << (st.st_mode & 07777);
      }
      ::umask(saved);
    }
  }
}

// Write permissions count for a user who is not the superuser: the file's own, although the
// rename needs only the directory's, and the directory's, which takes the temporary.
TEST(ReplacementFile, PermissionsOfAnotherUser) {
  struct Case {
    const char* what;
    int file_mode, dir_mode;
    int error;
  };
  const Case cases[] = {
      {"writable file in a writable directory", 0666, 0777, 0},
      {"read-only file in a writable directory", 0444, 0777, EACCES},
      {"writable file in a directory that takes no new file", 0666, 0555, EACCES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir scratch;
    ::chmod(scratch.path().c_str(), 0755);
    fs::create_directory(scratch / "board");
    const std::string target = scratch.Write("board/VARNEX.BBS", "old");
    ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.file_mode)), 0);
    ASSERT_EQ(::chmod((scratch / "board").c_str(), static_cast<mode_t>(c.dir_mode)), 0);
    const int code = InChild([&] {
      if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 98;
      ReplacementFile replacement(target);
      replacement.Write("new");
      replacement.Commit();
      return 0;
    });
    EXPECT_EQ(code, c.error == 0 ? 0 : 100 + c.error);
    EXPECT_EQ(ReadFile(target), c.error == 0 ? "new" : "old");
    EXPECT_EQ(Entries(scratch / "board"), std::set<std::string>{"VARNEX.BBS"});
  }
}

// A write the file system refuses (here: beyond the process's file size limit, as a full disk
// would) is reported, and the target stays whole.
TEST(ReplacementFile, FailedWriteLeavesTheTargetWhole) {
  ScratchDir dir;
  const std::string target = dir.Write("VARNEX.BBS", "old whole file");
  const int code = InChild([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &small);
    ReplacementFile replacement(target);
    replacement.Write(std::string(100000, 'x'));
    replacement.Commit();
    return 0;
  });
  EXPECT_EQ(code, 100 + EFBIG);
  EXPECT_EQ(ReadFile(target), "old whole file");
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"VARNEX.BBS"});
}

// Temporaries of processes that have ended go; those of live processes (this one's among them),
// those locked by a process elsewhere and files that only look alike stay.
TEST(ReplacementFile, StaleTemporariesOfEndedProcessesAreRemoved) {
  ScratchDir dir;
  const std::string target = dir.Write("VARNEX.BBS", "old");
  const std::string dead = std::to_string(EndedProcess());
  const std::string alive = std::to_string(::getppid());
  const std::string self = std::to_string(::getpid());
  const std::vector<std::string> stale = {".VARNEX.BBS.new-" + dead + "-0", ".VARNEX.BBS.new-" + dead + "-17"};
  const std::vector<std::string> kept = {
      ".VARNEX.BBS.new-" + alive + "-0",  // a live process's
      ".VARNEX.BBS.new-" + self + "-999",  // this process's
      ".VARNEX.BBS.new-" + dead + "-x",    // not a temporary's name
      ".VARNEX.BBS.new-" + dead,
      ".VARNEX.BBS.new--0",
      ".OTHER.BBS.new-" + dead + "-0",  // another target's
      "VARNEX.BBS.new-" + dead + "-0",
  };
  for (const std::string& name : stale) dir.Write(name, "left by a killed run");
  for (const std::string& name : kept) dir.Write(name, "keep");
  // Locked: its process lives in another process-number space that shares the directory.
  const std::string locked = ".VARNEX.BBS.new-" + dead + "-5";
  dir.Write(locked, "in use elsewhere");
  const int lock = ::open(dir.file(locked).c_str(), O_RDONLY);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  const pid_t holder = ::fork();  // the lock is held by another open file description
  if (holder == 0) {
    ::pause();
    ::_exit(0);
  }
  ::close(lock);

  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert({"VARNEX.BBS", locked});
  {
    ReplacementFile replacement(target);
    std::set<std::string> during = expected;
    during.insert(replacement.temporary_name());
    EXPECT_EQ(Entries(dir.path()), during);
  }
  EXPECT_EQ(Entries(dir.path()), expected);

  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // Once the lock is let go, the next replacement removes that one too.
  for (const std::string& name : stale) dir.Write(name, "left by a killed run");
  {
    ReplacementFile replacement(target);
    std::set<std::string> during = expected;
    during.erase(locked);  // no longer locked by anyone
    during.insert(replacement.temporary_name());
    EXPECT_EQ(Entries(dir.path()), during);
  }
  EXPECT_EQ(ReadFile(target), "old");
}

// In a board directory that several users share, a temporary of another user's process that
// still runs stays: kill(pid, 0) answers EPERM for it, which is not the ESRCH of a process that
// has ended. The replacement is made by a child that drops to nobody; the owner of the
// temporary is this process (or, when the tests do not run as the superuser, process 1).
TEST(ReplacementFile, TemporaryOfAnotherUsersLiveProcessStays) {
  const bool superuser = ::geteuid() == 0;
  const pid_t owner = superuser ? ::getpid() : 1;
  if (!superuser && (::kill(owner, 0) == 0 || errno != EPERM))
    GTEST_SKIP() << "no process of another user to own the temporary";
  ScratchDir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  const std::string live = ".VARNEX.BBS.new-" + std::to_string(owner) + "-0";
  dir.Write(live, "in use by another user's run");
  const std::string dead = ".VARNEX.BBS.new-" + std::to_string(EndedProcess()) + "-0";
  dir.Write(dead, "left by a killed run");
  const std::string target = dir.file("VARNEX.BBS");
  const int code = InChild([&] {
    if (superuser && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) return 98;
    if (::kill(owner, 0) == 0 || errno != EPERM) return 97;  // the case this test is about
    ReplacementFile replacement(target);
    replacement.Write("new");
    replacement.Commit();
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"VARNEX.BBS", live})) << "the ended process's goes, the live one's stays";
}

// A process killed while it writes leaves the target as it was and its temporary, which the
// next replacement removes; two replacements of one target at once both commit.
TEST(ReplacementFile, KilledWriterAndReplacementsAtOnce) {
  ScratchDir dir;
  const std::string target = dir.Write("VARNEX.BBS", "old");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t writer = ::fork();
  if (writer == 0) {
    ReplacementFile replacement(target);
    replacement.Write("half of the ");
    if (::write(ready[1], "x", 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(ReadFile(target), "old");
  EXPECT_EQ(Entries(dir.path()).size(), 2u) << "the killed writer's temporary is there";

  {
    ReplacementFile first(target);
    ReplacementFile second(target);
    EXPECT_NE(first.temporary_name(), second.temporary_name());
    EXPECT_EQ(Entries(dir.path()).size(), 3u) << "the killed writer's temporary went; ours stay";
    first.Write("first");
    second.Write("second");
    first.Commit();
    EXPECT_EQ(ReadFile(target), "first");
    second.Commit();
  }
  EXPECT_EQ(ReadFile(target), "second");
  EXPECT_EQ(Entries(dir.path()), std::set<std::string>{"VARNEX.BBS"});
}

// What a terminating signal's handler calls removes the temporaries not committed yet, and
// only those.
TEST(ReplacementFile, UnfinishedReplacementsGoOnATerminatingSignal) {
  ScratchDir dir;
  const std::string done = dir.Write("DONE.BBS", "old");
  const std::string busy = dir.Write("BUSY.BBS", "old");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    struct sigaction on_term {};
    on_term.sa_handler = [](int) {
      RemoveUnfinishedReplacements();
      ::_exit(0);
    };
    ::sigaction(SIGTERM, &on_term, nullptr);
    ReplacementFile finished(done);
    finished.Write("new");
    finished.Commit();
    ReplacementFile unfinished(busy);
    unfinished.Write("half");
    if (::write(ready[1], "x", 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(2);
  }
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ::kill(child, SIGTERM);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile(done), "new");
  EXPECT_EQ(ReadFile(busy), "old");
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"BUSY.BBS", "DONE.BBS"}));
}

// A target name of the longest length a file name may have still gets a temporary name that
// the system takes.
TEST(ReplacementFile, LongestNames) {
  ScratchDir dir;
  const std::string target = dir.Write(std::string(255, 'L'), "old");
  ReplacementFile replacement(target);
  EXPECT_LE(replacement.temporary_name().size(), 255u);
  replacement.Write("new");
  replacement.Commit();
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_EQ(Entries(dir.path()).size(), 1u);
}

}  // namespace
}  // namespace varnex
