#pragma once
// Where a writer's bytes go: gathered in a buffer and written out in large pieces.

#include <string>
#include <string_view>

namespace varnex {

class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Everything written so far reaches the file; IoError on failure.
  virtual void Flush() = 0;
};

// A descriptor the caller owns (standard output, an open file). Failures raise IoError with
// errno and the name.
class FdOutput final : public ByteOutput {
 public:
  FdOutput(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~FdOutput() override = default;  // what is not flushed is dropped: call Flush
  FdOutput(const FdOutput&) = delete;
  FdOutput& operator=(const FdOutput&) = delete;

  void Write(std::string_view bytes) override {
    buffer_ += bytes;
    if (buffer_.size() >= kFlushSize) Flush();
  }
  void Flush() override;

 private:
  static constexpr std::size_t kFlushSize = 64 * 1024;
  int fd_;
  std::string name_;
  std::string buffer_;
};

// Bytes kept in memory, for tests and for callers that want the whole text.
class StringOutput final : public ByteOutput {
 public:
  void Write(std::string_view bytes) override { text += bytes; }
  void Flush() override {}
  std::string text;
};

}  // namespace varnex
