#include "files/gzip_bytes.h"

#if VARNEX_INFLATE_ISAL
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#else
#include <zlib.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace varnex {

namespace {

// What one step of inflation came to.
enum class Step : std::uint8_t {
  kGoOn,      // more bytes (or more room) needed, or the output is full
  kMemberEnd, // a member ended, its check value and length right; another may follow
  kDamage,    // not gzip data as it must be
  kNoMemory,
};

#if VARNEX_INFLATE_ISAL

// A gzip member's header (RFC 1952) read as its bytes come, however they are cut: the magic,
// the method (deflate), no unknown flags, then the optional extra field, name, comment and the
// header's own check value (the low half of the CRC-32 of the bytes before it), checked as
// zlib checks them. ISA-L could read it too, but it checks that value wrongly when the header
// comes in more than one piece.
class MemberHeader {
 public:
  enum class Result : std::uint8_t { kMore, kDone, kDamage };

  void Reset() {
    part_ = Part::kFixed;
    count_ = 0;
    value_ = 0;
    crc_ = 0;
  }

  // Takes the header's bytes from the front of the input.
  Result Take(std::uint8_t*& next, std::uint32_t& avail) {
    while (part_ != Part::kDone) {
      if (avail == 0) return Result::kMore;
      const std::uint8_t byte = *next++;
      --avail;
      if (part_ != Part::kHeaderCheck) crc_ = crc32_gzip_refl(crc_, &byte, 1);
      switch (part_) {
        case Part::kFixed:  // ID1 ID2 CM FLG MTIME(4) XFL OS
          if ((count_ == 0 && byte != GzipBytes::kMagic[0]) || (count_ == 1 && byte != GzipBytes::kMagic[1]) ||
              (count_ == 2 && byte != kDeflate) || (count_ == 3 && (byte & kReservedFlags) != 0))
            return Result::kDamage;
          if (count_ == 3) flags_ = byte;
          if (++count_ == 10) Next(Part::kExtraLength);
          break;
        case Part::kExtraLength:
          value_ |= static_cast<std::uint32_t>(byte) << (8 * count_);
          if (++count_ == 2) {
            extra_left_ = value_;
            Next(Part::kExtra);
          }
          break;
        case Part::kExtra:
          if (--extra_left_ == 0) Next(Part::kName);
          break;
        case Part::kName:
          if (byte == 0) Next(Part::kComment);
          break;
        case Part::kComment:
          if (byte == 0) Next(Part::kHeaderCheck);
          break;
        case Part::kHeaderCheck:
          value_ |= static_cast<std::uint32_t>(byte) << (8 * count_);
          if (++count_ == 2) {
            if (value_ != (crc_ & 0xffff)) return Result::kDamage;
            part_ = Part::kDone;
          }
          break;
        case Part::kDone:
          break;
      }
    }
    return Result::kDone;
  }

 private:
  enum class Part : std::uint8_t { kFixed, kExtraLength, kExtra, kName, kComment, kHeaderCheck, kDone };
  static constexpr std::uint8_t kDeflate = 8;
  static constexpr std::uint8_t kHeaderCrc = 0x02, kExtraField = 0x04, kName = 0x08, kComment = 0x10;
  static constexpr std::uint8_t kReservedFlags = 0xe0;

  // On to the part given, or to the first after it that the flags say is there.
  void Next(Part part) {
    count_ = 0;
    value_ = 0;
    if (part == Part::kExtraLength && !(flags_ & kExtraField)) part = Part::kName;
    if (part == Part::kExtra && extra_left_ == 0) part = Part::kName;
    if (part == Part::kName && !(flags_ & kName)) part = Part::kComment;
    if (part == Part::kComment && !(flags_ & kComment)) part = Part::kHeaderCheck;
    if (part == Part::kHeaderCheck && !(flags_ & kHeaderCrc)) part = Part::kDone;
    part_ = part;
  }

  Part part_ = Part::kFixed;
  std::uint8_t flags_ = 0;
  std::uint32_t count_ = 0;  // bytes of the part read
  std::uint32_t value_ = 0;  // the part's number, as its bytes come (little-endian)
  std::uint32_t extra_left_ = 0;
  std::uint32_t crc_ = 0;    // of the header's bytes so far
};

// ISA-L's inflate of the member's deflate data, which checks the CRC-32 and length of the
// member's text in its trailer (ISAL_GZIP_NO_HDR_VER); the header is read before it. Its state
// is large (the history and the code tables), so it lies on the heap.
class InflateStream {
 public:
  static constexpr const char* kName = "ISA-L";
  InflateStream() : state_(std::make_unique<inflate_state>()) { Reset(); }

  // Ready for a member from its first byte on; the input not yet read stays.
  void Reset() {
    std::uint8_t* const next = state_->next_in;
    const std::uint32_t left = state_->avail_in;
    isal_inflate_init(state_.get());
    state_->crc_flag = ISAL_GZIP_NO_HDR_VER;
    state_->next_in = next;
    state_->avail_in = left;
    header_.Reset();
    in_header_ = true;
  }
  void Restart() {
    state_->next_in = nullptr;
    state_->avail_in = 0;
    Reset();
  }
  void SetInput(unsigned char* bytes, std::size_t size) {
    state_->next_in = bytes;
    state_->avail_in = static_cast<std::uint32_t>(size);
  }
  std::size_t InputLeft() const { return state_->avail_in; }

