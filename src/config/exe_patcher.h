#pragma once
// Patching a byte block inside an executable file, and the store of the configuration block
// into VARNEX.EXE.
//
// A program that is running cannot have its executable opened for writing here (the kernel
// answers ETXTBSY), and writing into the file in place could leave a torn block or a damaged
// program behind when the store is interrupted. So the patcher never writes to the file
// itself: Open copies the file into a replacement beside it (files/replacement_file.h), the
// search and the writes work on that copy, and Close commits it with the stamp mode applied:
// the original's permission bits, owner and extended attributes where the caller may give
// them, fsync, rename over the original, fsync of the directory. An interrupted store leaves
// the old or the new file, whole; a later store removes a replacement left behind. Stores
// into one directory are serialised by an exclusive lock on the directory, waited for as long
// as other stores are seen to end, and at most kLockWaitMs after the last one: a store that
// finds the lock held that long by a holder that makes no progress fails like one of a file
// that may not be written. The rename makes the file a new one, so a hard link to the old file
// keeps the old contents.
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
#include "files/replacement_file.h"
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
  static constexpr int kLockWaitMs = 5000;  // the longest wait for a lock whose holder makes no progress

  // Opens an existing file for patching with a search buffer of buffer_size bytes. Fails with
  // kNoMemory for a buffer below kMinBufferSize, otherwise with the errno of what refused the
  // file: it is missing, not a regular file, not writable for the caller (no write permission
  // on the file, or no write bit at all, which refuses even the superuser), its directory
  // does not take the replacement, or the directory's lock stayed held for kLockWaitMs while
  // no other store ended (EWOULDBLOCK) or a Ctrl-Break came while it was waited for (EINTR; the
  // break flag stays raised for the console). Nothing is changed on failure.
  static PatcherOpenResult Open(std::string_view name, std::uint16_t buffer_size, StampMode mode);

  ExePatcher(ExePatcher&&) noexcept = default;
  ExePatcher& operator=(ExePatcher&&) = delete;
  ExePatcher(const ExePatcher&) = delete;
  ExePatcher& operator=(const ExePatcher&) = delete;
  // A patcher that was not closed is abandoned: the replacement is removed, the file stays.
  ~ExePatcher() = default;

  // Searches the file backwards from its end (less leave_out bytes) in windows of the buffer
  // size, each later window overlapping the one searched before by the pattern's length; the
  // first window holding the pattern decides and inside it the earliest occurrence wins. True
  // when found: the position is then the file offset of the pattern's first byte. A failing
  // size query or read stops the search with false and leaves an error. A pattern that is
  // empty or not shorter than the buffer is never found.
  bool FindSignature(std::span<const std::uint8_t> pattern, std::uint32_t leave_out);

  // True when the bytes at the offset are the pattern; the position then holds the offset, as
  // after a FindSignature that found it there. A failing read leaves an error.
  bool SignatureAt(std::uint32_t offset, std::span<const std::uint8_t> pattern);

  // The position, or 0 while an error is pending.
  std::int32_t FoundPosition() const { return last_error_ != 0 ? 0 : position_; }

  // Reads data.size() bytes at the offset, as the file holds them with the writes so far; a
  // failure (also fewer bytes than asked for: EIO) is left as the error and gives false.
  bool ReadAt(std::uint32_t offset, std::span<std::uint8_t> data);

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
  explicit ExePatcher(ReplacementFile replacement) : replacement_(std::move(replacement)) {}
  bool ReadFully(std::int64_t offset, std::uint8_t* data, std::size_t want, std::size_t& count);
  void FailWith(int err) { last_error_ = static_cast<std::uint16_t>(kFileErrorBase + err); }

  ReplacementFile replacement_;  // the copy being patched; its directory is locked
  struct stat original_ {};      // the file as found at Open: mode bits, owner, stamps
  std::int32_t position_ = 0;
  std::uint16_t buffer_size_ = 0;
  StampMode stamp_mode_ = StampMode::LeaveStamp;
  std::uint16_t last_error_ = 0;
  bool open_ = true;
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

// What a store does with the run counter. Runs may overlap, each with the block it loaded at
// its start, so the counter written is always the one stored in the file at the moment of the
// store (read under the directory's lock), never the one loaded earlier.
enum class RunCounting : std::uint8_t {
  CountThisRun,     // the stored count plus one, as CountRun counts
  KeepStoredCount,  // the stored count as it is, a count of 0 becoming 1 (the dialogue's repair)
};

// Writes the 388 bytes of the block over their copy inside the named executable, with the run
// counter as counting says and every other byte as the block holds it, and with the date and
// time of the store. The copy is found where the block of this program's own file lies, when
// the signature (the block's own first 10 bytes) is there, and by the backwards search
// otherwise. When the block is stored, block.RunCount becomes the count stored.
StoreOutcome StoreBlock(std::string_view exe_name, ConfigBlock& block, RunCounting counting);

// The file offset at which the configuration block lies in the file of this running program,
// from the program's own load map; none when it cannot be told.
std::optional<std::uint32_t> ProgramBlockOffset();

// The console line that reports an outcome; empty for Stored.
std::string_view StoreMessage(StoreOutcome outcome);

// Stores the program's configuration block into VARNEX.EXE in the current directory (counting
// as given) and reports a failure as one console line. The caller goes on either way.
void StoreConfiguration(Console& console, RunCounting counting = RunCounting::KeepStoredCount);

}  // namespace varnex
