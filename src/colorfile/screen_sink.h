#pragma once
// A display file as the caller's screen sees it: cells placed one after the other along a row
// of 80 columns, new rows, cleared screens ("pages") and waits for a key. The reader of the
// "@COLOR@" format produces this stream and every writer consumes it, so each output format
// shows exactly the cells the source shows.

#include "screen/screen.h"

namespace varnex {

inline constexpr int kPageColumns = Screen::kColumns;
// The attribute before the first colour code: light grey on black, as a DOS screen starts.
inline constexpr TextAttr kStartAttribute = 0x07;

enum class RowBreak {
  kLineEnd,  // the file's line end
  kWrap,     // the row held 80 cells and another one follows
};

class ScreenSink {
 public:
  virtual ~ScreenSink() = default;
  // One cell at the next column of the current row (the row never holds more than 80).
  virtual void Put(Cell cell) = 0;
  // The next cells go to the start of a new row.
  virtual void NewRow(RowBreak why) = 0;
  // "@CLS@": the screen is cleared and the next cells start a new page at its top.
  virtual void NewPage() = 0;
  // "@PAUSE@": the caller's screen waits for a key here.
  virtual void Pause() = 0;
  // The end of the file (or its code 26): nothing follows.
  virtual void End() = 0;
};

}  // namespace varnex
