// The back end for this process, chosen by what standard output and standard input are:
// either may be a terminal while the other is not.

#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "terminal/process_backend.h"

#include "signals/signals.h"
#include "terminal/plain_backend.h"
#include "terminal/stream_key_input.h"
#include "terminal/terminal_backend.h"
#include "terminal/tty_key_input.h"

namespace varnex {

bool ScreenOnStandardOutput() { return ::isatty(STDOUT_FILENO) && CursorAddressing(std::getenv("TERM")); }

std::unique_ptr<ConsoleBackend> MakeProcessBackend() {
  InstallSignalHandlers();
  std::unique_ptr<KeyInput> keys;
  if (::isatty(STDIN_FILENO)) {
    keys = std::make_unique<TtyKeyInput>(STDIN_FILENO);
  } else {
    keys = std::make_unique<StreamKeyInput>(STDIN_FILENO);
  }
  if (ScreenOnStandardOutput()) {
    // Only NO_COLOR decides here: TERM=dumb never reaches this point.
    const bool colours = ColoursWanted(std::getenv("NO_COLOR"), std::getenv("TERM"));
    return std::make_unique<TerminalBackend>(STDOUT_FILENO, std::move(keys), colours, ScreenRows::kStandard);
  }
  return std::make_unique<PlainBackend>(STDOUT_FILENO, std::move(keys), LocaleCharset());
}

}  // namespace varnex
