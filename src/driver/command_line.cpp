#include "driver/command_line.h"

#include <array>
#include <string_view>

#include "config/config_block.h"
#include "screen/colours.h"
#include "screen/console.h"
#include "text/text.h"

namespace varnex {

CommandAction ParseCommandLine(const std::vector<std::string>& arguments, RunOptions& options,
                               std::string& log_name) {
  for (const std::string& argument : arguments) {
    const std::string word = UpperCase(argument);
    if (word == "/H" || word == "H" || word == "/?" || word == "?") return CommandAction::Help;
    // "/C" is what the "Bad path to log file." line tells the user to run.
    if (word == "/INIT" || word == "/C") return CommandAction::Configure;
    if (word == "/A") options.conference_only = true;
    else if (word == "/S") options.summary_only = true;
    else if (word == "/B") options.batch = true;
    else if (word == "/D") options.view_after = true;
    else if (word == "/P") options.hide_passthrough = true;
    else if (word.starts_with("/F")) log_name = argument.substr(2);
    else if (!options.batch && !options.summary_only && !options.conference_only)
      return CommandAction::Help;  // unrecognised, and no "/A", "/S" or "/B" before it
  }
  return CommandAction::Run;
}

void ShowHelpScreen(Console& console) {
  static constexpr std::array<std::string_view, 9> kSwitches = {
      "/INIT - Configuration",
      "/?    - This help screen",
      "/A    - display only the message per conference info",
      "/P    - Do not display PASSTHROUGH areas",
      "/S    - Display only the summary info",
      "/B    - Batch mode",
      "/F    - Sorrel Config file name",
      "/D    - Display output file with configured @COLOR@ screen viewer",
      "        after execution (disabled if used with /B option)",
  };
  console.ClearScreen();
  console.SetForeground(kYellow);
  console.WriteLine("VARNEX " + std::string(VersionText) + " - " + std::string(kOwnershipNotice));
  console.WriteLine();
  console.SetForeground(kWhite);
  console.WriteLine("Command-line parameters : ");
  console.WriteLine();
  console.SetForeground(kLightCyan);
  for (std::string_view line : kSwitches) console.WriteLine(line);
  console.NormalCursor();
}

}  // namespace varnex
