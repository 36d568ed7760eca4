#include "config/exe_patcher.h"

#include <fcntl.h>
#include <link.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>

#include "files/io_error.h"
#include "files/posix_io.h"
#include "signals/signals.h"

namespace varnex {
namespace {

constexpr std::uint16_t kStoreBufferSize = 4096;
// The buffer of a copy that the kernel cannot make by itself (copy_file_range refused).
constexpr std::size_t kCopyBufferSize = 1 << 20;

std::optional<std::size_t> FindIn(const std::uint8_t* data, std::size_t count,
                                  std::span<const std::uint8_t> pattern) {
  const std::uint8_t* end = data + count;
  const std::uint8_t* hit = std::search(data, end, pattern.begin(), pattern.end());
  if (hit == end) return std::nullopt;
  return static_cast<std::size_t>(hit - data);
}

// Writes all the bytes at the offset; false with errno set otherwise.
bool WriteAllAt(int fd, const std::uint8_t* data, std::size_t count, off_t offset) {
  while (count > 0) {
    const ssize_t done = ::pwrite(fd, data, count, offset);
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (done == 0) {  // the file system took nothing: as good as full
      errno = ENOSPC;
      return false;
    }
    data += done;
    offset += done;
    count -= static_cast<std::size_t>(done);
  }
  return true;
}

// Copies what is left of `from` to `to`, both from their current offsets: in the kernel where
// it can (no copy through this process), through one large buffer where it cannot. False
// with errno set on failure.
bool CopyRest(int from, int to) {
  for (;;) {
    const ssize_t done = ::copy_file_range(from, nullptr, to, nullptr, std::size_t{1} << 30, 0);
    if (done == 0) return true;
    if (done > 0) continue;
    if (errno == EINTR) continue;
    // Not between these files or on this system: the rest goes through the buffer.
    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP || errno == ENOTSUP) break;
    return false;
  }
  std::vector<char> buffer(kCopyBufferSize);
  for (;;) {
    const ssize_t got = ::read(from, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return true;
    if (!WriteFully(to, std::string_view(buffer.data(), static_cast<std::size_t>(got)))) return false;
  }
}

// What identifies the file under a name in a directory at one moment: every store renames a
// new file over it, so a store that ended since shows as another inode (or another time).
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  timespec changed{};
  bool operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
  }
};

