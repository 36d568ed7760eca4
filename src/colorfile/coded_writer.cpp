/*
 * Turns cells and row breaks into bytes, which all pass through Emit so that the running count
 * stays right for a Trailer. The colours in force are remembered, and a code is written only when
 * a cell's colours differ.
 */
#include "colorfile/coded_writer.h"

namespace varnex {

char TerminalSafeByte(char c) {
  switch (c) {
    case 7:
    case 8:
    case 9:
    case 12:
    case 27:
      return '?';
    default:
      return c;
  }
}

void CodedWriter::Emit(std::string_view bytes) {
  out_.Write(bytes);
  bytes_written_ += bytes.size();
}

void CodedWriter::SetAttribute(TextAttr attr) {
  if (attr_ == attr) return;
  Emit(AttributeCode(attr_, attr));
  attr_ = attr;
}

std::string CodedWriter::Character(char c, TextAttr) const { return std::string(1, TerminalSafeByte(c)); }

void CodedWriter::Put(Cell cell) {
  full_row_pending_ = false;
  SetAttribute(cell.attr);
  Emit(Character(cell.ch, cell.attr));
  ++column_;
}

void CodedWriter::NewRow(RowBreak why) {
  ++rows_;
  const bool full = column_ == kPageColumns;
  column_ = 0;
  if (why == RowBreak::kWrap) return;  // the next character wraps on every terminal
  if (full) {
    full_row_pending_ = true;
    return;
  }
  // After a full row, the first line end writes nothing, the second writes the blank, the step
  // back and CR LF, and a third plain CR LF.
  if (full_row_pending_) {
    full_row_pending_ = false;
    SetAttribute(kStartAttribute);
    Emit(" ");
    Emit(StepBack());
  }
  Emit("\r\n");
}

void CodedWriter::NewPage() {
  full_row_pending_ = false;
  column_ = 0;
  Emit(ClearCode());
  // With no known colours, the next cell differs from them whatever its attribute, so its code is
  // written again.
  attr_ = AttributeAfterClear();
}

void CodedWriter::Pause() { Emit(PauseCode()); }

void CodedWriter::End() { Emit(Trailer()); }

}  // namespace varnex
