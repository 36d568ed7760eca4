#pragma once
// The reader of the board's "@COLOR@" display files. Code page 437 text; a line ends at CR LF,
// at an LF alone or at a CR alone; a code 26 ends the file. "@XY@" (X the background, Y the
// foreground, hexadecimal digits in either letter case) sets the colours of what follows,
// "@CLS@" clears the screen and "@PAUSE@" waits for a key (either letter case); any other "@"
// text is shown as it stands. Every other code is a cell showing its code page 437 glyph.
// The decoder is fed pieces of any size and keeps only the few bytes of an unfinished code,
// so a file of any size is read in constant memory.

#include <array>
#include <string>
#include <string_view>

#include "colorfile/screen_sink.h"

namespace varnex {

class ColorDecoder {
 public:
  explicit ColorDecoder(ScreenSink& sink) : sink_(sink) {}

  // Decodes the bytes; nothing more happens once the file has ended (code 26).
  void Feed(std::string_view bytes);
  // The end of the input: an unfinished code is shown as text, then the sink's End. Once.
  void Finish();
  // True once a code 26 or Finish has ended the file.
  bool ended() const { return ended_; }

 private:
  void Byte(char c);
  void Visible(char c);
  void LineEnd();
  void PendingAsText();

  ScreenSink& sink_;
  TextAttr attr_ = kStartAttribute;
  int column_ = 0;         // cells in the current row
  bool after_cr_ = false;  // an LF right after a CR belongs to the same line end
  bool ended_ = false;
  // An "@" code begun and not yet complete (at most 6 bytes, "@PAUSE").
  std::array<char, 8> pending_{};
  std::size_t pending_size_ = 0;
};

// Reads fd to its end (or its code 26) in blocks and decodes it into the sink. A read failure
// raises IoError with errno and the name.
void ReadColorStream(int fd, const std::string& name, ScreenSink& sink);

}  // namespace varnex
