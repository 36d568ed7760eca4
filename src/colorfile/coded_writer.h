#pragma once
// The common part of the formats that a board sends to the caller's terminal as they stand
// (ANSI, pipe codes, Ctrl-A codes, PCBoard codes): code page 437 bytes, a code wherever the
// colours change, CR LF line ends. The subclasses give the codes.
//
// Rows of exactly 80 columns: DOS-style terminals move to the next row as the 80th column is
// written, others only when the next character comes. So the line end after a full row is
// left out (the terminal has moved, or will move, by itself); when another line end follows
// at once, a grey blank and a step back are written first, which lands both kinds of terminal
// at the start of the new row, and the line end is written from there.

#include <cstdint>
#include <optional>
#include <string>

#include "colorfile/byte_output.h"
#include "colorfile/screen_sink.h"

namespace varnex {

// What a terminal acts on instead of showing a glyph (bell, backspace, tab, form feed,
// escape): such a cell is written as "?".
char TerminalSafeByte(char c);

class CodedWriter : public ScreenSink {
 public:
  explicit CodedWriter(ByteOutput& out) : out_(out) {}

  void Put(Cell cell) final;
  void NewRow(RowBreak why) final;
  void NewPage() final;
  void Pause() final;
  void End() final;

 protected:
  // The code that changes the colours from `from` (none: not known) to `to`.
  virtual std::string AttributeCode(std::optional<TextAttr> from, TextAttr to) const = 0;
  // The code for "@CLS@", and the colours in force after it (none: not known).
  virtual std::string ClearCode() const = 0;
  virtual std::optional<TextAttr> AttributeAfterClear() const { return std::nullopt; }
  // The code for "@PAUSE@"; empty where the format has none.
  virtual std::string PauseCode() const = 0;
  // A visible character, the colours already in force.
  virtual std::string Character(char c, TextAttr attr) const;
  // One column back: a backspace, which every terminal obeys.
  virtual std::string_view StepBack() const { return "\b"; }
  // What closes the file.
  virtual std::string Trailer() { return {}; }

  void Emit(std::string_view bytes);
  std::uint64_t bytes_written() const { return bytes_written_; }
  std::uint64_t rows() const { return rows_; }

 private:
  void SetAttribute(TextAttr attr);

  ByteOutput& out_;
  std::optional<TextAttr> attr_;
  int column_ = 0;
  bool full_row_pending_ = false;
  std::uint64_t bytes_written_ = 0;
  std::uint64_t rows_ = 1;
};

}  // namespace varnex
