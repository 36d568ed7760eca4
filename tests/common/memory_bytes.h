#pragma once
// Bytes in memory as a text reader's source, for tests that need no file: reads may be made
// to fail from a given offset on, and the size the source tells may be made to differ from
// what it holds (a file that grew or shrank while it was read); and such bytes that count what
// is read of them.

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "files/byte_source.h"

namespace varnex::testing {

class MemoryBytes final : public ByteSource {
 public:
  explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}

  // Every read that would reach offset `from` or beyond fails with `error`.
  void FailFrom(std::uint64_t from, int error = EIO) {
    fail_from_ = from;
    error_ = error;
  }
  // Size() tells this instead of the true size; none: the bytes can only be read in order.
  void TellSize(std::optional<std::uint64_t> size) {
    told_ = true;
    told_size_ = size;
  }

  ByteRead ReadAt(std::uint64_t offset, char* into, std::size_t size) override {
    if (size > 0 && offset + size > fail_from_) return {0, error_};
    if (offset >= bytes_.size()) return {};
    const std::size_t n = std::min<std::uint64_t>(size, bytes_.size() - offset);
    std::memcpy(into, bytes_.data() + offset, n);
    return {n, 0};
  }
  std::optional<std::uint64_t> Size() override { return told_ ? told_size_ : bytes_.size(); }

 private:
  std::string bytes_;
  std::uint64_t fail_from_ = std::numeric_limits<std::uint64_t>::max();
  int error_ = 0;
  bool told_ = false;
  std::optional<std::uint64_t> told_size_;
};

// Bytes in memory that count the bytes read from them (by any thread).
class CountedBytes final : public ByteSource {
 public:
  explicit CountedBytes(std::string_view bytes) : bytes_(bytes) {}
  ByteRead ReadAt(std::uint64_t offset, char* into, std::size_t size) override {
    const ByteRead got = bytes_.ReadAt(offset, into, size);
    read += got.bytes;
    return got;
  }
  std::optional<std::uint64_t> Size() override { return bytes_.Size(); }
  std::atomic<std::uint64_t> read = 0;

 private:
  MemoryBytes bytes_;
};

}  // namespace varnex::testing
