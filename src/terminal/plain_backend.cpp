#include "terminal/plain_backend.h"

#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "files/io_error.h"
#include "files/posix_io.h"
#include "signals/signals.h"
#include "text/cp437.h"
#include "text/letter_case.h"

namespace varnex {
namespace {
// Text is gathered and written in blocks of about this size, and before every wait.
constexpr std::size_t kFlushSize = 8192;
}  // namespace

namespace {

bool NamesUtf8(std::string_view name) {
  std::string lower;
  for (char c : name) {
    if (c != '-') lower += AsciiLower(c);
  }
  return lower.find("utf8") != std::string::npos;
}

}  // namespace

PlainCharset LocaleCharset() {
  // Asked of a locale object of its own, so that the process's locale stays "C" for everything
  // else.
  if (locale_t locale = ::newlocale(LC_CTYPE_MASK, "", locale_t{})) {
    const bool utf8 = NamesUtf8(::nl_langinfo_l(CODESET, locale));
    ::freelocale(locale);
    return utf8 ? PlainCharset::kUtf8 : PlainCharset::kAscii;
  }
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return NamesUtf8(value) ? PlainCharset::kUtf8 : PlainCharset::kAscii;
  }
  return PlainCharset::kAscii;
}

char Cp437AsAscii(unsigned char code) {
  if (code >= 32 && code < 127) return static_cast<char>(code);
  switch (code) {
    case 0:
      return ' ';
    case 179:  // │
    case 186:  // ║
      return '|';
    case 196:  // ─
    case 205:  // ═
      return '-';
    case 176:  // ░
    case 177:  // ▒
    case 178:  // ▓
    case 219:  // █
    case 220:  // ▄
    case 221:  // ▌
    case 222:  // ▐
    case 223:  // ▀
      return '#';
    case 16:  // ►
      return '>';
    case 17:  // ◄
      return '<';
    case 30:  // ▲
      return '^';
    case 31:  // ▼
      return 'v';
    default:
      // The corners and junctions of single and double lines: 180-185, 187-195, 197-204, 206-218.
      if (code >= 180 && code <= 218) return '+';
      return '?';
  }
}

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
        if (charset_ == PlainCharset::kAscii) out += Cp437AsAscii(static_cast<unsigned char>(c));
        else out += Cp437Glyph(static_cast<unsigned char>(c));
    }
  }
}

PlainBackend::PlainBackend(int out_fd, std::unique_ptr<KeyInput> keys, PlainCharset charset)
    : out_fd_(out_fd), keys_(std::move(keys)), converter_(charset) {}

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
  if (!WriteFully(out_fd_, bytes)) throw IoError(errno, kStandardOutputName);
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
