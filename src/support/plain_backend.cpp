/*
 * Turns code page 437 console text into glyphs with LF line ends and writes it to a descriptor,
 * while keys and lines come from a KeyInput. Converted text gathers in pending_ until it reaches
 * kFlushSize. A key or line read, a sleep, a present and the release flush it earlier, so a prompt
 * is out before the program waits.
 */
#include "support/plain_backend.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "support/cp437.h"
#include "support/io_error.h"
#include "support/terminal_guard.h"

namespace varnex {
namespace {
// Text is gathered and written in blocks of about this size, and before every wait.
constexpr std::size_t kFlushSize = 8192;
}  // namespace

void PlainTextConverter::Convert(std::string_view cp437, std::string& out) {
  for (char c : cp437) {
    if (pending_cr_) {
      pending_cr_ = false;
      if (c == '\n') {
        out += '\n';
        continue;
      }
    }
    switch (c) {
      case '\r':
        // Writes nothing itself: CR LF gives one LF, and "A\rB" comes out as "AB".
        pending_cr_ = true;
        break;
      case '\n':
        out += '\n';
        break;
      case '\b':
      case '\a':
        break;
      default:
        out += Cp437Glyph(static_cast<unsigned char>(c));
    }
  }
}

bool WriteFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // May take only part: after 3 of 10 bytes the next pass offers the other 7.
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n >= 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // On a non-blocking descriptor, waits for room instead of spinning.
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, -1);
      continue;
    }
    return false;
  }
  return true;
}

void SleepMilliseconds(std::uint16_t ms) {
  if (ms == 0) return;
  // 1500 ms becomes 1 s and 500000000 ns; nanosleep stores the unslept rest here, so an
  // interrupted sleep resumes with that.
  timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

PlainBackend::PlainBackend(int out_fd, std::unique_ptr<KeyInput> keys)
    : out_fd_(out_fd), keys_(std::move(keys)) {}

PlainBackend::~PlainBackend() {
  try {
    Release();
  } catch (const IoError&) {
    // Nowhere left to report it.
  }
}

void PlainBackend::FlushOutput() {
  if (pending_.empty()) return;
  // Emptied before the write, so that after a failure the destructor's Release does not send the
  // same bytes again.
  std::string bytes;
  bytes.swap(pending_);
  if (!WriteFully(out_fd_, bytes)) throw IoError(errno, "standard output");
}

void PlainBackend::Text(std::string_view cp437) {
  converter_.Convert(cp437, pending_);
  if (pending_.size() >= kFlushSize) FlushOutput();
}

void PlainBackend::Present(const Screen&, int, int, CursorShape) { FlushOutput(); }

bool PlainBackend::KeyWaiting() { return keys_->KeyWaiting(); }

std::optional<Key> PlainBackend::ReadKey() {
  FlushOutput();
  return keys_->ReadKey();
}

std::optional<std::string> PlainBackend::ReadPlainLine() {
  FlushOutput();
  return keys_->ReadPlainLine();
}

bool PlainBackend::TakeBreak() { return TakeBreakFlag(); }

void PlainBackend::Sleep(std::uint16_t ms) {
  FlushOutput();
  SleepMilliseconds(ms);
}

void PlainBackend::Release() {
  keys_->Release();
  FlushOutput();
}

}  // namespace varnex
