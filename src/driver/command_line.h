#pragma once
// The command line: help words, "/INIT" (or "/C"), the switches (the five of the report, and
// "/R", "/Ln" and "/J" of the history) and "/F" with a log file name.

#include <string>
#include <vector>

#include "report/run_options.h"

namespace varnex {

class Console;

// Usage errors end the program with this exit code (sysexits' EX_USAGE).
inline constexpr int kExitUsage = 64;

enum class CommandAction { Run, Help, Configure, UsageError };

// Takes the arguments in order, each turned to capitals to be recognised. Stops at the first
// that asks for the help screen or the configuration, or that is a usage error: an argument
// that begins with "/L" and is not "/L" followed by a number of days from 1 to kMaxPeriodDays
// (digits only). "/F" replaces log_name (which holds the configured name) with the rest of the
// argument exactly as typed, letter case and length kept: it names the log of this run only
// and is never stored.
CommandAction ParseCommandLine(const std::vector<std::string>& arguments, RunOptions& options,
                               std::string& log_name);

// The usage error the command line holds, as the one line that reports it (without the
// program's name): the argument at which ParseCommandLine stops with UsageError; empty when it
// stops elsewhere or runs. The program asks before anything is counted or written.
std::string CommandLineUsageError(const std::vector<std::string>& arguments);

// The help screen; the caller then ends the program.
void ShowHelpScreen(Console& console);

}  // namespace varnex
