// The back end for this process, chosen by what standard output and standard input are.

#include <unistd.h>

#include <memory>

#include "support/console.h"
#include "support/plain_backend.h"
#include "support/stream_key_input.h"
#include "support/terminal_guard.h"

namespace varnex {

std::unique_ptr<ConsoleBackend> MakeProcessBackend() {
  InstallTerminalGuard();
  std::unique_ptr<KeyInput> keys = std::make_unique<StreamKeyInput>(STDIN_FILENO);
  return std::make_unique<PlainBackend>(STDOUT_FILENO, std::move(keys));
}

}  // namespace varnex
