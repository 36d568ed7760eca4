#include "terminal/stream_key_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/io_error.h"
#include "screen/console_backend.h"
#include "signals/signals.h"
#include "text/cp437.h"

namespace varnex {
namespace {
constexpr std::size_t kReadSize = 4096;
}  // namespace

// Waits until the descriptor has bytes (or its end) to read; false for a Ctrl-Break. The break
// flag is tested after the wake descriptor is emptied, and the wait watches that descriptor
// too: a SIGINT that comes after the test still ends the wait at once.
bool StreamKeyInput::WaitForInput() {
  const int wake = WakeFd();
  for (;;) {
    if (wake >= 0) DrainWake();
    if (BreakRaised()) return false;
    pollfd fds[2] = {{fd_, POLLIN, 0}, {wake, POLLIN, 0}};
    const int ready = ::poll(fds, wake >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno != EINTR) throw IoError(errno, kStandardInputName);
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) return true;
  }
}

bool StreamKeyInput::Fill() {
  if (at_end_) return false;
  if (position_ == buffer_.size()) {
    buffer_.clear();
    position_ = 0;
  }
  char block[kReadSize];
  for (;;) {
    if (!WaitForInput()) return false;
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
    throw IoError(errno, kStandardInputName);
  }
  at_end_ = true;
  return false;
}

bool StreamKeyInput::WaitForInputOrKey(int fd) {
  const int wake = WakeFd();
  for (;;) {
    if (skip_lf_ && position_ < buffer_.size()) {
      skip_lf_ = false;
      if (buffer_[position_] == '\n') ++position_;
    }
    if (position_ < buffer_.size()) return false;
    if (wake >= 0) DrainWake();
    if (BreakRaised()) return false;
    // Keys at their end are no longer watched.
    pollfd fds[3] = {{fd, POLLIN, 0}, {at_end_ ? -1 : fd_, POLLIN, 0}, {wake, POLLIN, 0}};
    const int ready = ::poll(fds, 3, -1);
    if (ready < 0 && errno != EINTR) throw IoError(errno, kStandardInputName);
    if (ready <= 0) continue;
    if (fds[0].revents != 0) return true;
    if (fds[1].revents != 0) Fill();  // keys, the end of them, or a Ctrl-Break: looked at above
  }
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
  std::string line;     // in code page 437, at most kMaxLineInput characters
  std::string pending;  // the start of a UTF-8 sequence that the next bytes may complete
  // Turns raw bytes of the line into its characters while there is room. Where a UTF-8
  // sequence may run on into bytes not read yet, its start waits for them: the line comes
  // out as if it had been turned in one piece.
  auto take = [&](std::string_view raw, bool line_ends) {
    if (line.size() >= kMaxLineInput) return;
    std::string bytes = pending + std::string(raw);
    pending.clear();
    std::size_t whole = bytes.size();
    if (!line_ends) {
      for (std::size_t j = bytes.size() > 3 ? bytes.size() - 3 : 0; j < bytes.size(); ++j) {
        const auto length = static_cast<std::size_t>(Utf8SequenceLength(static_cast<unsigned char>(bytes[j])));
        if (length != 0 && j + length > bytes.size()) {
          whole = j;
          break;
        }
      }
    }
    pending = bytes.substr(whole);
    line += Utf8InputToCp437(std::string_view(bytes).substr(0, whole));
    if (line.size() > kMaxLineInput) line.resize(kMaxLineInput);
  };
  bool any = false;
  while (Available()) {
    any = true;
    const char* start = buffer_.data() + position_;
    const std::size_t left = buffer_.size() - position_;
    const char* end = start;
    while (end != start + left && *end != '\r' && *end != '\n') ++end;
    const bool line_ends = end != start + left;
    take(std::string_view(start, static_cast<std::size_t>(end - start)), line_ends);
    position_ += static_cast<std::size_t>(end - start);
    if (line_ends) {
      ++position_;
      // The LF of a CR LF pair goes with this line; when it is already read, at once.
      if (*end == '\r') {
        if (position_ < buffer_.size()) {
          if (buffer_[position_] == '\n') ++position_;
        } else {
          skip_lf_ = true;
        }
      }
      return line;
    }
  }
  if (!any) return std::nullopt;
  take({}, true);  // the end of input ends the line
  return line;
}

}  // namespace varnex
