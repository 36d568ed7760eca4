#pragma once
// Where a text reader's bytes come from: a file, a part of one, or (in tests) bytes in memory.
// Reads are by offset, so that several readers may take different parts of one source at once
// (the log scan spreads a large log over threads that way).

#include <cstddef>
#include <cstdint>
#include <optional>

namespace varnex {

struct ByteRead {
  std::size_t bytes = 0;  // how many were read; 0 at or past the end
  int error = 0;          // the system's error number of a failed read (then bytes is 0)
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Up to `size` bytes from `offset` on into `into`. Fewer than asked only where the bytes end
  // (or, for a file, when a signal cut the read short); none at or past the end.
  virtual ByteRead ReadAt(std::uint64_t offset, char* into, std::size_t size) = 0;
  // The number of bytes as it stands now, when ReadAt may be called at any offset and from
  // several threads at once; none for bytes that can only be read in order (a pipe).
  virtual std::optional<std::uint64_t> Size() = 0;
};

// The bytes of an open file descriptor, which stays its owner's. A descriptor that cannot be
// read by offset (a pipe, a terminal) is read in order: its offsets must then follow on.
class FileBytes final : public ByteSource {
 public:
  // The descriptor is looked at on every read, so it may be set after this is made.
  explicit FileBytes(const int& fd) : fd_(fd) {}
  ByteRead ReadAt(std::uint64_t offset, char* into, std::size_t size) override;
  std::optional<std::uint64_t> Size() override;

 private:
  const int& fd_;
  bool in_order_ = false;  // pread refused (ESPIPE): read() from where the descriptor stands
};

// The bytes from begin to end of another source, as a source of their own (offset 0 is begin).
class ByteRange final : public ByteSource {
 public:
  explicit ByteRange(ByteSource& whole) : whole_(whole) {}
  void Set(std::uint64_t begin, std::uint64_t end) {
    begin_ = begin;
    end_ = end < begin ? begin : end;
  }
  ByteRead ReadAt(std::uint64_t offset, char* into, std::size_t size) override {
    const std::uint64_t length = end_ - begin_;
    if (offset >= length) return {};
    if (size > length - offset) size = static_cast<std::size_t>(length - offset);
    return whole_.ReadAt(begin_ + offset, into, size);
  }
  std::optional<std::uint64_t> Size() override { return end_ - begin_; }

 private:
  ByteSource& whole_;
  std::uint64_t begin_ = 0, end_ = 0;
};

}  // namespace varnex
