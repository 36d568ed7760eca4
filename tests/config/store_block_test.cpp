// Storing the configuration block into an executable: into a running program, into files the
// caller may not change, through links, after an interrupted store.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <csignal>
#include <ctime>
#include <string>
#include <thread>

#include "config/exe_patcher.h"
#include "common/held_lock.h"
#include "signals/signals.h"
#include "executable_image.h"

namespace varnex {
namespace {

using testing::Bytes;
using testing::Exists;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

constexpr uid_t kNobody = 65534;

// A block with settings of its own, as the dialogue or a counted run would leave it.
ConfigBlock ChangedBlock() {
  ConfigBlock block = Config();
  block.LogFileName.assign("NEW.LOG");
  block.BbsName.assign("MAPLE RIDGE BBS");
  block.RunCount = 42;
  return block;
}

// The run counter of the block in the images below.
constexpr std::int16_t kImageCount = 7;

// An image holding the default block, with the run counter kImageCount, at offset `at` of
// `size` filler bytes.
Bytes ImageWithBlock(std::size_t size, std::size_t at) {
  Bytes image = testing::Filler(size);
  ConfigBlock block = Config();
  block.RunCount = kImageCount;
  testing::Put(image, at, testing::BlockBytes(block));
  return image;
}

// The block as a store that keeps the stored count leaves it in a file that held `count`.
Bytes StoredBytes(ConfigBlock block, std::int16_t count = kImageCount) {
  block.RunCount = count;
  return testing::BlockBytes(block);
}

// A store of a copy of the block that keeps the file's run counter.
StoreOutcome Store(const std::filesystem::path& file, const ConfigBlock& block) {
  ConfigBlock copy = block;
  return StoreBlock(file.string(), copy, RunCounting::KeepStoredCount);
}

int ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0);
  return static_cast<int>(st.st_mode & 07777);
}

// Runs the store in a child process, as the user nobody when the tests run as the superuser
// (who may write anything), and gives its outcome.
std::optional<StoreOutcome> StoreAsOtherUser(const std::filesystem::path& file, const ConfigBlock& block) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) ::_exit(100);
    ::_exit(static_cast<int>(Store(file, block)));
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 3) {
    return std::nullopt;
  }
  return static_cast<StoreOutcome>(WEXITSTATUS(status));
}

class StoreBlockTest : public ::testing::Test {
 protected:
  void SetUp() override { ::chmod(dir_.path().c_str(), 0755); }
  bool TempLeft() const { return testing::ReplacementLeft(dir_.path(), "VARNEX.EXE"); }

  ScratchDir dir_;
  std::filesystem::path exe_ = dir_ / "VARNEX.EXE";
};

TEST_F(StoreBlockTest, Messages) {
  EXPECT_EQ(StoreMessage(StoreOutcome::Stored), "");
  EXPECT_EQ(StoreMessage(StoreOutcome::CannotModify), "Unable to modify VARNEX.EXE!");
  EXPECT_EQ(StoreMessage(StoreOutcome::NotLocated), "Unable to locate configuration data!");
  EXPECT_EQ(StoreMessage(StoreOutcome::StoreFailed), "Error storing configuration data");
}

TEST_F(StoreBlockTest, WritesTheWholeBlockAtTheSignatureWithTheTimeOfTheStore) {
  Bytes image = ImageWithBlock(30000, 21000);
  WriteBytes(exe_, image);
  const timespec old_stamp{std::time(nullptr) - 86400 * 400, 0};
  const timespec times[2] = {{0, UTIME_OMIT}, old_stamp};
  ASSERT_EQ(::utimensat(AT_FDCWD, exe_.c_str(), times, 0), 0);

  const ConfigBlock block = ChangedBlock();
  const timespec before = testing::FileSystemNow(exe_.parent_path());
  EXPECT_EQ(Store(exe_, block), StoreOutcome::Stored);
  const timespec after = testing::FileSystemNow(exe_.parent_path());

  testing::Put(image, 21000, StoredBytes(block));
  EXPECT_EQ(ReadBytes(exe_), image);
  struct stat st {};
  ASSERT_EQ(::stat(exe_.c_str(), &st), 0);
  EXPECT_TRUE(testing::NotLater(before, st.st_mtim));
  EXPECT_TRUE(testing::NotLater(st.st_mtim, after));
  EXPECT_FALSE(TempLeft());
}

