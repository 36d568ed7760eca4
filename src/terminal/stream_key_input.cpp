#include "terminal/stream_key_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/io_error.h"
#include "terminal/cp437.h"
#include "terminal/terminal_guard.h"

namespace varnex {
namespace {
constexpr std::size_t kReadSize = 4096;
}  // namespace

bool StreamKeyInput::Fill() {
  if (at_end_) return false;
  if (position_ == buffer_.size()) {
    buffer_.clear();
    position_ = 0;
  }
  char block[kReadSize];
  for (;;) {
    const ssize_t n = ::read(fd_, block, sizeof block);
    if (n > 0) {
      buffer_.append(block, static_cast<std::size_t>(n));
      return true;
    }
    if (n == 0) break;
    if (errno == EINTR) {
      // Ctrl-Break from the controlling terminal: let the console see it.
      if (BreakRaised()) return false;
      continue;
    }
    throw IoError(errno, "standard input");
  }
  at_end_ = true;
  return false;
}

bool StreamKeyInput::Available() {
  for (;;) {
    if (position_ == buffer_.size() && !Fill()) return false;
    if (!skip_lf_) return true;
    skip_lf_ = false;
    if (buffer_[position_] == '\n') ++position_;
  }
}

std::optional<Key> StreamKeyInput::ReadKey() {
  if (!Available()) {
    if (!at_end_ && BreakRaised()) return Key{3};
    return std::nullopt;
  }
  return Key{static_cast<std::uint8_t>(buffer_[position_++])};
}

std::optional<std::string> StreamKeyInput::ReadPlainLine() {
  std::string line;
  bool any = false;
  while (Available()) {
    any = true;
    const char* start = buffer_.data() + position_;
    const std::size_t left = buffer_.size() - position_;
    const char* end = start;
    while (end != start + left && *end != '\r' && *end != '\n') ++end;
    line.append(start, end);
    position_ += static_cast<std::size_t>(end - start);
    if (end != start + left) {
      ++position_;
      // The LF of a CR LF pair goes with this line; when it is already read, at once.
      if (*end == '\r') {
        if (position_ < buffer_.size()) {
          if (buffer_[position_] == '\n') ++position_;
        } else {
          skip_lf_ = true;
        }
      }
      return Utf8InputToCp437(line);
    }
  }
  if (!any) return std::nullopt;
  return Utf8InputToCp437(line);
}

}  // namespace varnex
