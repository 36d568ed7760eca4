// The colour codes of the board packages that read their own dialect: pipe codes, Ctrl-A
// codes and PCBoard's @X codes. A board may reset its colours when it clears the screen, so
// after a clear the colours are always given again.

#include <array>
#include <cstdio>

#include "colorfile/coded_writer.h"
#include "colorfile/writers.h"

namespace varnex {
namespace {

constexpr int Foreground(TextAttr attr) { return attr & 0x0F; }
constexpr int Background(TextAttr attr) { return (attr >> 4) & 0x07; }
constexpr bool Blinks(TextAttr attr) { return (attr & 0x80) != 0; }

std::string TwoDigits(int n) {
  char text[3];
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

// Pipe codes: "|" and two decimal digits. A "|" of the text is followed by the foreground code
// in force, which changes nothing but keeps the "|" from reading as a code together with what
// follows it.
class PipeWriter final : public CodedWriter {
 public:
  using CodedWriter::CodedWriter;

 protected:
  std::string AttributeCode(std::optional<TextAttr> from, TextAttr to) const override {
    std::string code;
    if (!from || Foreground(*from) != Foreground(to)) code += ForegroundCode(to);
    if (!from || Background(*from) != Background(to) || Blinks(*from) != Blinks(to)) {
      code += "|" + TwoDigits(16 + Background(to) + (Blinks(to) ? 8 : 0));
    }
    return code;
  }
  std::string ClearCode() const override { return "|CL"; }
  std::string PauseCode() const override { return "|PA"; }
  std::string Character(char c, TextAttr attr) const override {
    if (c == '|') return "|" + ForegroundCode(attr);
    return CodedWriter::Character(c, attr);
  }

 private:
  static std::string ForegroundCode(TextAttr attr) { return "|" + TwoDigits(Foreground(attr)); }
};

// Ctrl-A codes. "N" (normal) resets everything, so each change starts from it: then "H" for a
// bright foreground, the foreground letter, the background digit unless black, "I" for blink.
// A code 1 of the text would begin a code: it is written as "?". The board also expands
// "@...@" texts: an "@" of the text is followed by the colour code in force, which changes
// nothing but keeps it from beginning one.
class CtrlAWriter final : public CodedWriter {
 public:
  using CodedWriter::CodedWriter;

 protected:
  std::string AttributeCode(std::optional<TextAttr>, TextAttr to) const override {
    // In the order of the codes: black, red, green, yellow, blue, magenta, cyan, white, for
    // the DOS colours black, blue, green, cyan, red, magenta, brown, grey.
    static constexpr std::array<char, 8> kLetter = {'K', 'B', 'G', 'C', 'R', 'M', 'Y', 'W'};
    static constexpr std::array<char, 8> kDigit = {'0', '4', '2', '6', '1', '5', '3', '7'};
    std::string code = "\x01N";
    if (Foreground(to) >= 8) code += "\x01H";
    code += '\x01';
    code += kLetter[Foreground(to) & 7];
    if (Background(to) != 0) {
      code += '\x01';
      code += kDigit[Background(to)];
    }
    if (Blinks(to)) code += "\x01I";
    return code;
  }
  std::string ClearCode() const override { return "\x01L"; }
  std::string PauseCode() const override { return "\x01P"; }
  std::string Character(char c, TextAttr attr) const override {
    if (c == '\x01') return "?";
    if (c == '@') return "@" + AttributeCode(attr, attr);
    return CodedWriter::Character(c, attr);
  }
};

// PCBoard: "@X" and the attribute byte as two hexadecimal digits. An "@" of the text is
// followed by the colour code in force, so that it cannot begin a code or a macro with what
// follows it.
class PcboardWriter final : public CodedWriter {
 public:
  using CodedWriter::CodedWriter;

 protected:
  std::string AttributeCode(std::optional<TextAttr>, TextAttr to) const override { return Code(to); }
  std::string ClearCode() const override { return "@CLS@"; }
  std::string PauseCode() const override { return "@PAUSE@"; }
  std::string Character(char c, TextAttr attr) const override {
    if (c == '@') return "@" + Code(attr);
    return CodedWriter::Character(c, attr);
  }

 private:
  static std::string Code(TextAttr attr) {
    char code[5];
    std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(attr));
    return std::string("@X") + code;
  }
};

}  // namespace

std::unique_ptr<ScreenSink> MakePipeWriter(ByteOutput& out) { return std::make_unique<PipeWriter>(out); }
std::unique_ptr<ScreenSink> MakeCtrlAWriter(ByteOutput& out) { return std::make_unique<CtrlAWriter>(out); }
std::unique_ptr<ScreenSink> MakePcboardWriter(ByteOutput& out) { return std::make_unique<PcboardWriter>(out); }

}  // namespace varnex
