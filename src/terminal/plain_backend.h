#pragma once
// The back end without a terminal (cron, a pipe, a file): no escape sequence is ever written.
// The console text goes out as plain UTF-8 lines in the order it was written, so a mail or a
// log shows the figures and messages readably; the screen model is kept but not shown.

#include <memory>
#include <string>
#include <string_view>

#include "screen/console_backend.h"
#include "terminal/key_input.h"

namespace varnex {

// The character set the plain text is written in: UTF-8, or, for a locale whose character set
// is something else (cron's LANG=C), ASCII, in which box lines become "+", "-" and "|" and
// block and shade characters "#".
enum class PlainCharset { kUtf8, kAscii };

// The character set of the locale that the environment chooses for characters (LC_ALL, else
// LC_CTYPE, else LANG): UTF-8 when its code set is, or, for a locale not installed here, when
// its name says so; ASCII otherwise (also when none is set, the "C" locale).
PlainCharset LocaleCharset();

// The ASCII character that stands for a code page 437 code in ASCII text: the code itself for
// printable ASCII, "+", "-", "|" for box lines, "#" for blocks and shades, "<", ">", "^", "v"
// for the pointing triangles, a blank for code 0, and "?" for everything else.
char Cp437AsAscii(unsigned char code);

// Turns console text (code page 437, CR LF line ends) into lines of the character set: CR LF
// and a lone LF become LF, a lone CR, backspace and bell are dropped, every other code shows
// its glyph (as UTF-8, or its ASCII stand-in). Since every CR is dropped, no byte depends on
// the one before: pieces convert on their own.
class PlainTextConverter {
 public:
  explicit PlainTextConverter(PlainCharset charset = PlainCharset::kUtf8) : charset_(charset) {}
  void Convert(std::string_view cp437, std::string& out);

 private:
  PlainCharset charset_;
};

class PlainBackend : public ConsoleBackend {
 public:
  PlainBackend(int out_fd, std::unique_ptr<KeyInput> keys, PlainCharset charset = PlainCharset::kUtf8);
  ~PlainBackend() override;
  PlainBackend(const PlainBackend&) = delete;
  PlainBackend& operator=(const PlainBackend&) = delete;

  int Rows() const override { return 25; }
  void Text(std::string_view cp437) override;
  // Writes out the text gathered so far; the screen itself is not shown.
  void Present(const Screen& screen, int cursor_column, int cursor_row, CursorShape shape) override;
  bool KeyWaiting() override;
  std::optional<Key> ReadKey() override;
  std::optional<std::string> ReadPlainLine() override;
  bool TakeBreak() override;
  void Sleep(std::uint16_t ms) override;
  void Poll() override { keys_->Poll(); }
  void Release() override;

 private:
  void FlushOutput();  // IoError when the output cannot be written

  int out_fd_;
  std::unique_ptr<KeyInput> keys_;
  PlainTextConverter converter_;
  std::string pending_;  // converted text not yet written
};

}  // namespace varnex