TEST_F(StoreBlockTest, FileWithoutTheSignatureIsLeftAlone) {
  const Bytes image = testing::Filler(50000);
  WriteBytes(exe_, image);
  EXPECT_EQ(Store(exe_, ChangedBlock()), StoreOutcome::NotLocated);
  EXPECT_EQ(ReadBytes(exe_), image);
  EXPECT_FALSE(TempLeft());
}

TEST_F(StoreBlockTest, MissingFileIsRefusedAndNothingIsCreated) {
  EXPECT_EQ(Store(exe_, ChangedBlock()), StoreOutcome::CannotModify);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(StoreBlockTest, ReadOnlyFileIsRefusedAndUntouched) {
  const Bytes image = ImageWithBlock(8000, 100);
  WriteBytes(exe_, image);
  ASSERT_EQ(::chmod(exe_.c_str(), 0555), 0);
  struct stat before {};
  ASSERT_EQ(::stat(exe_.c_str(), &before), 0);

  EXPECT_EQ(Store(exe_, ChangedBlock()), StoreOutcome::CannotModify);
  struct stat after {};
  ASSERT_EQ(::stat(exe_.c_str(), &after), 0);
  EXPECT_EQ(ReadBytes(exe_), image);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_FALSE(TempLeft());
}

// The permission checks for a user who is not the superuser: the file's own write permission
// counts although the replacing rename would only need the directory's, and a directory that
// takes no new file refuses the store.
struct PermissionCase {
  const char* what;
  int file_mode, dir_mode;
  StoreOutcome outcome;
  int mode_after = -1;  // the new file's permission bits, where they matter
};

// A board directory made by the test's user, the store run by another (nobody, when the tests
// run as the superuser; otherwise the test's user itself, for whom the file is not its own only
// when the superuser set it up).
void CheckStoreAsOtherUser(const PermissionCase& c) {
  SCOPED_TRACE(c.what);
  ScratchDir scratch;
  ::chmod(scratch.path().c_str(), 0755);
  const std::filesystem::path board = scratch / "board";
  std::filesystem::create_directory(board);
  const std::filesystem::path exe = board / "VARNEX.EXE";
  const Bytes image = ImageWithBlock(5000, 2000);
  WriteBytes(exe, image);
  ASSERT_EQ(::chmod(exe.c_str(), static_cast<mode_t>(c.file_mode)), 0);
  ASSERT_EQ(::chmod(board.c_str(), static_cast<mode_t>(c.dir_mode)), 0);

  const ConfigBlock block = ChangedBlock();
  EXPECT_EQ(StoreAsOtherUser(exe, block), c.outcome);
  Bytes expected = image;
  if (c.outcome == StoreOutcome::Stored) testing::Put(expected, 2000, StoredBytes(block));
  EXPECT_EQ(ReadBytes(exe), expected);
  if (c.mode_after >= 0) {
    EXPECT_EQ(ModeOf(exe), c.mode_after);
  }
  EXPECT_FALSE(testing::ReplacementLeft(board, "VARNEX.EXE"));
}

TEST_F(StoreBlockTest, PermissionsOfAnotherUser) {
  CheckStoreAsOtherUser({"writable file in a directory that takes no new file", 0666, 0555, StoreOutcome::CannotModify});
}

// Cases that need a file owned by someone else than the storing user: only the superuser can
// set them up.
TEST_F(StoreBlockTest, PermissionsOfAFileOfAnotherOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser, to store as another user than the file's owner";
  const PermissionCase cases[] = {
      {"file and directory writable", 0666, 0777, StoreOutcome::Stored, 0666},
      {"file of another owner, not writable for the user, in a writable directory", 0644, 0777,
       StoreOutcome::CannotModify},
      // The new file is the storing user's: it must not run with the old owner's rights.
      {"set-user-ID file of another owner", 04777, 0777, StoreOutcome::Stored, 0777},
  };
  for (const PermissionCase& c : cases) CheckStoreAsOtherUser(c);
}

// Stores running at the same time in one directory wait for each other: none fails, none takes
// the other's replacement, every counted store is counted, and the file ends with the other
// settings of one of the blocks, whole.
TEST_F(StoreBlockTest, StoresAtTheSameTimeDoNotDisturbEachOther) {
  WriteBytes(exe_, ImageWithBlock(200000, 150000));
  constexpr int kStores = 100;
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = ::fork();
    ASSERT_GE(children[i], 0);
    if (children[i] == 0) {
      ConfigBlock block = ChangedBlock();
      block.BbsName.assign(i == 0 ? "FIRST" : "SECOND BOARD");
      int failures = 0;
      std::int16_t last = 0;
      for (int n = 0; n < kStores; ++n) {
        failures += StoreBlock(exe_.string(), block, RunCounting::CountThisRun) != StoreOutcome::Stored;
        failures += block.RunCount <= last;  // each store counts past the one before
        last = block.RunCount;
      }
      ::_exit(failures > 0 ? 1 : 0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a store failed";
  }
  const ConfigBlock stored = testing::BlockAt(ReadBytes(exe_), 150000);
  EXPECT_EQ(stored.RunCount, kImageCount + 2 * kStores);
  EXPECT_TRUE(stored.BbsName.view() == "FIRST" || stored.BbsName.view() == "SECOND BOARD");
  EXPECT_EQ(ReadBytes(exe_).size(), 200000u);
  EXPECT_FALSE(TempLeft());
}

// The run counter written is the file's, read at the moment of the store: one more for a
// counted run (stopping at 32,767), the same for a store of settings (0 repaired to 1). The
// block takes the count stored; every other byte is the block's own.
TEST_F(StoreBlockTest, RunCounterComesFromTheFileAtTheStore) {
  struct Case {
    RunCounting counting;
    std::int16_t in_file, in_memory, stored;
  };
  const Case cases[] = {
      {RunCounting::CountThisRun, 7, 2, 8},          {RunCounting::CountThisRun, 1, 100, 2},
      {RunCounting::CountThisRun, 32767, 5, 32767},  {RunCounting::KeepStoredCount, 7, 2, 7},
      {RunCounting::KeepStoredCount, 0, 1, 1},       {RunCounting::KeepStoredCount, -3, 1, -3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "file " << c.in_file << ", memory " << c.in_memory);
    Bytes image = ImageWithBlock(9000, 3000);
    testing::Put(image, 3000 + offsetof(ConfigBlock, RunCount),
                 Bytes{static_cast<std::uint8_t>(c.in_file & 0xFF), static_cast<std::uint8_t>((c.in_file >> 8) & 0xFF)});
    WriteBytes(exe_, image);
    ConfigBlock block = ChangedBlock();
    block.RunCount = c.in_memory;
    EXPECT_EQ(StoreBlock(exe_.string(), block, c.counting), StoreOutcome::Stored);
    EXPECT_EQ(block.RunCount, c.stored);
    testing::Put(image, 3000, testing::BlockBytes(block));
    EXPECT_EQ(ReadBytes(exe_), image);
  }
  // A store that fails leaves the count in memory as it was.
  WriteBytes(exe_, testing::Filler(9000));
  ConfigBlock block = ChangedBlock();
  EXPECT_EQ(StoreBlock(exe_.string(), block, RunCounting::CountThisRun), StoreOutcome::NotLocated);
  EXPECT_EQ(block.RunCount, 42);
}

TEST_F(StoreBlockTest, KeepsPermissionBitsAndOwner) {
  struct Case {
    int mode;
    uid_t owner;  // taken only when the tests run as the superuser
  };
  const bool superuser = ::geteuid() == 0;
  for (const Case& c : {Case{0755, 0}, Case{0700, 0}, Case{0640, 0}, Case{04755, 0}, Case{0751, kNobody}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << std::oct << c.mode << std::dec << " owner " << c.owner);
    WriteBytes(exe_, ImageWithBlock(5000, 1000));
    const uid_t owner = superuser ? c.owner : ::geteuid();
    const gid_t group = superuser ? static_cast<gid_t>(c.owner) : ::getegid();
    if (superuser) {
      ASSERT_EQ(::chown(exe_.c_str(), owner, group), 0);
    }
    ASSERT_EQ(::chmod(exe_.c_str(), static_cast<mode_t>(c.mode)), 0);

    EXPECT_EQ(Store(exe_, ChangedBlock()), StoreOutcome::Stored);
    struct stat st {};
    ASSERT_EQ(::stat(exe_.c_str(), &st), 0);
    EXPECT_EQ(static_cast<int>(st.st_mode & 07777), c.mode);
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(testing::BlockAt(ReadBytes(exe_), 1000).BbsName.view(), "MAPLE RIDGE BBS");
  }
}

// The executable of a running program cannot be opened for writing; the store must succeed all
// the same, leave a runnable program with the new block, and not disturb the running one.
TEST_F(StoreBlockTest, StoresIntoTheExecutableOfARunningProgram) {
  Bytes image = ReadBytes("/bin/sleep");
  const std::size_t at = image.size();
  const Bytes block_bytes = testing::BlockBytes(Config());
  image.insert(image.end(), block_bytes.begin(), block_bytes.end());
  WriteBytes(exe_, image);
  ASSERT_EQ(::chmod(exe_.c_str(), 0755), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::execl(exe_.c_str(), "VARNEX.EXE", "30", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // Wait until the child runs the copy.
  const std::string proc_exe = "/proc/" + std::to_string(child) + "/exe";
  std::error_code error;
  for (int i = 0; i < 500 && std::filesystem::read_symlink(proc_exe, error) != exe_; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(std::filesystem::read_symlink(proc_exe, error), exe_);
  const int in_place = ::open(exe_.c_str(), O_WRONLY);
  EXPECT_EQ(in_place, -1);
  EXPECT_EQ(errno, ETXTBSY) << "writing in place is refused while the program runs";
  if (in_place >= 0) ::close(in_place);

  const ConfigBlock block = ChangedBlock();
  EXPECT_EQ(Store(exe_, block), StoreOutcome::Stored);

  const Bytes stored = ReadBytes(exe_);
  ASSERT_EQ(stored.size(), image.size());
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(at)),
            Bytes(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(at)));
  EXPECT_EQ(testing::BlockBytes(testing::BlockAt(stored, at)), StoredBytes(block, Config().RunCount));
  EXPECT_EQ(ModeOf(exe_), 0755);
  EXPECT_FALSE(TempLeft());

  EXPECT_EQ(::waitpid(child, nullptr, WNOHANG), 0) << "the running program goes on";
  const std::string run_copy = exe_.string() + " 0";
  EXPECT_EQ(std::system(run_copy.c_str()), 0) << "the patched file still runs";

  ::kill(child, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "ended by our signal, nothing else";
}

// A store killed before its rename leaves the executable as it was, and the replacement it
// left behind is removed by the next store. A replacement name that is a link is not followed.
TEST_F(StoreBlockTest, LeftoversOfAnInterruptedStore) {
  Bytes image = ImageWithBlock(12000, 7000);
  WriteBytes(exe_, image);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PatcherOpenResult opened = ExePatcher::Open(exe_.string(), 4096, StampMode::LeaveStamp);
    if (!opened.patcher) ::_exit(1);
    const Bytes junk(388, 0xEE);
    opened.patcher->WriteAt(7000, junk);
    ::_exit(0);  // killed: no Close, no destructor
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadBytes(exe_), image);
  EXPECT_TRUE(TempLeft());

  const ConfigBlock block = ChangedBlock();
  EXPECT_EQ(Store(exe_, block), StoreOutcome::Stored);
  testing::Put(image, 7000, StoredBytes(block));
  EXPECT_EQ(ReadBytes(exe_), image);
  EXPECT_FALSE(TempLeft());

  // Now replacement names that point at another file: one of an ended process (the child's)
  // and those this process would take next. None is followed.
  const std::filesystem::path victim = dir_ / "victim";
  const Bytes victim_bytes = testing::Filler(100);
  WriteBytes(victim, victim_bytes);
  std::filesystem::create_symlink(victim, dir_ / (".VARNEX.EXE.new-" + std::to_string(child) + "-0"));
  const std::string ours = ".VARNEX.EXE.new-" + std::to_string(::getpid()) + "-";
  constexpr int kPlanted = 2000;
  for (int n = 0; n < kPlanted; ++n) std::filesystem::create_symlink(victim, dir_ / (ours + std::to_string(n)));
  ConfigBlock again = block;
  again.BbsName.assign("AGAIN");
  EXPECT_EQ(Store(exe_, again), StoreOutcome::Stored);
  EXPECT_EQ(testing::BlockAt(ReadBytes(exe_), 7000).BbsName.view(), "AGAIN");
  EXPECT_EQ(ReadBytes(victim), victim_bytes);
  EXPECT_FALSE(Exists(dir_ / (".VARNEX.EXE.new-" + std::to_string(child) + "-0")));
  for (int n = 0; n < kPlanted; ++n) std::filesystem::remove(dir_ / (ours + std::to_string(n)));
  EXPECT_FALSE(TempLeft());
}

// VARNEX.EXE as a symbolic link: the file it names is patched in its own directory, and the
// link stays a link to it.
TEST_F(StoreBlockTest, LinkedExecutableIsPatchedWhereItLies) {
  const std::filesystem::path programs = dir_ / "programs";
  std::filesystem::create_directory(programs);
  const std::filesystem::path target = programs / "varnex-1.0";
  Bytes image = ImageWithBlock(9000, 4000);
  WriteBytes(target, image);
  std::filesystem::create_symlink("programs/varnex-1.0", exe_);

  const ConfigBlock block = ChangedBlock();
  EXPECT_EQ(Store(exe_, block), StoreOutcome::Stored);
  EXPECT_TRUE(std::filesystem::is_symlink(exe_));
  EXPECT_EQ(std::filesystem::read_symlink(exe_), "programs/varnex-1.0");
  testing::Put(image, 4000, StoredBytes(block));
  EXPECT_EQ(ReadBytes(target), image);
  EXPECT_FALSE(testing::ReplacementLeft(programs, "varnex-1.0"));
  EXPECT_FALSE(TempLeft());
}

// A store waits for another store's lock on the directory, about 5 seconds while no other
// store ends: held for longer than the wait, the store is refused as for a file that may not
// be written, and nothing is changed; let go within the wait, the store goes through.
TEST_F(StoreBlockTest, LockHeldElsewhereIsWaitedForAtMostAWhile) {
  const Bytes image = ImageWithBlock(6000, 1000);
  for (bool released_soon : {true, false}) {
    SCOPED_TRACE(released_soon ? "let go soon" : "held on");
    WriteBytes(exe_, image);
    testing::HeldDirectoryLock lock(dir_.path(), released_soon ? std::optional(std::chrono::milliseconds(300)) : std::nullopt);
    const auto start = std::chrono::steady_clock::now();
    const StoreOutcome outcome = Store(exe_, ChangedBlock());
    const auto took = std::chrono::steady_clock::now() - start;
    lock.Release();
    if (released_soon) {
      EXPECT_EQ(outcome, StoreOutcome::Stored);
      EXPECT_EQ(testing::BlockAt(ReadBytes(exe_), 1000).BbsName.view(), "MAPLE RIDGE BBS");
      EXPECT_LT(took, std::chrono::seconds(4)) << "not taken when let go";
    } else {
      EXPECT_EQ(outcome, StoreOutcome::CannotModify);
      EXPECT_EQ(ReadBytes(exe_), image);
      EXPECT_GE(took, std::chrono::seconds(4)) << "given up before the wait was over";
      EXPECT_LT(took, std::chrono::seconds(7)) << "waited on after the wait was over";
    }
    EXPECT_FALSE(TempLeft());
  }
}

// A Ctrl-Break during the wait for another store's lock ends the wait at once: the store is
// refused, nothing is changed, and the flag stays raised for the console, which ends the
// program.
TEST_F(StoreBlockTest, CtrlBreakEndsTheWaitForTheLock) {
  const Bytes image = ImageWithBlock(6000, 1000);
  WriteBytes(exe_, image);
  testing::HeldDirectoryLock lock(dir_.path());
  std::thread ctrl_c([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RaiseBreak();
  });
  const auto start = std::chrono::steady_clock::now();
  const StoreOutcome outcome = Store(exe_, ChangedBlock());
  const auto took = std::chrono::steady_clock::now() - start;
  ctrl_c.join();
  lock.Release();
  EXPECT_TRUE(TakeBreakFlag());
  EXPECT_EQ(outcome, StoreOutcome::CannotModify);
  EXPECT_LT(took, std::chrono::seconds(3)) << "the wait went on after the break";
  EXPECT_EQ(ReadBytes(exe_), image);
  EXPECT_FALSE(TempLeft());
}

// The rewritten file keeps the extended attributes of the old one: a user's note, and where
// the tests run as the superuser a file capability (which a change of owner would clear).
TEST_F(StoreBlockTest, KeepsExtendedAttributes) {
  WriteBytes(exe_, ImageWithBlock(5000, 1000));
  const std::string note = "board program";
  if (::setxattr(exe_.c_str(), "user.varnex.note", note.data(), note.size(), 0) != 0) {
    GTEST_SKIP() << "this file system takes no user attributes";
  }
  // Version 2 of the capability format: the service may bind to low ports (effective, permitted).
  const std::uint32_t capability[5] = {0x02000001, 1u << 10, 0, 0, 0};
  const bool with_capability =
      ::geteuid() == 0 && ::setxattr(exe_.c_str(), "security.capability", capability, sizeof capability, 0) == 0;

  EXPECT_EQ(Store(exe_, ChangedBlock()), StoreOutcome::Stored);
  EXPECT_EQ(testing::BlockAt(ReadBytes(exe_), 1000).BbsName.view(), "MAPLE RIDGE BBS");
  char value[64] = {};
  ssize_t length = ::getxattr(exe_.c_str(), "user.varnex.note", value, sizeof value);
  ASSERT_GE(length, 0);
  EXPECT_EQ(std::string(value, static_cast<std::size_t>(length)), note);
  if (with_capability) {
    std::uint32_t kept[5] = {};
    length = ::getxattr(exe_.c_str(), "security.capability", kept, sizeof kept);
    ASSERT_EQ(length, static_cast<ssize_t>(sizeof kept));
    EXPECT_EQ(std::memcmp(kept, capability, sizeof kept), 0);
  }
}

// The program knows where its own block lies in its file: a copy of the program is patched
// there (found by one look, no search), and the offset is where the signature is.
TEST_F(StoreBlockTest, ProgramsOwnBlockIsFoundWhereItLies) {
  const std::optional<std::uint32_t> own = ProgramBlockOffset();
  ASSERT_TRUE(own.has_value());
  Bytes image = ReadBytes("/proc/self/exe");
  const Bytes signature = testing::SignatureBytes();
  const auto at = std::search(image.begin(), image.end(), signature.begin(), signature.end());
  ASSERT_NE(at, image.end());
  EXPECT_EQ(static_cast<std::size_t>(at - image.begin()), *own);

  WriteBytes(exe_, image);
  ConfigBlock block = ChangedBlock();
  EXPECT_EQ(StoreBlock(exe_.string(), block, RunCounting::CountThisRun), StoreOutcome::Stored);
  EXPECT_EQ(block.RunCount, testing::BlockAt(image, *own).RunCount + 1);
  testing::Put(image, *own, testing::BlockBytes(block));
  EXPECT_EQ(ReadBytes(exe_), image);
}

}  // namespace
}  // namespace varnex
