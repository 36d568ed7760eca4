#include "config/exe_patcher.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace varnex {
namespace {

constexpr std::uint16_t kStoreBufferSize = 4096;

std::optional<std::size_t> FindIn(const std::uint8_t* data, std::size_t count,
                                  std::span<const std::uint8_t> pattern) {
  const std::uint8_t* end = data + count;
  const std::uint8_t* hit = std::search(data, end, pattern.begin(), pattern.end());
  if (hit == end) return std::nullopt;
  return static_cast<std::size_t>(hit - data);
}

// Writes all the bytes at the descriptor's current offset; false with errno set otherwise.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t count) {
  while (count > 0) {
    ssize_t done = ::write(fd, data, count);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (done == 0) {  // the file system took nothing: as good as full
      errno = ENOSPC;
      return false;
    }
    data += done;
    count -= static_cast<std::size_t>(done);
  }
  return true;
}

// The stamp a file gets at Close under the mode, or none for LeaveStamp.
std::optional<timespec> StampFor(StampMode mode, const timespec& saved) {
  switch (mode) {
    case StampMode::RestoreStamp:
      return saved;
    case StampMode::TodayStamp:
      return TodayWithTimeOf(saved, std::time(nullptr));
    case StampMode::LeaveStamp:
      break;
  }
  return std::nullopt;
}

}  // namespace

timespec TodayWithTimeOf(const timespec& saved, std::time_t now) {
  std::time_t seconds = saved.tv_sec;
  std::tm stamp{};
  std::tm today{};
  ::localtime_r(&seconds, &stamp);
  ::localtime_r(&now, &today);
  stamp.tm_year = today.tm_year;
  stamp.tm_mon = today.tm_mon;
  stamp.tm_mday = today.tm_mday;
  stamp.tm_isdst = -1;  // today's daylight-saving rule, not the one of the old date
  return timespec{std::mktime(&stamp), saved.tv_nsec};
}

