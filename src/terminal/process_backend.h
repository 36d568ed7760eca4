#pragma once

#include <memory>

#include "screen/console_backend.h"

namespace varnex {

// Whether this process draws its screen on standard output: it is a terminal, and one that
// can place the cursor (CursorAddressing of TERM). A terminal that cannot, such as TERM=dumb,
// gets the plain text that output without a terminal gets.
bool ScreenOnStandardOutput();

// The back end for this process: the screen on a terminal when ScreenOnStandardOutput holds,
// otherwise plain text on standard output. Keys and lines come from standard input, raw from a
// terminal (also when standard output is plain text), or as whole lines from anything else.
std::unique_ptr<ConsoleBackend> MakeProcessBackend();

}  // namespace varnex
