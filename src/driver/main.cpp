// Entry point: builds the console for this process, runs the driver, and turns an
// input/output failure into the one-line report and its exit code.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/run.h"
#include "logformats/log_format.h"
#include "files/io_error.h"
#include "screen/console.h"
#include "screen/program_end.h"
#include "signals/signals.h"
#include "terminal/process_backend.h"

namespace {
constexpr int kExitOutputClosed = 128 + SIGPIPE;
}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a closed standard descriptor must not be taken by a file.
  varnex::OpenClosedStandardDescriptors();
  // Ctrl-C is the break, a closed standard output a failed console write (SIGPIPE is ignored),
  // and every signal that ends the run gives the terminal back first.
  varnex::InstallSignalHandlers(varnex::InterruptAction::kBreak);
  // A format setting that names no format is a usage error, before anything is shown or counted.
  const varnex::FormatSetting format = varnex::ReadFormatSetting();
  if (!format.valid) {
    std::fprintf(stderr, "VARNEX: %s\n", varnex::FormatSettingUsage().c_str());
    return 64;
  }
  std::vector<std::string> arguments;
  // Taken whole: a log path given with "/F" may be as long as a path may be.
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  // So is an "/L" without a good number of days ("/L0", "/Lx"): reported before the run is
  // counted.
  if (const std::string usage = varnex::CommandLineUsageError(arguments); !usage.empty()) {
    std::fprintf(stderr, "VARNEX: %s\n", usage.c_str());
    return varnex::kExitUsage;
  }

  int exit_code = 0;
  try {
    // The console gives the terminal back when it goes, before anything below is printed.
    varnex::Console console(varnex::MakeProcessBackend());
    try {
      exit_code = varnex::RunVarnex(console, arguments, format.format);
    } catch (const varnex::ProgramEnd& end) {
      exit_code = end.exit_code;  // an end the program chose: what it wrote last is shown
    }
    console.Release();
  } catch (const varnex::IoError& failure) {
    // Whoever read the output has all they wanted (`VARNEX.EXE /? | head -3`): the run ends
    // there, quietly, with the code a shell reports for a program that SIGPIPE ended.
    if (varnex::ReaderOfStandardOutputGone(failure)) return kExitOutputClosed;
    std::fprintf(stderr, "VARNEX: input/output failure %d on %s: %s\n", failure.code(), failure.file().c_str(),
                 std::strerror(failure.code()));
    exit_code = failure.code();
  }
  return exit_code;
}
