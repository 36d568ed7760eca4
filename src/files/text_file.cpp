#include "files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/file_names.h"
#include "files/gzip_bytes.h"
#include "files/io_error.h"
#include "files/posix_io.h"

namespace varnex {
namespace {

constexpr std::size_t kWriteBuffer = 64 * 1024;

}  // namespace

PinnedFile::PinnedFile(std::string_view name) : name_(name) {
  fd_ = UniqueFd(OpenRegularFile(ResolveName(name).c_str(), O_RDONLY));
  if (!fd_.valid()) throw IoError(errno, name_);
  struct stat st;
  if (::fstat(fd_.get(), &st) != 0) throw IoError(errno, name_);
  size_ = static_cast<std::uint64_t>(st.st_size);
  device_ = static_cast<std::uint64_t>(st.st_dev);
  inode_ = static_cast<std::uint64_t>(st.st_ino);
}

// The block is followed by the padding that its lines get; it is cleared once, so that loads
// past the file's bytes never see undefined memory.
TextFileReader::TextFileReader(std::string_view name, LineEnds ends, Gzip gzip)
    : name_(name), ends_(ends), asked_ends_(ends), block_(kBlockSize + kLinePadding) {
  fd_ = OpenRegularFile(ResolveName(name).c_str(), O_RDONLY);
  if (fd_ < 0) throw IoError(errno, name_);
  // Read up to the size found now: a writer that never stops would keep the read going.
  struct stat st;
  if (::fstat(fd_, &st) != 0) {
    const int error = errno;
    ::close(fd_);  // no destructor runs for a constructor that throws
    throw IoError(error, name_);
  }
  TakeOpenedFile(static_cast<std::uint64_t>(st.st_size), gzip);
}

TextFileReader::TextFileReader(const PinnedFile& file, LineEnds ends, Gzip gzip)
    : name_(file.name()), ends_(ends), asked_ends_(ends), block_(kBlockSize + kLinePadding) {
  fd_ = ::fcntl(file.fd(), F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) throw IoError(errno, name_);
  TakeOpenedFile(file.size(), gzip);
}

void TextFileReader::TakeOpenedFile(std::uint64_t size, Gzip gzip) {
  opened_.Set(0, size);
  source_ = &opened_;
  if (gzip == Gzip::kDecompress) {
    // Whatever the name: logrotate keeps it, tools that copy logs may not.
    unsigned char first[2] = {};
    const ByteRead got = opened_.ReadAt(0, reinterpret_cast<char*>(first), 2);
    if (got.error != 0) {
      ::close(fd_);  // no destructor runs for a constructor that throws
      throw IoError(got.error, name_);
    }
    if (got.bytes == 2 && first[0] == GzipBytes::kMagic[0] && first[1] == GzipBytes::kMagic[1]) {
      gzip_ = std::make_unique<GzipBytes>(opened_);
      source_ = gzip_.get();
    }
  }
}

TextFileReader::TextFileReader(ByteSource& source, std::string_view name, std::size_t block_size, LineEnds ends)
    : name_(name),
      source_(&source),
      block_size_(block_size < 1 ? 1 : block_size),
      ends_(ends),
      asked_ends_(ends),
      block_(block_size_ + kLinePadding) {}

TextFileReader::~TextFileReader() {
  gzip_.reset();  // its thread reads the file: it ends before the file is closed
  if (fd_ >= 0) ::close(fd_);
}

void TextFileReader::SkipToEnd() {
  finished_ = true;
  pending_lf_ = false;
  block_offset_ += end_;
  pos_ = end_ = stop_ = 0;
}

void TextFileReader::Restart() {
  if (gzip_) gzip_->Restart();
  ends_ = asked_ends_;
  block_offset_ = 0;
  pos_ = end_ = stop_ = 0;
  finished_ = pending_lf_ = met_end_mark_ = false;
  blocks_read_ = 0;
}

void TextFileReader::EndAtCode26(bool ends) {
  ends_at_code_26_ = ends;
  // The end came at a code 26 that is a character now: the bytes go on from it (where the
  // block's offset stands; the next look reads from there).
  if (!ends && met_end_mark_) finished_ = met_end_mark_ = false;
  if (finished_) return;
  const void* eof = ends && pos_ < end_ ? std::memchr(block_.data() + pos_, kEof, end_ - pos_) : nullptr;
  stop_ = eof ? static_cast<std::size_t>(static_cast<const char*>(eof) - block_.data()) : end_;
}

// A failed read ends the run with the failure, wherever in the file it comes: it never passes
// for the end of the file.
bool TextFileReader::Fill() {
  if (finished_) return false;
  const ByteRead got = source_->ReadAt(block_offset_ + end_, block_.data(), block_size_);
  if (got.error != 0) throw IoError(got.error, name_);
  block_offset_ += end_;
  pos_ = 0;
  end_ = got.bytes;
  block_[end_] = 0;  // no LF behind the block's bytes (ForEachLine looks one byte past a CR)
  // Code 26 ends the file: found once per block, so that lines are searched for CR alone.
  const void* eof = ends_at_code_26_ ? std::memchr(block_.data(), kEof, end_) : nullptr;
  stop_ = eof ? static_cast<std::size_t>(static_cast<const char*>(eof) - block_.data()) : end_;
  if (got.bytes == 0) {
    finished_ = true;
    return false;
  }
  if (blocks_read_ == 0 && !ends_.decided()) ends_ = DecidedEnds();
  if (++blocks_read_ > 1 && hook_.call) hook_.call(hook_.context);
  return true;
}

// The file's first line end (kAsFirstEnd), or whether it holds a CR (kCrUnlessNone), from
// the first block and, where that does not tell, from the bytes after it, read apart (the
// block stays as it is).
LineEnds TextFileReader::DecidedEnds() {
  const bool first_end = ends_.decision == LineEnds::Decision::kByFirstEnd;
  std::vector<char> more;
  std::string_view bytes(block_.data(), end_);
  std::uint64_t at = block_offset_;
  bool cr_last = false;  // the bytes so far end in a CR: the next byte tells what it ends
  for (;;) {
    if (first_end) {
      if (cr_last) return !bytes.empty() && bytes.front() == kLf ? LineEnds::kLf : LineEnds::kCr;
      const std::size_t end = bytes.find_first_of("\r\n");
      if (end != std::string_view::npos) {
        if (bytes[end] == kLf) return LineEnds::kLf;
        if (end + 1 < bytes.size()) return bytes[end + 1] == kLf ? LineEnds::kLf : LineEnds::kCr;
        cr_last = true;
      }
    } else {
      const void* eof = ends_at_code_26_ ? std::memchr(bytes.data(), kEof, bytes.size()) : nullptr;
      const std::size_t text =
          eof ? static_cast<std::size_t>(static_cast<const char*>(eof) - bytes.data()) : bytes.size();
      if (std::memchr(bytes.data(), kCr, text) != nullptr) return LineEnds::kCr;
      if (eof != nullptr) return LineEnds::kLf;
    }
    at += bytes.size();
    more.resize(kBlockSize);
    const ByteRead got = source_->ReadAt(at, more.data(), more.size());
    if (got.error != 0) throw IoError(got.error, name_);
    if (got.bytes == 0) return cr_last ? LineEnds::kCr : LineEnds::kLf;  // no line end, or none but a CR at the end
    bytes = std::string_view(more.data(), got.bytes);
  }
}

// Past the CR that ends a line: an LF right after it is skipped, also when it begins the next
// block (looked at only then, since reading that block would overwrite the line handed out).
void TextFileReader::ConsumeCr(std::size_t cr) {
  pos_ = cr + 1;
  if (pos_ < stop_ && block_[pos_] == kLf) ++pos_;
  else if (pos_ == end_) pending_lf_ = true;
}

void TextFileReader::SkipPendingLf() {
  if (!pending_lf_) return;
  pending_lf_ = false;
  if (pos_ == end_ && !Fill()) return;
  if (pos_ < stop_ && block_[pos_] == kLf) ++pos_;
}

bool TextFileReader::AtEndSlow() {
  SkipPendingLf();
  if (pos_ == end_ && !Fill()) return true;
  if (pos_ == stop_) {  // a code 26
    finished_ = met_end_mark_ = true;
    block_offset_ += pos_;
    pos_ = end_ = stop_ = 0;
    return true;
  }
  return false;
}

std::string_view TextFileReader::ReadLineSlow() {
  SkipPendingLf();
  std::size_t length = 0;
  std::uint64_t whole = 0;  // the line's length before it is cut
  bool last_cr = false;     // its last byte so far is a CR
  for (;;) {
    if (pos_ == end_ && !Fill()) break;  // the end of the file ends the line
    if (pos_ == stop_) break;            // so does a code 26
    const char* first = block_.data() + pos_;
    const char* found = ends_.FindInPadded(first, stop_ - pos_);
    const std::size_t piece = found ? static_cast<std::size_t>(found - first) : stop_ - pos_;
    // Past the first 255 characters the line is skipped up to its end.
    const std::size_t take = std::min(piece, kMaxLine - length);
    std::memcpy(carry_.data() + length, first, take);
    length += take;
    whole += piece;
    if (piece > 0) last_cr = first[piece - 1] == kCr;
    pos_ += piece;
    if (found) {
      if (*found == kCr) {
        ConsumeCr(pos_);
      } else {
        ++pos_;  // an LF, with LineEnds::kAny or kLf
        // With LF line ends, the CR of a CR LF is no character of the line (when it is one of
        // the first 255 that the line keeps).
        if (ends_ == LineEnds::kLf && last_cr && whole <= kMaxLine) --length;
      }
      break;
    }
  }
  // A copy: AtEnd may read the next block, and the line must outlive that.
  return std::string_view(carry_.data(), length);
}

TextFileWriter::TextFileWriter(std::string_view name) : name_(name) {
  try {
    file_.emplace(ResolveName(name));
  } catch (const IoError& failure) {
    throw IoError(failure.code(), name_);  // reported under the name the caller knows
  }
  buffer_.reserve(kWriteBuffer);
}

// A writer that is not closed leaves the file as it was: its ReplacementFile removes the
// temporary.
TextFileWriter::~TextFileWriter() = default;

void TextFileWriter::Write(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= kWriteBuffer) Flush();
}

void TextFileWriter::WriteLine(std::string_view text) {
  buffer_.append(text);
  buffer_.append("\r\n");
  if (buffer_.size() >= kWriteBuffer) Flush();
}

void TextFileWriter::Flush() {
  if (!file_) throw IoError(EBADF, name_);
  std::string bytes;
  bytes.swap(buffer_);
  try {
    file_->Write(bytes);
  } catch (const IoError& failure) {
    throw IoError(failure.code(), name_);
  }
  bytes.clear();
  buffer_.swap(bytes);  // the buffer's room is kept
}

void TextFileWriter::Close() {
  if (!file_) return;
  Flush();
  try {
    file_->Commit();
  } catch (const IoError& failure) {
    file_.reset();
    throw IoError(failure.code(), name_);
  }
  file_.reset();
}

}  // namespace varnex