  Step Inflate(char* into, std::size_t room, std::size_t& written) {
    written = 0;
    if (in_header_) {
      const MemberHeader::Result header = header_.Take(state_->next_in, state_->avail_in);
      if (header == MemberHeader::Result::kDamage) return Step::kDamage;
      if (header == MemberHeader::Result::kMore) return Step::kGoOn;
      in_header_ = false;
    }
    state_->next_out = reinterpret_cast<std::uint8_t*>(into);
    state_->avail_out = static_cast<std::uint32_t>(room);
    const int result = isal_inflate(state_.get());
    written = room - state_->avail_out;
    if (result != ISAL_DECOMP_OK) return Step::kDamage;  // a bad block, symbol or distance, a wrong check
    return state_->block_state == ISAL_BLOCK_FINISH ? Step::kMemberEnd : Step::kGoOn;
  }

 private:
  std::unique_ptr<inflate_state> state_;
  MemberHeader header_;
  bool in_header_ = true;
};

#else

// zlib's inflate, for gzip members only (16 + the largest window: a raw deflate or zlib
// stream is damage).
class InflateStream {
 public:
  static constexpr const char* kName = "zlib";
  InflateStream() {
    if (inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~InflateStream() { inflateEnd(&stream_); }
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;

  void Reset() { inflateReset(&stream_); }
  void Restart() {
    inflateReset(&stream_);
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
  }
  void SetInput(unsigned char* bytes, std::size_t size) {
    stream_.next_in = bytes;
    stream_.avail_in = static_cast<uInt>(size);
  }
  std::size_t InputLeft() const { return stream_.avail_in; }

  Step Inflate(char* into, std::size_t room, std::size_t& written) {
    stream_.next_out = reinterpret_cast<unsigned char*>(into);
    stream_.avail_out = static_cast<uInt>(room);
    const int result = inflate(&stream_, Z_NO_FLUSH);
    written = room - stream_.avail_out;
    if (result == Z_STREAM_END) return Step::kMemberEnd;
    if (result == Z_MEM_ERROR) return Step::kNoMemory;
    if (result != Z_OK && result != Z_BUF_ERROR) return Step::kDamage;  // Z_DATA_ERROR, Z_NEED_DICT
    return Step::kGoOn;
  }

 private:
  z_stream stream_{};
};

#endif

}  // namespace

const char* GzipBytes::Inflater() { return InflateStream::kName; }

// The inflation over the members of the compressed bytes, read in pieces of its own.
class GzipBytes::Members {
 public:
  Members(ByteSource& compressed, std::size_t input_size)
      : compressed_(compressed), input_(new unsigned char[input_size]), input_size_(input_size) {}

  void Restart() {
    stream_.Restart();
    offset_ = 0;
    source_ended_ = in_member_ = false;
    members_ = 0;
  }

  // Fills buffer with the next bytes, as many as it holds; marks it last at the end of the
  // data or at a failure.
  void Fill(Buffer& buffer, std::size_t size) {
    buffer.length = 0;
    buffer.last = false;
    buffer.error = 0;
    while (buffer.length < size) {
      if (stream_.InputLeft() == 0 && !source_ended_) {
        const ByteRead got = compressed_.ReadAt(offset_, reinterpret_cast<char*>(input_.get()), input_size_);
        if (got.error != 0) return Fail(buffer, got.error);
        offset_ += got.bytes;
        source_ended_ = got.bytes == 0;
        stream_.SetInput(input_.get(), got.bytes);
      }
      if (stream_.InputLeft() == 0) {
        // The compressed bytes have ended: between members that is the end of the data; inside
        // one, or before the first, the file was cut short.
        if (in_member_ || members_ == 0) return Fail(buffer, EBADMSG);
        buffer.last = true;
        return;
      }
      in_member_ = true;
      std::size_t written = 0;
      const Step step = stream_.Inflate(buffer.bytes.get() + buffer.length, size - buffer.length, written);
      buffer.length += written;
      if (step == Step::kMemberEnd) {
        ++members_;
        in_member_ = false;
        stream_.Reset();
      } else if (step == Step::kNoMemory) {
        return Fail(buffer, ENOMEM);
      } else if (step == Step::kDamage) {
        return Fail(buffer, EBADMSG);
      }
    }
  }

 private:
  void Fail(Buffer& buffer, int error) {
    buffer.last = true;
    buffer.error = error;
  }

  ByteSource& compressed_;
  InflateStream stream_;
  std::unique_ptr<unsigned char[]> input_;
  const std::size_t input_size_;
  std::uint64_t offset_ = 0;  // of the next compressed bytes to read
  bool source_ended_ = false;
  bool in_member_ = false;  // bytes of a member went into the inflation since it began
  std::uint64_t members_ = 0;
};

namespace {

// The compressed bytes are read in pieces of this size (or of the buffers' size, if smaller).
constexpr std::size_t kInputSize = 128 * 1024;

}  // namespace

GzipBytes::GzipBytes(ByteSource& compressed, std::size_t buffer_size, std::size_t buffers)
    : buffer_size_(std::clamp<std::size_t>(buffer_size, 1, 1u << 30)),
      inflation_(std::make_unique<Members>(compressed, std::min(buffer_size_, kInputSize))),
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
  inflation_->Restart();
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
    inflation_->Fill(buffer, buffer_size_);  // the buffer is no one else's until it is counted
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
          inflation_->Fill(ring_[head_], buffer_size_);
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
