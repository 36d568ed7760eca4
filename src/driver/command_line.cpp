#include "driver/command_line.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "config/config_block.h"
#include "screen/colours.h"
#include "screen/console.h"
#include "text/text.h"

namespace varnex {
namespace {

// The number of days of "/Ln" (the argument in capitals); none when the rest after "/L" is not
// digits alone or lies outside 1..kMaxPeriodDays.
std::optional<std::int32_t> PeriodDays(std::string_view word) {
  const std::string_view digits = word.substr(2);
  if (digits.empty()) return std::nullopt;
  std::int64_t days = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    days = days * 10 + (c - '0');
    if (days > kMaxPeriodDays) return std::nullopt;  // also stops a long run of digits early
  }
  if (days < 1) return std::nullopt;
  return static_cast<std::int32_t>(days);
}

}  // namespace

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
    else if (word == "/R") options.rotated = true;
    else if (word == "/J") options.json = true;
    else if (word.starts_with("/L")) {
      const std::optional<std::int32_t> days = PeriodDays(word);
      if (!days) return CommandAction::UsageError;
      options.period_days = days;
    } else if (word.starts_with("/F")) log_name = argument.substr(2);
    else if (!options.batch && !options.summary_only && !options.conference_only)
      return CommandAction::Help;  // unrecognised, and no "/A", "/S" or "/B" before it
  }
  return CommandAction::Run;
}

std::string CommandLineUsageError(const std::vector<std::string>& arguments) {
  RunOptions options;
  std::string log_name;
  if (ParseCommandLine(arguments, options, log_name) != CommandAction::UsageError) return {};
  // The reading stopped at the first "/L" argument without a good number: no earlier one
  // stopped it.
  for (const std::string& argument : arguments) {
    const std::string word = UpperCase(argument);
    if (word.starts_with("/L") && !PeriodDays(word)) {
      return "\"" + argument + "\": /L takes a number of days from 1 to " + std::to_string(kMaxPeriodDays) +
             " (/L7: the last 7 days)";
    }
  }
  return {};
}

void ShowHelpScreen(Console& console) {
  static constexpr std::array<std::string_view, 12> kSwitches = {
      "/INIT - Configuration",
      "/?    - This help screen",
      "/A    - display only the message per conference info",
      "/P    - Do not display PASSTHROUGH areas",
      "/S    - Display only the summary info",
      "/B    - Batch mode",
      "/F    - Sorrel Config file name",
      "/D    - Display output file with configured @COLOR@ screen viewer",
      "        after execution (disabled if used with /B option)",
      "/R    - Read the log together with its rotated predecessors",
      "/Ln   - Report only the last n days (n from 1 to 3660)",
      "/J    - Also write the figures as JSON (output file name, .JSON)",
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
