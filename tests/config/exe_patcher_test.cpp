/*
 * Exercises ExePatcher on scratch files, from opening through searching and writing to closing,
 * and TodayWithTimeOf by itself. The fixture puts a byte image on disk, opens a patcher on it and
 * afterwards compares the file byte for byte with the image. Writes collect in a replacement file
 * beside the target, and Close puts them in place, so tests look both at the target and for a
 * leftover replacement. Error codes are held until TakeLastError fetches them, which makes the
 * order of the calls part of what is tested.
 */
#include "config/exe_patcher.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "executable_image.h"

namespace varnex {
namespace {

using testing::Bytes;
using testing::Exists;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::WriteBytes;

// Takes calendar values as people write them; struct tm counts years from 1900 and months from 0,
// so July 2026 is stored as 126 and 6.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving applies on that date; a fixed 0
  // could shift the result by an hour in summer.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

std::tm Local(std::time_t t) {
  std::tm parts{};
  ::localtime_r(&t, &parts);
  return parts;
}

// UTIME_OMIT leaves the access time alone. The ASSERT returns only from this helper, so after a
// failure the calling test still runs on.
void SetMtime(const std::filesystem::path& path, timespec mtime) {
  const timespec times[2] = {{0, UTIME_OMIT}, mtime};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// A function that returns a value cannot use ASSERT, hence EXPECT; if stat fails, the zeroed stamp
// is returned and the failure is already recorded.
timespec Mtime(const std::filesystem::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mtim;
}

class ExePatcherTest : public ::testing::Test {
 protected:
  std::filesystem::path Make(const Bytes& bytes) {
    WriteBytes(file_, bytes);
    return file_;
  }
  // Throws instead of asserting because it returns a value; GoogleTest reports the exception as a
  // failure of the test, with the error code in its text. The patcher is moved out of the result,
  // so the caller's object decides when it is closed or dropped.
  ExePatcher OpenOrFail(std::uint16_t buffer = 4096, StampMode mode = StampMode::LeaveStamp) {
    PatcherOpenResult opened = ExePatcher::Open(file_.string(), buffer, mode);
    if (!opened.patcher) throw std::runtime_error("Open failed with " + std::to_string(opened.error));
    return std::move(*opened.patcher);
  }
  bool TempLeft() const { return testing::ReplacementLeft(dir_.path(), "TARGET.BIN"); }

  // Must stay declared before file_, whose initializer uses it: members are initialized in order
  // of declaration.
  ScratchDir dir_;
  std::filesystem::path file_ = dir_ / "TARGET.BIN";
  const Bytes signature_ = testing::SignatureBytes();
};

// Runs one search per row and compares the position found. In the 5000-byte row the first window
// is [904, 5000), so a copy at 900 is cut by its border; the next window, [0, 914), holds it
// whole. With 512 bytes the same happens at 2488 in a 3000-byte file: the copy at 2484 lies whole
// in [1986, 2498).
TEST_F(ExePatcherTest, FindSignatureSearchesWindowsFromTheEnd) {
  struct Case {
    const char* what;
    std::size_t size;
    std::vector<std::size_t> copies;
    std::optional<std::size_t> expected;
    std::uint16_t buffer = 4096;
    // Number of bytes at the end of the file kept out of the search: 100 of 20000 hides a copy at
    // 19950. A number larger than the file must still let the copy at 100 be found.
    std::uint32_t leave_out = 0;
    std::optional<std::size_t> partial = std::nullopt;  // the first nine bytes only, at this offset
  };
  // With a 4096-byte buffer and the 10-byte pattern, a 20000-byte file is read as the windows
  // [15904, 20000), [11818, 15914), [7732, 11828), ... each reaching 10 bytes into the one
  // searched before it.
  const Case cases[] = {
      {"file shorter than the buffer", 1000, {3}, 3},
      {"file of the pattern alone", 10, {0}, 0},
      {"pattern in the last bytes", 20000, {19990}, 19990},
      {"pattern across the border of the first two windows", 20000, {15899}, 15899},
      {"pattern across the border into a short last window", 5000, {900}, 900},
      {"file one byte longer than the buffer", 4097, {0}, 0},
      {"copies in different windows: the one nearer the end", 20000, {1000, 15000}, 15000},
      {"copies in one window: the earlier", 20000, {16000, 19000}, 16000},
      {"copy at the first window's start beats one further back", 20000, {15000, 15904}, 15904},
      {"no copy: read to the start", 20000, {}, std::nullopt},
      {"empty file", 0, {}, std::nullopt},
      {"only the first nine bytes at the end", 20000, {}, std::nullopt, 4096, 0, 19991},
      {"smallest buffer, many windows", 3000, {5}, 5, 512},
      {"smallest buffer, across a border", 3000, {2484}, 2484, 512},
      {"left-out tail is not searched", 20000, {10, 19950}, 10, 4096, 100},
      {"left out more than the file", 3000, {100}, 100, 4096, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes image = testing::Filler(c.size);
    for (std::size_t at : c.copies) testing::Put(image, at, signature_);
    // Placed at 19991, the nine bytes end exactly with the file, so a match would need a tenth
    // byte beyond the end.
    if (c.partial) testing::Put(image, *c.partial, Bytes(signature_.begin(), signature_.end() - 1));
    Make(image);

    ExePatcher patcher = OpenOrFail(c.buffer);
    const bool found = patcher.FindSignature(signature_, c.leave_out);
    EXPECT_EQ(found, c.expected.has_value());
    if (found && c.expected) {
      EXPECT_EQ(patcher.FoundPosition(), static_cast<std::int32_t>(*c.expected));
    }
    // Finding nothing is an ordinary result, not an error, so no code may be pending even in the
    // rows without a copy.
    EXPECT_EQ(patcher.TakeLastError(), 0);
    EXPECT_EQ(patcher.Close(), 0);
    EXPECT_EQ(ReadBytes(file_), image) << "a search alone changes nothing";
    EXPECT_FALSE(TempLeft());
  }
}

// A buffer under 512 bytes gives code 8; the other rows expect the plain errno value. Whatever was
// at the path must be there unchanged afterwards, with no replacement beside it.
TEST_F(ExePatcherTest, OpenFailures) {
  struct Case {
    const char* what;
    std::uint16_t buffer;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*prepare)(const std::filesystem::path& file);
    std::uint16_t error;
  };
  auto plain = [](const std::filesystem::path& file) { WriteBytes(file, testing::Filler(2000)); };
  const Case cases[] = {
      {"no buffer", 0, plain, 8},
      {"buffer one below the smallest", 511, plain, 8},
      {"missing file", 4096, [](const std::filesystem::path&) {}, ENOENT},
      {"directory", 4096, [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
       EISDIR},
      {"named pipe", 4096, [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
       EINVAL},
      {"link to nothing", 4096,
       [](const std::filesystem::path& file) { std::filesystem::create_symlink("nowhere", file); }, ENOENT},
      {"no write bit (refused for the superuser too)", 4096,
       [](const std::filesystem::path& file) {
         // The content has to be written before the mode drops to 0444, after which an ordinary
         // user could not open the file for writing.
         WriteBytes(file, testing::Filler(2000));
         ::chmod(file.c_str(), 0444);
       },
       EACCES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous row left, be it a file, directory, pipe or link, since the rows
    // share one path.
    std::filesystem::remove_all(file_);
    c.prepare(file_);
    const bool existed = Exists(file_);
    // Only regular files are read: opening the named pipe for reading would block, as nobody
    // writes to it.
    const Bytes before = std::filesystem::is_regular_file(file_) ? ReadBytes(file_) : Bytes{};
    PatcherOpenResult opened = ExePatcher::Open(file_.string(), c.buffer, StampMode::LeaveStamp);
    EXPECT_FALSE(opened.patcher.has_value());
    EXPECT_EQ(opened.error, c.error);
    EXPECT_EQ(Exists(file_), existed);
    if (std::filesystem::is_regular_file(file_)) {
      EXPECT_EQ(ReadBytes(file_), before);
    }
    EXPECT_FALSE(TempLeft());
  }
  WriteBytes(file_, testing::Filler(2000));
  ::chmod(file_.c_str(), 0644);
  EXPECT_TRUE(ExePatcher::Open(file_.string(), 512, StampMode::LeaveStamp).patcher.has_value())
      << "512 bytes are enough";
}

TEST_F(ExePatcherTest, WriteAtPatchesTheFileOnlyWhenClosed) {
  Bytes image = testing::Filler(9000);
  testing::Put(image, 5000, signature_);
  Make(image);
  const Bytes data{'n', 'e', 'w'};

  ExePatcher patcher = OpenOrFail();
  ASSERT_TRUE(patcher.FindSignature(signature_, 0));
  // Skips the 10 signature bytes: found at 5000, the data goes to 5010, the offset patched into
  // the expected image below.
  patcher.WriteAt(static_cast<std::uint32_t>(patcher.FoundPosition()) + 10, data);
  EXPECT_EQ(patcher.TakeLastError(), 0);
  EXPECT_EQ(ReadBytes(file_), image) << "the file itself is not written before Close";
  EXPECT_TRUE(TempLeft());
  EXPECT_EQ(patcher.Close(), 0);

  testing::Put(image, 5010, data);
  EXPECT_EQ(ReadBytes(file_), image);
  EXPECT_FALSE(TempLeft());
  EXPECT_EQ(patcher.Close(), 0) << "a second Close does nothing";
}

// The inner scope runs the destructor without a Close; it must discard the pending write and
// remove the replacement.
TEST_F(ExePatcherTest, PatcherDroppedWithoutCloseLeavesTheFileAsItWas) {
  Bytes image = testing::Filler(3000);
  Make(image);
  {
    ExePatcher patcher = OpenOrFail();
    patcher.WriteAt(100, Bytes(50, 'z'));
  }
  EXPECT_EQ(ReadBytes(file_), image);
  EXPECT_FALSE(TempLeft());
}

// A write the file system refuses (here: beyond the process's file size limit) leaves its code,
// hides the found position while pending, and keeps Close from committing a half-patched file.
TEST_F(ExePatcherTest, FailedWriteLeavesItsCodeAndCommitsNothing) {
  Bytes image = testing::Filler(9000);
  testing::Put(image, 6000, signature_);
  Make(image);

  ExePatcher patcher = OpenOrFail();
  ASSERT_TRUE(patcher.FindSignature(signature_, 0));
  ASSERT_EQ(patcher.FoundPosition(), 6000);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  // Lowers only the soft limit, to 1 MiB, so it can be raised again without privileges. The
  // 9000-byte image fits below it, while the write at 2 MiB does not.
  small.rlim_cur = 1 << 20;
  // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG instead. Limit
  // and handler are put back before the checks, so that nothing else runs under them.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  patcher.WriteAt(0, Bytes(10, 'a'));             // inside the file: fine
  patcher.WriteAt(2u << 20, Bytes(10, 'b'));      // past the limit: EFBIG
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(patcher.FoundPosition(), 0) << "no position while an error is pending";
  // Write failures are reported as errno plus 10000, which tells them apart from the bare errno
  // values of Open.
  EXPECT_EQ(patcher.TakeLastError(), 10000 + EFBIG);
  EXPECT_EQ(patcher.TakeLastError(), 0) << "taking the code clears it";
  EXPECT_EQ(patcher.FoundPosition(), 6000);
  // Close returns 0 because the code was already taken, yet the failed write still prevents the
  // commit: clearing the code does not clear the failure.
  EXPECT_EQ(patcher.Close(), 0);
  EXPECT_EQ(ReadBytes(file_), image) << "not even the write that succeeded reaches the file";
  EXPECT_FALSE(TempLeft());
}

TEST_F(ExePatcherTest, StampModesAtClose) {
  // The half second shows whether a restored stamp keeps its nanoseconds too.
  const timespec old_stamp{LocalTime(2001, 2, 3, 4, 5, 6), 500000000};
  struct Case {
    StampMode mode;
    bool write;
  };
  const Case cases[] = {
      {StampMode::RestoreStamp, true}, {StampMode::TodayStamp, true}, {StampMode::LeaveStamp, true},
      {StampMode::RestoreStamp, false}, {StampMode::TodayStamp, false}, {StampMode::LeaveStamp, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << (c.write ? ", written" : ", not written"));
    Bytes image = testing::Filler(6000);
    Make(image);
    // Has to follow Make, since writing the file sets a new modification time.
    SetMtime(file_, old_stamp);
    const timespec before = testing::FileSystemNow(dir_.path());
    ExePatcher patcher = OpenOrFail(4096, c.mode);
    if (c.write) patcher.WriteAt(10, Bytes(4, 'w'));
    ASSERT_EQ(patcher.Close(), 0);
    const timespec after = testing::FileSystemNow(dir_.path());
    const timespec stamp = Mtime(file_);

    // Restoring brings the old stamp back with or without a write, and LeaveStamp without a write
    // never touches it. TodayStamp changes the date even when nothing was written.
    if (c.mode == StampMode::RestoreStamp || (c.mode == StampMode::LeaveStamp && !c.write)) {
      EXPECT_EQ(stamp.tv_sec, old_stamp.tv_sec);
      EXPECT_EQ(stamp.tv_nsec, old_stamp.tv_nsec);
    } else if (c.mode == StampMode::LeaveStamp) {
      EXPECT_TRUE(testing::NotLater(before, stamp));
      EXPECT_TRUE(testing::NotLater(stamp, after));
    } else {
      // Today is the date of the close: that of the clock before it or after it, should the
      // close run across midnight.
      const std::tm parts = Local(stamp.tv_sec);
      const auto same_date = [&parts](std::time_t moment) {
        const std::tm day = Local(moment);
        return parts.tm_year == day.tm_year && parts.tm_mon == day.tm_mon && parts.tm_mday == day.tm_mday;
      };
      EXPECT_TRUE(same_date(before.tv_sec) || same_date(after.tv_sec));
      EXPECT_EQ(parts.tm_hour, 4);
      EXPECT_EQ(parts.tm_min, 5);
      EXPECT_EQ(parts.tm_sec, 6);
    }
  }
}

// Uses a fixed noon as the present, so the result does not depend on the day of the run. A saved
// 1994-11-30 23:59:58 must become 2026-07-15 23:59:58, later than that noon. November and July may
// differ in daylight saving, so the local clock time is compared, not a count of seconds.
TEST(TodayWithTimeOfTest, KeepsTheTimeOfDayAndTakesTheDate) {
  struct Case {
    int hour, minute, second;
  };
  const std::time_t now = LocalTime(2026, 7, 15, 12, 0, 0);
  for (const Case& c : {Case{0, 0, 0}, Case{4, 5, 6}, Case{23, 59, 58}}) {
    const timespec saved{LocalTime(1994, 11, 30, c.hour, c.minute, c.second), 0};
    const std::tm parts = Local(TodayWithTimeOf(saved, now).tv_sec);
    EXPECT_EQ(parts.tm_year, 2026 - 1900);
    EXPECT_EQ(parts.tm_mon, 6);
    EXPECT_EQ(parts.tm_mday, 15);
    EXPECT_EQ(parts.tm_hour, c.hour);
    EXPECT_EQ(parts.tm_min, c.minute);
    EXPECT_EQ(parts.tm_sec, c.second);
  }
}

}  // namespace
}  // namespace varnex
