#pragma once
// The configuration dialogue on the plain console: the six settings asked one after another
// with their current values, then the block stored into VARNEX.EXE and the program ended.

#include <optional>
#include <string_view>

namespace varnex {

class Console;

// The exit code of a dialogue whose answers came from standard input and held a name too long
// for its field (EX_USAGE): nothing is stored.
inline constexpr int kDialogueUsageExit = 64;

// Runs the dialogue on the program's configuration block and ends the program with exit code
// 0 by throwing ProgramEnd{0}, also when the current directory holds no VARNEX.EXE (then
// nothing is asked and nothing stored). log_name, when given, is shown as the log's current
// value instead of the stored one (the log named with "/F" before "/INIT").
//
// The log, areas file and viewer names are refused when longer than their fields hold (12
// characters), an answer as well as a current value kept with Enter: a line names the limit
// and the question is asked again. When the refused line was not typed at a terminal (answers
// fed on standard input), the program ends with kDialogueUsageExit instead, storing nothing.
[[noreturn]] void ConfigureInteractively(Console& console, std::optional<std::string_view> log_name = std::nullopt);

}  // namespace varnex
