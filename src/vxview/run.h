#pragma once
// One run of vxview: its exit code (sysexits) for the command line; messages go to standard
// error, the converted file to standard output or the -o file, the viewer to the terminal.

#include <string>
#include <vector>

namespace varnex {

inline constexpr int kExitDone = 0;
inline constexpr int kExitUsage = 64;      // EX_USAGE
inline constexpr int kExitNoInput = 66;    // EX_NOINPUT
inline constexpr int kExitIoFailure = 74;  // EX_IOERR
inline constexpr int kExitInterrupted = 130;

int RunVxview(const std::vector<std::string>& arguments);

}  // namespace varnex
