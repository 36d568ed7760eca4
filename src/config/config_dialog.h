#pragma once
// The configuration dialogue on the plain console: the six settings asked one after another
// with their current values, then the block stored into VARNEX.EXE and the program ended.

namespace varnex {

class Console;

// Runs the dialogue on the program's configuration block and ends the program with exit code
// 0 by throwing ProgramEnd{0}, also when the current directory holds no VARNEX.EXE (then
// nothing is asked and nothing stored).
[[noreturn]] void ConfigureInteractively(Console& console);

}  // namespace varnex
