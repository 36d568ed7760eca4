#pragma once
// DOS-style text files. Reading: a line ends at CR (13); an LF (10) directly after a CR is
// skipped; an LF alone does not end a line; code 26 ends the file; a line longer than 255
// characters is cut to its first 255 and the rest of it is skipped. A reader may be told at
// construction to end lines otherwise (the files of programs written for Unix: at LF, CR LF
// or CR; at LF or CR LF; or as the file's own bytes decide), everything else the same (the
// rules of text/line_ends.h, whose searches find the lines' ends); to take a code 26 for a
// character like any other (the logs of programs written for Unix, which hold text that
// others wrote); and, opening a file by name, to read the text that a gzip file holds instead
// of its bytes. Writing: every line ends with CR LF. Failures raise IoError with errno and the
// file's name.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "files/byte_source.h"
#include "files/replacement_file.h"
#include "files/unique_fd.h"
#include "text/byte_mask.h"
#include "text/line_ends.h"

namespace varnex {

// What a reader that opens a file by name does with a gzip file: one that begins with the
// bytes 0x1f 0x8b, whatever its name (logrotate's hpt.log.1.gz).
enum class Gzip : std::uint8_t {
  kAsBytes,     // reads its bytes as they are
  kDecompress,  // reads the text it holds
};

class GzipBytes;

// A file opened once, to be read as it was then by every reader made from it (each on a
// descriptor of its own): a name renamed, removed or written over meanwhile (a rotation while
// the board's history is read) changes nothing for it, and bytes added later are not read.
class PinnedFile {
 public:
  // Opens the file as TextFileReader's name constructor does (name resolved ignoring letter
  // case, a regular file, never waiting) and takes its size now; IoError otherwise.
  explicit PinnedFile(std::string_view name);

  const std::string& name() const { return name_; }
  int fd() const { return fd_.get(); }
  std::uint64_t size() const { return size_; }
  // Whether other is the same file (device and inode), whatever its name now or then.
  bool SameFileAs(const PinnedFile& other) const { return device_ == other.device_ && inode_ == other.inode_; }

 private:
  std::string name_;
  UniqueFd fd_;
  std::uint64_t size_ = 0;
  std::uint64_t device_ = 0, inode_ = 0;
};

class TextFileReader {
 public:
  static constexpr std::size_t kBlockSize = 256 * 1024;  // what is read at once, unless told
  static constexpr std::size_t kMaxLine = 255;
  // Every line handed out (by ReadLine and ForEachLine) is followed in memory by at least this
  // many readable bytes past its last character, of no particular value: readers of a line
  // may load groups of bytes of a fixed size without stopping at its end.
  static constexpr std::size_t kLinePadding = 64;

  // Opens the file (name resolved ignoring letter case); IoError when it cannot be opened or
  // is not a regular file (see OpenRegularFile: the open never waits). A file that grows
  // while it is read is read up to the size it had when it was opened. With Gzip::kDecompress
  // the first two bytes are read at once (IoError when that fails): a gzip file's lines are
  // then those of the text it holds, which can only be read in order (source().Size() gives
  // none), and damaged or truncated compressed data is a read failure (EBADMSG).
  explicit TextFileReader(std::string_view name, LineEnds ends = LineEnds::kCr, Gzip gzip = Gzip::kAsBytes);
  // The same for a pinned file: its bytes as they were when it was pinned, named by its name.
  TextFileReader(const PinnedFile& file, LineEnds ends, Gzip gzip);
  // Reads the bytes of source (which must outlive the reader) in blocks of block_size (at least
  // 1); name is what a failure report names.
  TextFileReader(ByteSource& source, std::string_view name, std::size_t block_size = kBlockSize,
                 LineEnds ends = LineEnds::kCr);
  ~TextFileReader();
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // The next line, without its line end, at most 255 characters. The view stays valid until
  // the next call of ReadLine, whatever AtEnd does in between. At the end of the file it gives
  // the empty line.
  std::string_view ReadLine() {
    // The usual line lies whole inside the block with room after it: one search for its end.
    if (!pending_lf_) {
      const char* first = block_.data() + pos_;
      const LineEnd end = ends_.NextInPadded(std::string_view(first, stop_ - pos_));
      if (end.found() && pos_ + end.at + 2 < end_) {
        pos_ += end.next();
        return std::string_view(first, std::min(end.at, kMaxLine));
      }
    }
    return ReadLineSlow();
  }

  // True at the end of the file or before a code 26 (that ends it): what the loops that read
  // "until the end of the file" test after each line.
  bool AtEnd() {
    if (!pending_lf_ && pos_ < stop_) return false;
    return AtEndSlow();
  }

