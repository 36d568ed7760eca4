#include "support/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/file_names.h"
#include "support/io_error.h"

namespace varnex {
namespace {

constexpr char kCr = 13, kLf = 10, kEof = 26;
constexpr std::size_t kWriteBuffer = 64 * 1024;

// The first CR or code 26 in [first, last), or last.
const char* FindLineEnd(const char* first, const char* last) {
  const char* cr = static_cast<const char*>(std::memchr(first, kCr, static_cast<std::size_t>(last - first)));
  const char* stop = cr ? cr : last;
  const char* sub = static_cast<const char*>(std::memchr(first, kEof, static_cast<std::size_t>(stop - first)));
  return sub ? sub : stop;
}

}  // namespace

TextFileReader::TextFileReader(std::string_view name) : name_(name), block_(kBlockSize) {
  fd_ = ::open(ResolveName(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) throw IoError(errno, name_);
}

TextFileReader::~TextFileReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextFileReader::Fill() {
  if (finished_) return false;
  for (;;) {
    ssize_t got = ::read(fd_, block_.data(), block_.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      throw IoError(errno, name_);
    }
    pos_ = 0;
    end_ = static_cast<std::size_t>(got);
    if (got == 0) finished_ = true;
    return got > 0;
  }
}

bool TextFileReader::AtEnd() {
  SkipPendingLf();
  if (pos_ == end_ && !Fill()) return true;
  if (block_[pos_] == kEof) {
    finished_ = true;
    pos_ = end_ = 0;
    return true;
  }
  return false;
}

void TextFileReader::SkipRestOfLine() {
  // Past the cut: everything up to the CR (or code 26) that ends the line.
  for (;;) {
    if (pos_ == end_ && !Fill()) return;
    const char* first = block_.data() + pos_;
    const char* stop = FindLineEnd(first, block_.data() + end_);
    pos_ += static_cast<std::size_t>(stop - first);
    if (pos_ < end_) return;
  }
}

void TextFileReader::SkipPendingLf() {
  // The LF after a line's CR; looked at only now, since reading the next block would
  // overwrite the line handed out.
  if (!pending_lf_) return;
  pending_lf_ = false;
  if (pos_ == end_ && !Fill()) return;
  if (block_[pos_] == kLf) ++pos_;
}

std::string_view TextFileReader::ReadLine() {
  SkipPendingLf();
  carry_.clear();
  bool cut = false;
  for (;;) {
    if (pos_ == end_ && !Fill()) break;
    const char* first = block_.data() + pos_;
    const char* last = block_.data() + end_;
    const char* stop = FindLineEnd(first, last);
    std::size_t length = static_cast<std::size_t>(stop - first);
    if (stop != last && carry_.empty()) {
      // The whole line lies in this block: hand out a view, no copy.
      pos_ += length;
      if (block_[pos_] == kCr) {
        ++pos_;
        pending_lf_ = true;
      }
      const std::string_view line(first, std::min(length, kMaxLine));
      // AtEnd reads the next block when at most the LF is left in this one; the line must not
      // live in the block then.
      if (end_ - pos_ <= 1) {
        carry_.assign(line);
        return carry_;
      }
      return line;
    }
    std::size_t room = kMaxLine - carry_.size();
    carry_.append(first, std::min(length, room));
    pos_ += length;
    if (length > room) cut = true;
    if (stop != last) break;  // found the end of the line
    if (cut) {
      SkipRestOfLine();
      break;
    }
  }
  if (pos_ < end_ && block_[pos_] == kCr) {
    ++pos_;
    pending_lf_ = true;
  }
  return carry_;
}

TextFileWriter::TextFileWriter(std::string_view name) : name_(name) {
  fd_ = ::open(ResolveName(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) throw IoError(errno, name_);
  buffer_.reserve(kWriteBuffer);
}

TextFileWriter::~TextFileWriter() {
  if (fd_ < 0) return;
  try {
    Flush();
  } catch (const IoError&) {
    // The run is already ending on another failure; what was stored stays.
  }
  ::close(fd_);
}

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
  std::size_t done = 0;
  while (done < buffer_.size()) {
    ssize_t put = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      int code = errno;
      buffer_.erase(0, done);
      throw IoError(code, name_);
    }
    done += static_cast<std::size_t>(put);
  }
  buffer_.clear();
}

void TextFileWriter::Close() {
  if (fd_ < 0) return;
  Flush();
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw IoError(errno, name_);
}

}  // namespace varnex
