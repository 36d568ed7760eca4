#pragma once
// Turns the bytes a terminal sends for keystrokes into keys as the DOS keyboard gave them:
//   DEL (127) and Ctrl-H are Backspace (8); CR and LF are Enter (13);
//   an escape sequence (CSI ... final byte, SS3 and one byte, Esc and one byte for an Alt key)
//   is one key without a character (code 0);
//   Esc with nothing after it is 27, decided when no further byte follows in time;
//   a UTF-8 character is its code page 437 code and is dropped when the code page lacks it;
//   every other control code (Ctrl-A 1, Ctrl-C 3, Ctrl-S 19, ...) is its own code.
// Pure: the caller reads the bytes and keeps the time.

#include <string>
#include <string_view>
#include <vector>

#include "screen/key.h"

namespace varnex {

class KeyDecoder {
 public:
  // Decodes the bytes; complete keys are appended to keys. Bytes of an unfinished key stay.
  void Feed(std::string_view bytes, std::vector<Key>& keys);
  // True while an unfinished key (a lone Esc, part of a sequence or of a UTF-8 character)
  // waits for its next byte.
  bool pending() const { return !pending_.empty(); }
  // No further byte came in time: a lone Esc becomes 27, an unfinished sequence one key
  // without a character, an unfinished UTF-8 character nothing.
  void Timeout(std::vector<Key>& keys);

 private:
  void Decode(std::vector<Key>& keys, bool timed_out);

  std::string pending_;
};

}  // namespace varnex