  // Hands f(line) every line that `do { f(ReadLine()); } while (!AtEnd());` would, from where
  // the reader stands (so always at least one, the empty line at the end of the file), and
  // leaves the reader at the end. The line's view is valid during the call; f must not use
  // the reader. The lines that lie whole inside the block are found here; the others go
  // through ReadLine. between_blocks() is called once after each block is read (but the
  // reader's first), before the lines that lie whole inside it: also inside a line that runs
  // over many blocks, so that whatever it looks for is seen in good time.
  template <typename F, typename G>
  void ForEachLine(F&& f, G&& between_blocks) {
    using Callable = std::remove_reference_t<G>;
    const BlockHook outer = hook_;
    hook_ = BlockHook{[](void* g) { (*static_cast<Callable*>(g))(); },
                      const_cast<void*>(static_cast<const void*>(std::addressof(between_blocks)))};
    struct Restore {
      TextFileReader& reader;
      BlockHook outer;
      ~Restore() { reader.hook_ = outer; }
    } restore{*this, outer};
    f(ReadLine());
    if (ends_ == LineEnds::kCr) {
      while (!AtEnd()) {
        if (!LinesInBlock<LineEnds::kCr>(f)) f(ReadLine());
      }
    } else if (ends_ == LineEnds::kLf) {
      while (!AtEnd()) {
        if (!LinesInBlock<LineEnds::kLf>(f)) f(ReadLine());
      }
    } else {
      while (!AtEnd()) {
        if (!LinesInBlock<LineEnds::kAny>(f)) f(ReadLine());
      }
    }
  }
  template <typename F>
  void ForEachLine(F&& f) {
    ForEachLine(std::forward<F>(f), [] {});
  }

  const std::string& name() const { return name_; }
  // Whether the lines are those that a gzip file holds (Gzip::kDecompress found one).
  bool decompressing() const { return gzip_ != nullptr; }
  // Where its lines end: what a reader that takes over a part of the same bytes is given. A
  // rule the file's bytes decide (kAsFirstEnd, kCrUnlessNone) is given as decided once the
  // reader has read its first bytes (after the first AtEnd or ReadLine).
  LineEnds line_ends() const { return ends_; }

  // For readers that take over from this one (the log scan on several threads): the source, and
  // where the next line begins in it. The offset holds only after AtEnd() gave false.
  ByteSource& source() { return *source_; }
  std::uint64_t LineOffset() const { return block_offset_ + pos_; }
  // Leaves the reader at the end of its bytes, whatever it has not read.
  void SkipToEnd();
  // At the end: whether a code 26 ended the bytes (rather than their end).
  bool MetEndMark() const { return met_end_mark_; }
  // Whether a code 26 ends the bytes (the DOS text files', and so every reader's unless told)
  // or is a character of its line like any other. It holds from where the reader stands on,
  // also for the block read already (a reader that stopped at a code 26 goes on from it), and
  // across Restart.
  void EndAtCode26(bool ends);
  bool ends_at_code_26() const { return ends_at_code_26_; }
  // Back to the source's first byte, as a new reader would stand (the block is kept for reuse;
  // a rule of line ends to be decided from the bytes is decided again); a gzip file's
  // decompression begins again.
  void Restart();
  // The same, the lines read from there on ending as `ends` says (a log's rule of line ends is
  // known once its first lines were looked at).
  void Restart(LineEnds ends) {
    asked_ends_ = ends;
    Restart();
  }

 private:
  static constexpr char kCr = LineEnds::kCrCode, kLf = LineEnds::kLfCode, kEof = 26;

