#include "files/gzip_bytes.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace varnex {

// zlib's inflate over the members of the compressed bytes, read in pieces of its own.
class GzipBytes::Inflater {
 public:
  Inflater(ByteSource& compressed, std::size_t input_size)
      : compressed_(compressed), input_(new unsigned char[input_size]), input_size_(input_size) {
    // 16 + the largest window: gzip members only (a raw deflate or zlib stream is damage).
    if (inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  void Restart() {
    inflateReset(&stream_);
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    offset_ = 0;
    source_ended_ = in_member_ = false;
  }

  // Fills buffer with the next bytes, as many as it holds; marks it last at the end of the
  // data or at a failure.
  void Fill(Buffer& buffer, std::size_t size) {
    buffer.length = 0;
    buffer.last = false;
    buffer.error = 0;
    while (buffer.length < size) {
      if (stream_.avail_in == 0 && !source_ended_) {
        const ByteRead got = compressed_.ReadAt(offset_, reinterpret_cast<char*>(input_.get()), input_size_);
        if (got.error != 0) return Fail(buffer, got.error);
        offset_ += got.bytes;
        source_ended_ = got.bytes == 0;
        stream_.next_in = input_.get();
        stream_.avail_in = static_cast<uInt>(got.bytes);
      }
      if (stream_.avail_in == 0) {
        // The compressed bytes have ended: between members that is the end of the data; inside
        // one, or before the first, the file was cut short.
        if (in_member_ || members_ == 0) return Fail(buffer, EBADMSG);
        buffer.last = true;
        return;
      }
      in_member_ = true;
      stream_.next_out = reinterpret_cast<unsigned char*>(buffer.bytes.get() + buffer.length);
      stream_.avail_out = static_cast<uInt>(size - buffer.length);
      const int result = inflate(&stream_, Z_NO_FLUSH);
      buffer.length = size - stream_.avail_out;
      if (result == Z_STREAM_END) {
        // The member's check value and length were right; another member may follow.
        ++members_;
        in_member_ = false;
        inflateReset(&stream_);
      } else if (result == Z_MEM_ERROR) {
        return Fail(buffer, ENOMEM);
      } else if (result != Z_OK && result != Z_BUF_ERROR) {
        return Fail(buffer, EBADMSG);  // Z_DATA_ERROR, Z_NEED_DICT: not gzip data as it must be
      }
    }
  }

 private:
  void Fail(Buffer& buffer, int error) {
    buffer.last = true;
    buffer.error = error;
  }

  ByteSource& compressed_;
  z_stream stream_{};
  std::unique_ptr<unsigned char[]> input_;
  const std::size_t input_size_;
  std::uint64_t offset_ = 0;  // of the next compressed bytes to read
  bool source_ended_ = false;
  bool in_member_ = false;  // bytes of a member went into inflate since it began
  std::uint64_t members_ = 0;
};

namespace {

// The compressed bytes are read in pieces of this size (or of the buffers' size, if smaller).
constexpr std::size_t kInputSize = 128 * 1024;

}  // namespace

GzipBytes::GzipBytes(ByteSource& compressed, std::size_t buffer_size, std::size_t buffers)
    : buffer_size_(std::clamp<std::size_t>(buffer_size, 1, 1u << 30)),
      inflater_(std::make_unique<Inflater>(compressed, std::min(buffer_size_, kInputSize))),
      ring_(std::max<std::size_t>(buffers, 2)) {
  // Left uninitialised: a buffer's memory is taken when it is first filled.
  for (Buffer& buffer : ring_) buffer.bytes.reset(new char[buffer_size_]);
}

GzipBytes::~GzipBytes() { Stop(); }

void GzipBytes::Start() {
  started_ = true;
  stop_ = false;
  try {
    thread_ = std::thread([this] { Decompress(); });
  } catch (const std::system_error&) {
    // No thread: Take fills each buffer when it needs it.
  }
}

void GzipBytes::Stop() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    freed_.notify_one();
    thread_.join();
  }
  started_ = false;
}

void GzipBytes::Restart() {
  Stop();
  inflater_->Restart();
  head_ = full_ = taken_ = 0;
  position_ = 0;
}

// Fills the buffers one after the other as they are free, up to the last one.
void GzipBytes::Decompress() {
  for (;;) {
    std::size_t next;
    {
      std::unique_lock lock(mutex_);
      freed_.wait(lock, [this] { return stop_ || full_ < ring_.size(); });
      if (stop_) return;
      next = (head_ + full_) % ring_.size();
    }
    Buffer& buffer = ring_[next];
    inflater_->Fill(buffer, buffer_size_);  // the buffer is no one else's until it is counted
    {
      std::lock_guard lock(mutex_);
      ++full_;
    }
    filled_.notify_one();
    if (buffer.last) return;
  }
}

ByteRead GzipBytes::Take(char* into, std::size_t size) {
  if (!started_) Start();
  std::size_t got = 0;
  while (got < size) {
    if (taken_ == 0) {  // the next buffer, once it is filled
      if (!thread_.joinable()) {
        if (full_ == 0) {
          inflater_->Fill(ring_[head_], buffer_size_);
          full_ = 1;
        }
      } else {
        std::unique_lock lock(mutex_);
        filled_.wait(lock, [this] { return full_ > 0; });
      }
    }
    Buffer& buffer = ring_[head_];
    if (taken_ == buffer.length) {
      // The last buffer stays: every read from here on ends as it does.
      if (buffer.last) return got > 0 || buffer.error == 0 ? ByteRead{got, 0} : ByteRead{0, buffer.error};
      {
        std::lock_guard lock(mutex_);
        head_ = (head_ + 1) % ring_.size();
        --full_;
      }
      freed_.notify_one();
      taken_ = 0;
      continue;
    }
    const std::size_t n = std::min(buffer.length - taken_, size - got);
    if (into) std::memcpy(into + got, buffer.bytes.get() + taken_, n);
    taken_ += n;
    got += n;
    position_ += n;
  }
  return {got, 0};
}

ByteRead GzipBytes::ReadAt(std::uint64_t offset, char* into, std::size_t size) {
  if (offset < position_) Restart();
  while (position_ < offset) {
    const ByteRead skipped = Take(nullptr, static_cast<std::size_t>(std::min<std::uint64_t>(offset - position_, 1u << 30)));
    if (skipped.error != 0) return skipped;
    if (skipped.bytes == 0) return {};  // the offset lies past the end
  }
  if (size == 0) return {};
  return Take(into, size);
}

}  // namespace varnex
