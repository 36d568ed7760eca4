#pragma once
// The program driver: start-up, the usability test of the stored configuration, counting the
// run, the command line, the input check and the run sequence.

#include <string>
#include <vector>

namespace varnex {

class Console;

// Runs VARNEX with the given arguments (without the program name). Returns the exit code of
// a normal end; ends chosen earlier (help, configuration, failed checks) throw ProgramEnd, and
// unhandled input/output failures throw IoError.
int RunVarnex(Console& console, const std::vector<std::string>& arguments);

}  // namespace varnex
