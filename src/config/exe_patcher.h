#pragma once
// Patching a byte block inside an executable file, and the store of the configuration block
// into VARNEX.EXE.
//
// A program that is running cannot have its executable opened for writing here (the kernel
// answers ETXTBSY), and writing into the file in place could leave a torn block or a damaged
// program behind when the store is interrupted. So the patcher never writes to the file
// itself: Open copies the file into a replacement next to it (".<name>.new", created fresh
// with O_EXCL), the search and the writes work on that copy, and Close commits it: the
// original's owner where the caller may give it, its permission bits (less a set-ID bit whose
// owner or group could not be kept), the stamp mode, fsync, rename over the original and fsync
// of the directory. An interrupted store leaves the old or the new file, whole; the
// next store removes a replacement left behind. Stores into one directory are serialised by
// an exclusive lock on the directory, so two at once cannot take each other's replacement.
//
// A name that is a symbolic link is followed: the link's target is patched in its own
// directory, and the link stays as it is.

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config_block.h"
#include "files/unique_fd.h"

namespace varnex {

class Console;

// What Close does with the file's modification date and time.
enum class StampMode : std::uint8_t {
  RestoreStamp = 0,  // the date and time found at Open are put back
  TodayStamp = 1,    // today's date with the time of day found at Open
  LeaveStamp = 2,    // the date and time of the write
};

struct PatcherOpenResult;

class ExePatcher {
 public:
  static constexpr std::uint16_t kNoMemory = 8;  // buffer below the minimum or not allocated
  static constexpr std::uint16_t kFileErrorBase = 10000;
  static constexpr std::uint16_t kMinBufferSize = 512;

  // Opens an existing file for patching with a search buffer of buffer_size bytes. Fails with
  // kNoMemory for a buffer below kMinBufferSize, otherwise with the errno of what refused the
  // file: it is missing, not a regular file, not writable for the caller (no write permission
  // on the file, or no write bit at all, which refuses even the superuser), or its directory
  // does not take the replacement. Nothing is changed on failure.
  static PatcherOpenResult Open(std::string_view name, std::uint16_t buffer_size, StampMode mode);

  ExePatcher(ExePatcher&&) noexcept = default;
  ExePatcher& operator=(ExePatcher&&) = delete;
  ExePatcher(const ExePatcher&) = delete;
  ExePatcher& operator=(const ExePatcher&) = delete;
  // A patcher that was not closed is abandoned: the replacement is removed, the file stays.
  ~ExePatcher();

  // Searches the file backwards from its end (less leave_out bytes) in windows of the buffer
  // size, each later window overlapping the one searched before by the pattern's length; the
  // first window holding the pattern decides and inside it the earliest occurrence wins. True
  // when found: the position is then the file offset of the pattern's first byte. A failing
  // size query, seek or read stops the search with false and leaves an error. A pattern that
  // is empty or not shorter than the buffer is never found.
  bool FindSignature(std::span<const std::uint8_t> pattern, std::uint32_t leave_out);

  // The position, or 0 while an error is pending.
  std::int32_t FoundPosition() const { return last_error_ != 0 ? 0 : position_; }

  // Writes all the bytes at the offset; a failure is left as the error. A patcher whose write
  // failed commits nothing at Close.
  void WriteAt(std::uint32_t offset, std::span<const std::uint8_t> data);

  // The code of the last failure (0 for none: kFileErrorBase plus errno for the file's
  // operations), which is cleared.
  std::uint16_t TakeLastError() { return std::exchange(last_error_, 0); }

  // Frees the buffer and ends the patching. When bytes were written and no write failed, the
  // patched copy replaces the file, with the stamp mode applied to it; otherwise the copy is
  // removed and the stamp mode is applied to the file as it is. The result is 0, or the code
  // of the failure that kept the patched copy from replacing the file (the file is then
  // unchanged). A second Close does nothing and gives 0.
  std::uint16_t Close();

 private:
  ExePatcher() = default;
  void Abandon();
  std::uint16_t Commit();
  bool ReadWindow(std::int32_t position, std::size_t want, std::size_t& count);
  void FailWith(int err) { last_error_ = static_cast<std::uint16_t>(kFileErrorBase + err); }

  UniqueFd dir_;             // the directory of the file, locked while the patcher lives
  UniqueFd file_;            // the replacement being patched; valid while the patcher is open
  std::string base_name_;    // the file's name in dir_
  std::string temp_name_;    // the replacement's name in dir_
  struct stat original_ {};  // the file as found at Open: mode bits, owner, stamps
  std::int32_t position_ = 0;
  std::uint16_t buffer_size_ = 0;
  StampMode stamp_mode_ = StampMode::LeaveStamp;
  std::uint16_t last_error_ = 0;
  bool written_ = false;
  bool write_failed_ = false;
  std::vector<std::uint8_t> buffer_;
};

struct PatcherOpenResult {
  std::optional<ExePatcher> patcher;
  std::uint16_t error = 0;  // when there is no patcher
};

// The date and time a TodayStamp gives a file stamped `saved`: the local date of `now` with the
// local time of day of `saved`.
timespec TodayWithTimeOf(const timespec& saved, std::time_t now);

// How a store of the configuration block ended.
enum class StoreOutcome : std::uint8_t {
  Stored,
  CannotModify,   // the file could not be opened for patching
  NotLocated,     // no signature in the file, or the search failed
  StoreFailed,    // the block could not be written, or the patched file not committed
};

// Writes the 388 bytes of the block over their copy inside the named executable, found by the
// block's own first 10 bytes (its signature), with the date and time of the store.
StoreOutcome StoreBlock(std::string_view exe_name, const ConfigBlock& block);

// The console line that reports an outcome; empty for Stored.
std::string_view StoreMessage(StoreOutcome outcome);

// Stores the program's configuration block into VARNEX.EXE in the current directory and
// reports a failure as one console line. The caller goes on either way.
void StoreConfiguration(Console& console);

}  // namespace varnex