  // With a line to read before the block's end (pos_ < stop_, no LF pending): hands out the
  // lines that end inside the block, one after the other. True when the lines have reached
  // stop_, where the end of the file may have come (the next block is needed to know); false
  // when the line at pos_ does not end inside the block, for ReadLine to read.
  template <LineEnds kEnds, typename F>
  bool LinesInBlock(F& f) {
    const char* const base = block_.data();
    const std::size_t stop = stop_;
    std::size_t at = pos_;  // where the next line begins; never past stop
    std::size_t chunk = at & ~std::size_t{63};
    std::uint64_t ends = EndsInChunk<kEnds>(chunk) & (~std::uint64_t{0} << (at & 63));
    for (;;) {
      while (ends == 0) {
        chunk += 64;
        if (chunk >= stop) {
          if (at < stop) return false;
          // A CR last in the block: an LF that begins the next one still belongs to it.
          if (kEnds.cr_alone_ends && at == end_ && base[at - 1] == kCr) pending_lf_ = true;
          return true;
        }
        ends = EndsInChunk<kEnds>(chunk);
      }
      const std::size_t end = chunk + LowestSetBit(ends);
      ends &= ends - 1;
      // With LF line ends too, the LF of a CR LF whose CR ended the previous 64 is in the
      // mask: it lies before where the next line begins, and ends no line of its own.
      if (kEnds.lf_alone_ends && end < at) continue;
      // By kLf a CR right before the LF is the CR LF's (a CR that ended the block before ended
      // no line: its line went through ReadLine).
      const std::size_t length = end - at - (!kEnds.cr_alone_ends && end > at && base[end - 1] == kCr ? 1 : 0);
      const std::string_view line(base + at, std::min(length, kMaxLine));
      // The byte after the line end is in the block, or is the code 26 at stop_, or the zero
      // that Fill puts behind the block's bytes: an LF only when it is one of the file's.
      at = end + 1;
      if (!kEnds.lf_alone_ends || (kEnds.cr_alone_ends && base[end] == kCr)) at += base[at] == kLf;
      pos_ = at;
      f(line);
    }
  }

  // The line ends among the 64 bytes from chunk (a multiple of 64, so that no load leaves the
  // buffer) by the rule kEnds (LineEnds::EndsIn64), those from stop_ on left out: line ends
  // after a code 26 or left from an earlier block end no line.
  template <LineEnds kEnds>
  std::uint64_t EndsInChunk(std::size_t chunk) const {
    std::uint64_t ends = kEnds.EndsIn64(block_.data() + chunk);
    if (stop_ - chunk < 64) ends &= (std::uint64_t{1} << (stop_ - chunk)) - 1;
    return ends;
  }

  // After fd_ is open: the file's first size bytes as the source, read as gzip says.
  void TakeOpenedFile(std::uint64_t size, Gzip gzip);
  std::string_view ReadLineSlow();
  bool AtEndSlow();
  bool Fill();  // reads the next block; false at the end of the file
  LineEnds DecidedEnds();  // the rule kAsFirstEnd or kCrUnlessNone gives, from the first block on
  void ConsumeCr(std::size_t cr);
  void SkipPendingLf();

  std::string name_;
  int fd_ = -1;
  FileBytes file_bytes_{fd_};  // the file the first constructor opens
  // The file as it was when opened: it may grow while it is read.
  ByteRange opened_{file_bytes_};
  std::unique_ptr<GzipBytes> gzip_;  // the text of the gzip file opened_ holds
  ByteSource* source_ = &file_bytes_;
  std::size_t block_size_ = kBlockSize;
  LineEnds ends_ = LineEnds::kCr;
  LineEnds asked_ends_ = LineEnds::kCr;  // as told: a rule to decide from the bytes, or ends_
  std::vector<char> block_;
  std::uint64_t block_offset_ = 0;  // where the block's first byte stands in the source
  std::size_t pos_ = 0, end_ = 0;
  std::size_t stop_ = 0;     // the block's first code 26 (when it ends the bytes), or its end
  bool ends_at_code_26_ = true;
  bool finished_ = false;    // end of file or code 26 reached
  bool pending_lf_ = false;  // a CR ended the block; an LF starting the next one is skipped
  bool met_end_mark_ = false;  // the end came at a code 26
  std::uint64_t blocks_read_ = 0;  // blocks of the file's bytes read so far
  // What ForEachLine has called after each block but the first.
  struct BlockHook {
    void (*call)(void*) = nullptr;
    void* context = nullptr;
  } hook_;
  // A line that runs across the end of a block (or ends at a code 26), with the padding.
  std::array<char, kMaxLine + kLinePadding> carry_{};
};

class TextFileWriter {
 public:
  // Begins replacing the file (name resolved ignoring letter case): what is written goes to a
  // temporary file beside it, and Close puts that in the file's place whole. IoError when the
  // replacement cannot be made (the name is a directory or anything else than a regular file,
  // the file or its directory may not be written).
  explicit TextFileWriter(std::string_view name);
  ~TextFileWriter();  // without Close: the file stays as it was, and the temporary goes
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  void Write(std::string_view text);
  void WriteLine(std::string_view text = {});
  void Flush();  // hands what is gathered to the temporary file
  void Close();  // flushes and replaces the file; IoError on failure (the file is then as it was)
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::optional<ReplacementFile> file_;  // none once closed
  std::string buffer_;
};

}  // namespace varnex
