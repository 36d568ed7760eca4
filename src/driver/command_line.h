#pragma once
// The command line: help words, "/INIT", the five switches and "/F" with a log file name.

#include <string>
#include <vector>

#include "config/config_block.h"
#include "report/run_options.h"

namespace varnex {

class Console;

enum class CommandAction { Run, Help, Configure };

// Takes the arguments in order, each turned to capitals. Stops at the first that asks for the
// help screen or the configuration; "/F" replaces LogFileName in memory (cut to 12).
CommandAction ParseCommandLine(const std::vector<std::string>& arguments, RunOptions& options,
                               ConfigBlock& config);

// The help screen; the caller then ends the program.
void ShowHelpScreen(Console& console);

}  // namespace varnex
