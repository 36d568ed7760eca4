#pragma once
// The program driver: start-up, the usability test of the stored configuration, counting the
// run, the command line, the input check and the run sequence.

#include <optional>
#include <string>
#include <vector>

#include "logformats/log_format.h"

namespace varnex {

class Console;

// Runs VARNEX with the given arguments (without the program name). Returns the exit code of
// a normal end; ends chosen earlier (help, configuration, failed checks) throw ProgramEnd, and
// unhandled input/output failures throw IoError. forced_format is the log's format when the
// environment names one; otherwise it is found from the log's content.
int RunVarnex(Console& console, const std::vector<std::string>& arguments,
              std::optional<LogFormat> forced_format = std::nullopt);

}  // namespace varnex
