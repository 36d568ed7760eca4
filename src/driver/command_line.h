#pragma once
// The command line: help words, "/INIT" (or "/C"), the five switches and "/F" with a log file
// name.

#include <string>
#include <vector>

#include "report/run_options.h"

namespace varnex {

class Console;

enum class CommandAction { Run, Help, Configure };

// Takes the arguments in order, each turned to capitals to be recognised. Stops at the first
// that asks for the help screen or the configuration. "/F" replaces log_name (which holds the
// configured name) with the rest of the argument exactly as typed, letter case and length
// kept: it names the log of this run only and is never stored.
CommandAction ParseCommandLine(const std::vector<std::string>& arguments, RunOptions& options,
                               std::string& log_name);

// The help screen; the caller then ends the program.
void ShowHelpScreen(Console& console);

}  // namespace varnex
