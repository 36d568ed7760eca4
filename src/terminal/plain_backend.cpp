#include "terminal/plain_backend.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "files/io_error.h"
#include "files/posix_io.h"
#include "terminal/cp437.h"
#include "terminal/terminal_guard.h"

namespace varnex {
namespace {
// Text is gathered and written in blocks of about this size, and before every wait.
constexpr std::size_t kFlushSize = 8192;
}  // namespace

void PlainTextConverter::Convert(std::string_view cp437, std::string& out) {
  for (char c : cp437) {
    switch (c) {
      case '\n':
        out += '\n';
        break;
      case '\r':
      case '\b':
      case '\a':
        break;
      default:
        out += Cp437Glyph(static_cast<unsigned char>(c));
    }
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

// Nothing is shown without a terminal, so a window's animation has nothing to wait for: its
// steps are taken at once.
void PlainBackend::Sleep(std::uint16_t) {}

void PlainBackend::Release() {
  keys_->Release();
  FlushOutput();
}

}  // namespace varnex
