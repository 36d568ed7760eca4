#pragma once
// The text that a gzip file holds, as a byte source: logrotate compresses the logs it rotates
// (hpt.log.1.gz), and such a log is read as the lines it holds. The members of the file are
// read one after the other, as `gzip -dc` reads them. The bytes can only be read in order, from
// the first on: Size() gives none, and a ReadAt at an offset before the one that follows on
// begins the decompression again (Restart), one after it decompresses and drops the bytes
// between. Memory stays the same whatever the file's size: a few buffers and the inflater's
// state.
//
// The inflater is ISA-L's where the build found it (this source gives a log's text more than
// twice as fast with it as with zlib's), otherwise zlib's; whole data gives the same bytes with
// either, and damaged or cut data the same failure.
//
// Decompression runs ahead of the reader on a thread of its own, which fills a small ring of
// buffers while the reader goes through the previous ones (when no thread can be started, the
// reader decompresses each buffer itself as it needs it).
//
// Damaged compressed data (a wrong byte, a wrong check value, bytes after a member that begin
// no other, a file that is no gzip at all) and a file cut short (also an empty one) fail a read
// with EBADMSG ("bad message": the file was read, what it holds is not whole gzip data), so
// that it is never mistaken for a failure of the disk; a read of the compressed file that
// fails gives that read's own error number. The bytes before the failure are all given first:
// those of the members before a damaged one as they are, and of the damaged one what the
// inflater made of it before it found the damage (zlib and ISA-L stop at different points).

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "files/byte_source.h"

namespace varnex {

class GzipBytes final : public ByteSource {
 public:
  static constexpr std::size_t kBufferSize = 1 << 20;  // each buffer of the ring
  static constexpr std::size_t kBuffers = 4;
  // The first two bytes of every gzip member.
  static constexpr unsigned char kMagic[2] = {0x1f, 0x8b};

  // Decompresses the bytes of compressed (which must outlive this, and which is read by offset
  // from 0 on, in order, from one thread at a time) through `buffers` buffers of buffer_size
  // bytes (at least 1 and 2).
  explicit GzipBytes(ByteSource& compressed, std::size_t buffer_size = kBufferSize, std::size_t buffers = kBuffers);
  ~GzipBytes() override;
  GzipBytes(const GzipBytes&) = delete;
  GzipBytes& operator=(const GzipBytes&) = delete;

  // Reads are made from one thread at a time.
  ByteRead ReadAt(std::uint64_t offset, char* into, std::size_t size) override;
  std::optional<std::uint64_t> Size() override { return std::nullopt; }
  // Back to the first byte: the decompression begins again from the compressed file's start.
  void Restart();

  // The library that inflates, as the build chose it: "ISA-L" where it was found, else "zlib".
  static const char* Inflater();

 private:
  struct Buffer {
    std::unique_ptr<char[]> bytes;
    std::size_t length = 0;
    bool last = false;  // nothing follows it: the end of the data, or the failure in `error`
    int error = 0;
  };
  class Members;

  // Copies (or, into null, drops) up to size bytes from where the reading stands.
  ByteRead Take(char* into, std::size_t size);
  void Start();
  void Stop();
  void Decompress();  // the thread's work

  const std::size_t buffer_size_;
  std::unique_ptr<Members> inflation_;
  std::vector<Buffer> ring_;
  std::uint64_t position_ = 0;  // the offset of the next byte handed out
  std::size_t taken_ = 0;       // of ring_[head_]'s bytes, those handed out

  std::mutex mutex_;
  std::condition_variable filled_, freed_;
  std::size_t head_ = 0;   // the buffer read from (when full_ > 0)
  std::size_t full_ = 0;   // buffers filled, from head_ on; the thread fills the one after them
  bool stop_ = false;      // the thread is to leave its work
  bool started_ = false;   // decompression began (with a thread, or without: thread_ not joinable)
  std::thread thread_;
};

}  // namespace varnex
