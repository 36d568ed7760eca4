// ANSI art: code page 437 bytes with ECMA-48 SGR colours in the DOS convention that every
// board package and ANSI renderer reads: 30-37 and 40-47, bold (1) for a bright foreground and
// blink (5) for the attribute's blink bit. Every colour change is a whole SGR that starts
// from the reset (0), so no renderer has to remember what was in force.
//
// Boards that show ANSI art read their own codes in it too: pipe codes ("|07") and "@" codes
// (PCBoard's "@X07", the "@...@" texts of others). A "|" or "@" of the text is followed by
// the SGR in force, which changes nothing on the screen but keeps it from beginning a code
// with what follows it.

#include <array>
#include <ctime>

#include "colorfile/coded_writer.h"
#include "colorfile/writers.h"
#include "text/cp437.h"

namespace varnex {
namespace {

// DOS orders the colours black, blue, green, cyan, red, magenta, brown, grey; SGR orders them
// black, red, green, yellow, blue, magenta, cyan, white.
constexpr std::array<int, 8> kSgrColour = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr std::size_t kSauceSize = 128;

void PutField(std::string& record, std::size_t at, std::string_view text, std::size_t width) {
  for (std::size_t i = 0; i < width && i < text.size(); ++i) record[at + i] = text[i];
}

void PutLittleEndian(std::string& record, std::size_t at, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) record[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The SAUCE record that describes an ANSI file: character data of type ANSi, 80 columns wide,
// the title, today's date, the file's size and rows.
std::string SauceRecord(std::string_view title_utf8, std::uint64_t file_size, std::uint64_t rows) {
  std::string record(kSauceSize, '\0');
  PutField(record, 0, "SAUCE00", 7);
  // Title, author and group are blank-filled.
  for (std::size_t i = 7; i < 7 + 35 + 20 + 20; ++i) record[i] = ' ';
  PutField(record, 7, Utf8InputToCp437(title_utf8), 35);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[9];
  std::strftime(date, sizeof date, "%Y%m%d", &local);
  PutField(record, 82, date, 8);
  PutLittleEndian(record, 90, file_size > 0xFFFFFFFFu ? 0 : file_size, 4);
  record[94] = 1;  // data type: character
  record[95] = 1;  // file type: ANSi
  PutLittleEndian(record, 96, 80, 2);  // columns
  PutLittleEndian(record, 98, rows > 0xFFFF ? 0xFFFF : rows, 2);
  record[104] = 0;  // no comment block
  record[105] = 0;  // flags: the blink bit blinks
  PutField(record, 106, "IBM VGA", 22);
  return record;
}

class AnsiWriter final : public CodedWriter {
 public:
  AnsiWriter(ByteOutput& out, WriterOptions options) : CodedWriter(out), options_(std::move(options)) {}

 protected:
  std::string AttributeCode(std::optional<TextAttr>, TextAttr to) const override {
    std::string code = "\x1b[0;";
    if (to & 0x08) code += "1;";
    if (to & 0x80) code += "5;";
    code += std::to_string(30 + kSgrColour[to & 7]);
    code += ';';
    code += std::to_string(40 + kSgrColour[(to >> 4) & 7]);
    code += 'm';
    return code;
  }
  // The colours go back to the terminal's own first, so that the cleared screen is black.
  std::string ClearCode() const override { return "\x1b[0m\x1b[2J\x1b[1;1H"; }
  std::optional<TextAttr> AttributeAfterClear() const override { return kStartAttribute; }
  std::string PauseCode() const override { return {}; }
  std::string Character(char c, TextAttr attr) const override {
    if (c == '|' || c == '@') return std::string(1, c) + AttributeCode(attr, attr);
    return CodedWriter::Character(c, attr);
  }
  // ANSI renderers draw a backspace as its glyph; the cursor goes back by CUB instead.
  std::string_view StepBack() const override { return "\x1b[D"; }
  std::string Trailer() override {
    std::string trailer = "\x1b[0m";
    if (options_.sauce) {
      // The record follows an end-of-file mark; the size it gives counts the art alone.
      const std::uint64_t size = bytes_written() + trailer.size();
      trailer += '\x1a';
      trailer += SauceRecord(options_.title, size, rows());
    }
    return trailer;
  }

 private:
  WriterOptions options_;
};

}  // namespace

std::unique_ptr<ScreenSink> MakeAnsiWriter(ByteOutput& out, const WriterOptions& options) {
  return std::make_unique<AnsiWriter>(out, options);
}

}  // namespace varnex
