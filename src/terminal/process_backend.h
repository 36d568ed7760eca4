#pragma once

#include <memory>

#include "screen/console_backend.h"

namespace varnex {

// The back end for this process: a real terminal when standard output is one, otherwise
// plain text on standard output with keys and lines from standard input.
std::unique_ptr<ConsoleBackend> MakeProcessBackend();

}  // namespace varnex
