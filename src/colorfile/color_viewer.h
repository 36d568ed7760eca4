#pragma once
// The display file on the console's screen, as the board's callers see it: code page 437
// glyphs in the 16 colours, 80 columns. "@CLS@" clears the screen; "@PAUSE@" waits for a key;
// a page longer than the screen waits after every screenful, like more(1). A wait shows a
// short prompt on the bottom row, which the next key removes; q or Esc ends the viewing.
// Ctrl-C ends the program through the console (ProgramEnd, exit code 130).

#include <string>

#include "screen/console.h"

namespace varnex {

// The prompt of a wait, on the bottom row.
inline constexpr std::string_view kViewerPrompt = " -- more: any key, q to quit -- ";

// Shows the file read from fd on the console, from a cleared screen. Returns when the file
// has ended or q or Esc was pressed, also while the input is silent (a pipe whose writer
// writes nothing for now); the last screen stays shown. A read failure raises IoError with
// errno and the name.
void ViewColorStream(Console& console, int fd, const std::string& name);

}  // namespace varnex
