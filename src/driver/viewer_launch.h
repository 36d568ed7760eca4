#pragma once
// Starting the configured viewer on the display file after a run, through the command
// interpreter (COMSPEC, or /bin/sh where it is not set).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_block.h"

namespace varnex {

class Console;
struct WindowSet;

constexpr std::size_t kMaxChildText = 127;  // program path and parameter text are cut to this

// The program and its arguments for a command line run through the interpreter: the program
// is the interpreter and the parameter text "/C " and the command line, handed to a POSIX
// shell as "-c" and the command, to any other interpreter as "/C" and the command's words. An
// empty command line starts the interpreter itself.
std::vector<std::string> ChildArguments(std::string_view command_line, std::string_view interpreter);

// The interpreter: COMSPEC when it is set and not empty, else /bin/sh.
std::string CommandInterpreter();

// Runs the command line as a child program and waits for it. The terminal is given back
// first; Ctrl-C is ignored while the child runs. Result 0 when the child ran (its own exit code
// is not read), else the system's error number for starting it.
std::int16_t RunThroughInterpreter(Console& console, std::string_view command_line);

// How "/D" shows the display file when the interpreter is a POSIX shell, as DOS would have:
// a viewer program found in the board directory (its name matched ignoring letter case) runs
// from there, as DOS's interpreter looked in the current directory before the path; a viewer
// found nowhere (neither there nor on the path) is replaced by the built-in viewer. Any other
// interpreter gets the viewer's name as it stands.
struct ViewerPlan {
  bool built_in = false;
  std::string viewer;  // the viewer's command for the interpreter
};
// path_variable: the value of PATH. The board directory is the current directory.
ViewerPlan PlanViewer(std::string_view viewer_name, std::string_view interpreter, std::string_view path_variable);

// The last step of a run with "/D": the notice leaves, the screen is cleared to black and the
// viewer shows the display file. Its result is not used.
void LaunchViewer(Console& console, WindowSet& windows, const ConfigBlock& config);

}  // namespace varnex
