// Arbitrary bytes as a "@COLOR@" display file (the one file vxview reads from outside): the
// decoder fed it whole and cut into pieces (the first byte chooses their size) gives the same
// stream, with no row longer than the screen and one end; and every output format, decoded back
// by the round-trip tests' decoders of its own syntax, shows the cells the file shows (the codes
// a terminal acts on written as "?" in the byte formats, code 0 a blank in the UTF-8 ones).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "colorfile/byte_output.h"
#include "colorfile/color_decoder.h"
#include "colorfile/format_decoders.h"
#include "colorfile/page_model.h"
#include "colorfile/writers.h"
#include "fuzz_check.h"

namespace {

using namespace varnex;
using namespace varnex::testing;

// The stream as a text, with the checks of its shape.
class Stream final : public ScreenSink {
 public:
  void Put(Cell cell) override {
    fuzzing::Check(ends == 0, "nothing after the end");
    fuzzing::Check(++column <= kPageColumns, "no row longer than the screen");
    text += 'c';
    text += cell.ch;
    text += static_cast<char>(cell.attr);
  }
  void NewRow(RowBreak why) override {
    fuzzing::Check(ends == 0, "nothing after the end");
    fuzzing::Check(why == RowBreak::kLineEnd || column == kPageColumns, "a wrap only after a full row");
    column = 0;
    text += why == RowBreak::kWrap ? 'w' : 'n';
  }
  void NewPage() override {
    fuzzing::Check(ends == 0, "nothing after the end");
    column = 0;
    text += 'p';
  }
  void Pause() override {
    fuzzing::Check(ends == 0, "nothing after the end");
    text += 'z';
  }
  void End() override { ++ends; }

  std::string text;
  int column = 0;
  int ends = 0;
};

std::string Decoded(std::string_view bytes, std::size_t piece) {
  Stream stream;
  ColorDecoder decoder(stream);
  for (std::size_t at = 0; at < bytes.size() && !decoder.ended(); at += piece) decoder.Feed(bytes.substr(at, piece));
  decoder.Finish();
  decoder.Finish();  // once only
  fuzzing::Check(stream.ends == 1, "one end");
  return stream.text;
}

std::string Converted(std::string_view bytes, OutputFormat format) {
  StringOutput out;
  WriterOptions options;
  options.title = "fuzz";
  const std::unique_ptr<ScreenSink> writer = MakeWriter(format, out, options);
  ColorDecoder decoder(*writer);
  decoder.Feed(bytes);
  decoder.Finish();
  return out.text;
}

// The cells as a format can show them: each code replaced as the writer replaces it.
Pages Replaced(Pages pages, const std::function<char(char)>& replace) {
  for (Page& page : pages.pages) {
    for (Row& row : page.rows) {
      for (Cell& cell : row) cell.ch = replace(cell.ch);
    }
  }
  return pages;
}

char TerminalSafe(char c) { return c == 7 || c == 8 || c == 9 || c == 12 || c == 27 ? '?' : c; }
char CtrlASafe(char c) { return c == 1 ? '?' : TerminalSafe(c); }
char Utf8Shown(char c) { return c == 0 ? ' ' : c; }

struct Format {
  const char* name;
  OutputFormat format;
  std::function<Pages(std::string_view)> decode;
  std::function<Pages(Pages)> carried;
  std::function<char(char)> shown;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = 1 + data[0] % 9;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  fuzzing::Check(Decoded(bytes, bytes.size() + 1) == Decoded(bytes, piece), "the same stream fed in pieces");

  PageRecorder recorder;
  ColorDecoder decoder(recorder);
  decoder.Feed(bytes);
  decoder.Finish();
  const Pages source = recorder.pages;
  static const std::vector<Format> formats = {
      {"ansi", OutputFormat::kAnsi, [](std::string_view b) { return DecodeAnsi(b); }, WithoutPauses, TerminalSafe},
      {"ansi on a board", OutputFormat::kAnsi, DecodeAnsiOnABoard, WithoutPauses, TerminalSafe},
      {"pipe", OutputFormat::kPipe, DecodePipe, Normalized, TerminalSafe},
      {"ctrl-a", OutputFormat::kCtrlA, DecodeCtrlA, Normalized, CtrlASafe},
      {"pcboard", OutputFormat::kPcboard, DecodePcboard, Normalized, TerminalSafe},
      {"html", OutputFormat::kHtml, DecodeHtml, WithoutPauses, Utf8Shown},
      {"text", OutputFormat::kText, DecodeText, CharactersOnly, Utf8Shown},
  };
  for (const Format& format : formats) {
    const Pages want = format.carried(Replaced(source, format.shown));
    const Pages got = format.carried(format.decode(Converted(bytes, format.format)));
    const std::string difference = FirstDifference(want, got);
    if (!difference.empty()) std::fprintf(stderr, "%s: %s\n", format.name, difference.c_str());
    fuzzing::Check(difference.empty(), "the round trip shows the file's cells");
  }
  return 0;
}