FileIdentity IdentityOf(int dir, const std::string& base_name) {
  struct stat st;
  if (::fstatat(dir, base_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  return {st.st_dev, st.st_ino, st.st_ctim};
}

// Takes the exclusive lock on the directory dir, waiting for another holder to let go. The
// wait ends after ms milliseconds in which no store has ended: while other stores come and go
// (runs started together, a slow disk that makes each store long), the file under base_name
// changes and the wait goes on, so that every overlapping run is counted; a holder that makes
// no progress (a store stopped or hung) is given up on. False (errno EWOULDBLOCK) then, or
// (errno EINTR) when a Ctrl-Break comes during the wait, which the caller's console then
// sees; true also where the file system has no locks, since then nothing can be waited for.
bool LockWithin(int dir, const std::string& base_name, int ms) {
  const auto patience = std::chrono::milliseconds(ms);
  auto deadline = std::chrono::steady_clock::now() + patience;
  FileIdentity seen = IdentityOf(dir, base_name);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (::flock(dir, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;
    if (BreakRaised()) {
      errno = EINTR;
      return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (const FileIdentity current = IdentityOf(dir, base_name); !(current == seen)) {
      seen = current;
      deadline = now + patience;
    }
    if (now >= deadline) {
      errno = EWOULDBLOCK;
      return false;
    }
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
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
  auto fail = [&result](int err) {
    result.error = static_cast<std::uint16_t>(err);
    return std::move(result);
  };
  if (buffer_size < kMinBufferSize) return fail(kNoMemory);
  std::vector<std::uint8_t> buffer;
  try {
    buffer.resize(buffer_size);
  } catch (const std::bad_alloc&) {
    return fail(kNoMemory);
  }

  // The file itself first (a link is followed): it must be there, regular, and carry a write
  // bit, since a file without any is protected against everyone, the superuser too.
  const std::string given(name);
  struct stat st;
  if (::stat(given.c_str(), &st) != 0) return fail(errno);
  if (const int error = NotRegularFileError(st.st_mode)) return fail(error);
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return fail(EACCES);

  std::optional<ReplacementFile> replacement;
  try {
    replacement.emplace(given);
  } catch (const IoError& failure) {
    return fail(failure.code());
  }
  // Under the directory's lock from here to the end of the patching: the file is read as
  // it is now, and no other store renames a file over it before this one has.
  if (!LockWithin(replacement->directory(), replacement->base_name(), kLockWaitMs)) return fail(errno);

  UniqueFd original(::openat(replacement->directory(), replacement->base_name().c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!original.valid()) return fail(errno);
  ExePatcher patcher(std::move(*replacement));
  if (::fstat(original.get(), &patcher.original_) != 0) return fail(errno);
  if (const int error = NotRegularFileError(patcher.original_.st_mode)) return fail(error);
  if (!CopyRest(original.get(), patcher.replacement_.fd())) return fail(errno);  // the copy goes with the patcher
  patcher.buffer_ = std::move(buffer);
  patcher.buffer_size_ = buffer_size;
  patcher.stamp_mode_ = mode;
  result.patcher.emplace(std::move(patcher));
  return result;
}

bool ExePatcher::ReadFully(std::int64_t offset, std::uint8_t* data, std::size_t want, std::size_t& count) {
  count = 0;
  while (count < want) {
    const ssize_t got = ::pread(replacement_.fd(), data + count, want - count, static_cast<off_t>(offset) + static_cast<off_t>(count));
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
  if (!open_ || length == 0 || length >= size) return false;
  struct stat st;
  if (::fstat(replacement_.fd(), &st) != 0) {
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
  if (!ReadFully(position, window, size, count)) return false;
  std::optional<std::size_t> index = FindIn(window, count, pattern);
  while (!index) {
    if (position <= 0) return false;
    // The first bytes of the window just searched become the tail of the next one, so that a
    // pattern lying across the border of two windows is found.
    std::memmove(window + step, window, length);
    const std::int64_t previous = position;
    position = std::max<std::int64_t>(position - static_cast<std::int64_t>(step), 0);
    if (!ReadFully(position, window, static_cast<std::size_t>(previous - position), count)) return false;
    if (count != step) std::memmove(window + count, window + step, length);
    if (count > 0) {
      count += length;
      index = FindIn(window, count, pattern);
    }
  }
  position_ = static_cast<std::int32_t>(position + static_cast<std::int64_t>(*index));
  return true;
}

bool ExePatcher::SignatureAt(std::uint32_t offset, std::span<const std::uint8_t> pattern) {
  if (!open_ || pattern.empty() || pattern.size() > buffer_.size() ||
      static_cast<std::uint64_t>(offset) + pattern.size() > INT32_MAX) {
    return false;
  }
  std::size_t count = 0;
  if (!ReadFully(offset, buffer_.data(), pattern.size(), count)) return false;
  if (count != pattern.size() || !std::equal(pattern.begin(), pattern.end(), buffer_.begin())) return false;
  position_ = static_cast<std::int32_t>(offset);
  return true;
}

bool ExePatcher::ReadAt(std::uint32_t offset, std::span<std::uint8_t> data) {
  if (!open_) {
    FailWith(EBADF);
    return false;
  }
  std::size_t count = 0;
  if (!ReadFully(offset, data.data(), data.size(), count)) return false;
  if (count != data.size()) {
    FailWith(EIO);
    return false;
  }
  return true;
}

void ExePatcher::WriteAt(std::uint32_t offset, std::span<const std::uint8_t> data) {
  if (!open_) {
    FailWith(EBADF);
    return;
  }
  if (!WriteAllAt(replacement_.fd(), data.data(), data.size(), static_cast<off_t>(offset))) {
    FailWith(errno);
    write_failed_ = true;
    return;
  }
  written_ = true;
}

std::uint16_t ExePatcher::Close() {
  if (!open_) return 0;
  open_ = false;
  buffer_.clear();
  buffer_.shrink_to_fit();
  std::uint16_t result = 0;
  const std::optional<timespec> stamp = StampFor(stamp_mode_, original_.st_mtim);
  const timespec times[2] = {{0, UTIME_OMIT}, stamp.value_or(timespec{0, UTIME_OMIT})};
  if (written_ && !write_failed_) {
    try {
      if (stamp && ::futimens(replacement_.fd(), times) != 0) throw IoError(errno, replacement_.name());
      replacement_.Commit();
    } catch (const IoError& failure) {
      result = static_cast<std::uint16_t>(kFileErrorBase + failure.code());
    }
  } else {
    replacement_.Abandon();
    if (stamp) ::utimensat(replacement_.directory(), replacement_.base_name().c_str(), times, AT_SYMLINK_NOFOLLOW);
  }
  replacement_.Abandon();  // after a failed commit; nothing when committed
  last_error_ = result;
  return result;
}

std::optional<std::uint32_t> ProgramBlockOffset() {
  struct Search {
    std::uintptr_t address;
    std::optional<std::uint32_t> offset;
  };
  static const std::optional<std::uint32_t> offset = [] {
    Search search{reinterpret_cast<std::uintptr_t>(&Config()), std::nullopt};
    // The first object of the load map is the program itself.
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
          auto* search = static_cast<Search*>(data);
          const std::uintptr_t address = search->address - info->dlpi_addr;
          for (int i = 0; i < info->dlpi_phnum; ++i) {
            const auto& segment = info->dlpi_phdr[i];
            if (segment.p_type != PT_LOAD || address < segment.p_vaddr ||
                address + sizeof(ConfigBlock) > segment.p_vaddr + segment.p_filesz) {
              continue;
            }
            const std::uint64_t at = segment.p_offset + (address - segment.p_vaddr);
            if (at <= INT32_MAX) search->offset = static_cast<std::uint32_t>(at);
          }
          return 1;
        },
        &search);
    return search.offset;
  }();
  return offset;
}

StoreOutcome StoreBlock(std::string_view exe_name, ConfigBlock& block, RunCounting counting) {
  PatcherOpenResult opened = ExePatcher::Open(exe_name, kStoreBufferSize, StampMode::LeaveStamp);
  if (!opened.patcher) return StoreOutcome::CannotModify;
  ExePatcher& patcher = *opened.patcher;
  // The block's own first bytes are the pattern, so the program holds no second copy of it.
  const std::span<const std::uint8_t> signature(reinterpret_cast<const std::uint8_t*>(&block), kSignatureLength);
  // Where this program's block lies in its own file, a copy of it holds the block too: one
  // look there spares the search (the signature occurs once in an executable).
  const std::optional<std::uint32_t> own = ProgramBlockOffset();
  bool found = own && patcher.SignatureAt(*own, signature);
  if (!found) {
    patcher.TakeLastError();
    found = patcher.FindSignature(signature, 0);
  }
  StoreOutcome outcome = StoreOutcome::Stored;
  ConfigBlock stored = block;
  if (!found) {
    outcome = StoreOutcome::NotLocated;
  } else {
    const auto position = static_cast<std::uint32_t>(patcher.FoundPosition());
    std::int16_t count = 0;
    if (patcher.ReadAt(position + offsetof(ConfigBlock, RunCount), {reinterpret_cast<std::uint8_t*>(&count), sizeof count})) {
      stored.RunCount = count;
      if (counting == RunCounting::CountThisRun) CountRun(stored);
      else if (stored.RunCount == 0) stored.RunCount = 1;
      patcher.WriteAt(position, {reinterpret_cast<const std::uint8_t*>(&stored), sizeof stored});
    }
    if (patcher.TakeLastError() != 0) outcome = StoreOutcome::StoreFailed;
  }
  if (patcher.Close() != 0 && outcome == StoreOutcome::Stored) outcome = StoreOutcome::StoreFailed;
  if (outcome == StoreOutcome::Stored) block.RunCount = stored.RunCount;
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