PatcherOpenResult ExePatcher::Open(std::string_view name, std::uint16_t buffer_size, StampMode mode) {
  PatcherOpenResult result;
  if (buffer_size < kMinBufferSize) {
    result.error = kNoMemory;
    return result;
  }
  ExePatcher patcher;
  patcher.buffer_size_ = buffer_size;
  patcher.stamp_mode_ = mode;
  try {
    patcher.buffer_.resize(buffer_size);
  } catch (const std::bad_alloc&) {
    result.error = kNoMemory;
    return result;
  }
  auto fail = [&result](int err) {
    result.error = static_cast<std::uint16_t>(err);
    return std::move(result);
  };

  // A symbolic link is followed, so that the file it names is patched where it lies and the
  // link itself stays a link.
  std::string given(name);
  std::unique_ptr<char, void (*)(void*)> real(::realpath(given.c_str(), nullptr), std::free);
  if (!real) return fail(errno);
  std::string path(real.get());
  std::size_t slash = path.rfind('/');
  std::string dir = slash == 0 ? std::string("/") : path.substr(0, slash);
  patcher.base_name_ = path.substr(slash + 1);
  patcher.temp_name_ = "." + patcher.base_name_ + ".new";

  patcher.dir_ = UniqueFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!patcher.dir_.valid()) return fail(errno);
  // The replacement's name is fixed, so only one store at a time may work in the directory.
  // A file system without locks (ENOLCK and the like) is patched without one.
  while (::flock(patcher.dir_.get(), LOCK_EX) != 0 && errno == EINTR) {
  }
  const int dir_fd = patcher.dir_.get();

  UniqueFd original(::openat(dir_fd, patcher.base_name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!original.valid()) return fail(errno);
  if (::fstat(original.get(), &patcher.original_) != 0) return fail(errno);
  if (S_ISDIR(patcher.original_.st_mode)) return fail(EISDIR);
  if (!S_ISREG(patcher.original_.st_mode)) return fail(EINVAL);
  // The rename would replace a file that the caller may not write, so its permission is asked
  // for here. A file without any write bit is protected against everyone, the superuser too.
  if (::faccessat(dir_fd, patcher.base_name_.c_str(), W_OK, AT_EACCESS) != 0) return fail(errno);
  if ((patcher.original_.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return fail(EACCES);

  // A replacement still lying here is left from a store that was killed: it goes.
  ::unlinkat(dir_fd, patcher.temp_name_.c_str(), 0);
  patcher.file_ = UniqueFd(::openat(dir_fd, patcher.temp_name_.c_str(),
                                    O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR));
  if (!patcher.file_.valid()) return fail(errno);

  for (;;) {
    ssize_t got = ::read(original.get(), patcher.buffer_.data(), patcher.buffer_.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(errno);  // the patcher goes and takes its replacement with it
    }
    if (got == 0) break;
    if (!WriteAll(patcher.file_.get(), patcher.buffer_.data(), static_cast<std::size_t>(got))) return fail(errno);
  }
  result.patcher.emplace(std::move(patcher));
  return result;
}

ExePatcher::~ExePatcher() {
  if (file_.valid()) Abandon();
}

void ExePatcher::Abandon() {
  file_.Reset();
  if (dir_.valid() && !temp_name_.empty()) ::unlinkat(dir_.get(), temp_name_.c_str(), 0);
}

bool ExePatcher::ReadWindow(std::int32_t position, std::size_t want, std::size_t& count) {
  count = 0;
  if (::lseek(file_.get(), position, SEEK_SET) < 0) {
    FailWith(errno);
    return false;
  }
  while (count < want) {
    ssize_t got = ::read(file_.get(), buffer_.data() + count, want - count);
    if (got < 0) {
      if (errno == EINTR) continue;
      FailWith(errno);
      return false;
    }
    if (got == 0) break;
    count += static_cast<std::size_t>(got);
  }
  return true;
}

bool ExePatcher::FindSignature(std::span<const std::uint8_t> pattern, std::uint32_t leave_out) {
  const std::size_t length = pattern.size();
  const std::size_t size = buffer_size_;
  if (!file_.valid() || length == 0 || length >= size) return false;
  struct stat st;
  if (::fstat(file_.get(), &st) != 0) {
    FailWith(errno);
    return false;
  }
  if (st.st_size > INT32_MAX) {  // positions are 32-bit
    FailWith(EFBIG);
    return false;
  }
  const std::size_t step = size - length;
  std::int64_t position = static_cast<std::int64_t>(st.st_size) - leave_out - static_cast<std::int64_t>(size);
  if (position < 0) position = 0;

  std::uint8_t* window = buffer_.data();
  std::size_t count = 0;
  if (!ReadWindow(static_cast<std::int32_t>(position), size, count)) return false;
  std::optional<std::size_t> index = FindIn(window, count, pattern);
  while (!index) {
    if (position <= 0) return false;
    // The first bytes of the window just searched become the tail of the next one, so that a
    // pattern lying across the border of two windows is found.
    std::memmove(window + step, window, length);
    const std::int64_t previous = position;
    position = std::max<std::int64_t>(position - static_cast<std::int64_t>(step), 0);
    if (!ReadWindow(static_cast<std::int32_t>(position), static_cast<std::size_t>(previous - position), count)) {
      return false;
    }
    if (count != step) std::memmove(window + count, window + step, length);
    if (count > 0) {
      count += length;
      index = FindIn(window, count, pattern);
    }
  }
  position_ = static_cast<std::int32_t>(position + static_cast<std::int64_t>(*index));
  return true;
}

void ExePatcher::WriteAt(std::uint32_t offset, std::span<const std::uint8_t> data) {
  if (!file_.valid()) {
    FailWith(EBADF);
    return;
  }
  if (::lseek(file_.get(), static_cast<off_t>(offset), SEEK_SET) < 0 ||
      !WriteAll(file_.get(), data.data(), data.size())) {
    FailWith(errno);
    write_failed_ = true;
    return;
  }
  written_ = true;
}

std::uint16_t ExePatcher::Commit() {
  const int fd = file_.get();
  auto fail = [this]() {
    const int err = errno;
    Abandon();
    return static_cast<std::uint16_t>(kFileErrorBase + err);
  };
  // The owner first, where the caller may give it: a change of owner clears the set-user-ID
  // and set-group-ID bits, which the permission bits then bring back. Where the owner or the
  // group cannot be kept, the new file is the caller's and its set-ID bit is dropped, as a
  // write into the file by someone else than its owner would drop it.
  mode_t mode = original_.st_mode & 07777;
  if (::fchown(fd, original_.st_uid, original_.st_gid) != 0) {
    mode &= ~static_cast<mode_t>(S_ISUID);
    if (::fchown(fd, static_cast<uid_t>(-1), original_.st_gid) != 0) mode &= ~static_cast<mode_t>(S_ISGID);
  }
  if (::fchmod(fd, mode) != 0) return fail();
  if (std::optional<timespec> stamp = StampFor(stamp_mode_, original_.st_mtim)) {
    const timespec times[2] = {{0, UTIME_OMIT}, *stamp};
    if (::futimens(fd, times) != 0) return fail();
  }
  if (::fsync(fd) != 0) return fail();
  if (file_.Reset() != 0) return fail();
  if (::renameat(dir_.get(), temp_name_.c_str(), dir_.get(), base_name_.c_str()) != 0) return fail();
  // The rename is made durable; a file system that cannot sync a directory has done the
  // rename all the same.
  ::fsync(dir_.get());
  return 0;
}

std::uint16_t ExePatcher::Close() {
  if (!file_.valid()) return 0;
  buffer_.clear();
  buffer_.shrink_to_fit();
  std::uint16_t result = 0;
  if (written_ && !write_failed_) {
    result = Commit();
  } else {
    Abandon();
    if (std::optional<timespec> stamp = StampFor(stamp_mode_, original_.st_mtim)) {
      const timespec times[2] = {{0, UTIME_OMIT}, *stamp};
      ::utimensat(dir_.get(), base_name_.c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
  }
  dir_.Reset();  // and with it the directory's lock
  last_error_ = result;
  return result;
}

StoreOutcome StoreBlock(std::string_view exe_name, const ConfigBlock& block) {
  PatcherOpenResult opened = ExePatcher::Open(exe_name, kStoreBufferSize, StampMode::LeaveStamp);
  if (!opened.patcher) return StoreOutcome::CannotModify;
  ExePatcher& patcher = *opened.patcher;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&block);
  StoreOutcome outcome = StoreOutcome::Stored;
  // The block's own first bytes are the pattern, so the program holds no second copy of it.
  if (!patcher.FindSignature({bytes, kSignatureLength}, 0)) {
    outcome = StoreOutcome::NotLocated;
  } else {
    patcher.WriteAt(static_cast<std::uint32_t>(patcher.FoundPosition()), {bytes, sizeof(ConfigBlock)});
    if (patcher.TakeLastError() != 0) outcome = StoreOutcome::StoreFailed;
  }
  if (patcher.Close() != 0 && outcome == StoreOutcome::Stored) outcome = StoreOutcome::StoreFailed;
  return outcome;
}

std::string_view StoreMessage(StoreOutcome outcome) {
  switch (outcome) {
    case StoreOutcome::Stored:
      return {};
    case StoreOutcome::CannotModify:
      return "Unable to modify VARNEX.EXE!";
    case StoreOutcome::NotLocated:
      return "Unable to locate configuration data!";
    case StoreOutcome::StoreFailed:
      return "Error storing configuration data";
  }
  return {};
}

}  // namespace varnex
