// Plain UTF-8 text: each cell's glyph, a line feed for every new row (a row of more than 80
// columns breaks where the screen wraps it), a form feed for "@CLS@".

#include "colorfile/writers.h"
#include "text/cp437.h"

namespace varnex {
namespace {

class TextWriter final : public ScreenSink {
 public:
  explicit TextWriter(ByteOutput& out) : out_(out) {}
  void Put(Cell cell) override { out_.Write(Cp437Glyph(static_cast<unsigned char>(cell.ch))); }
  void NewRow(RowBreak) override { out_.Write("\n"); }
  void NewPage() override { out_.Write("\f"); }
  void Pause() override {}
  void End() override {}

 private:
  ByteOutput& out_;
};

}  // namespace

std::unique_ptr<ScreenSink> MakeTextWriter(ByteOutput& out) { return std::make_unique<TextWriter>(out); }

}  // namespace varnex
