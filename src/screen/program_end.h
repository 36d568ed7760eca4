#pragma once

namespace varnex {

// The end of the program chosen by the program itself (help screen, configuration dialogue,
// failed checks, Ctrl-Break). Thrown where the run ends and caught once, in main.
struct ProgramEnd {
  int exit_code = 0;
};

}  // namespace varnex
