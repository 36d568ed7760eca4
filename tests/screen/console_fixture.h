#pragma once
// A console on the scripted back end, with the back end kept at hand for the test.

#include <memory>

#include "common/scripted_backend.h"
#include "screen/console.h"

namespace varnex::testing {

struct ScriptedConsole {
  explicit ScriptedConsole(int rows = 25, bool monochrome = false)
      : ScriptedConsole(std::make_unique<ScriptedBackend>(rows, monochrome)) {}

  ScriptedBackend& script;
  Console console;

 private:
  explicit ScriptedConsole(std::unique_ptr<ScriptedBackend> backend)
      : script(*backend), console(std::move(backend)) {}
};

constexpr char Code(int code) { return static_cast<char>(code); }

}  // namespace varnex::testing
