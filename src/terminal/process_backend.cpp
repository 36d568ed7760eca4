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

std::unique_ptr<ConsoleBackend> MakeProcessBackend() {
  InstallSignalHandlers();
  std::unique_ptr<KeyInput> keys;
  if (::isatty(STDIN_FILENO)) {
    keys = std::make_unique<TtyKeyInput>(STDIN_FILENO);
  } else {
    keys = std::make_unique<StreamKeyInput>(STDIN_FILENO);
  }
  if (::isatty(STDOUT_FILENO)) {
    const bool colours = ColoursWanted(std::getenv("NO_COLOR"), std::getenv("TERM"));
    return std::make_unique<TerminalBackend>(STDOUT_FILENO, std::move(keys), colours);
  }
  return std::make_unique<PlainBackend>(STDOUT_FILENO, std::move(keys), LocaleCharset());
}

}  // namespace varnex
