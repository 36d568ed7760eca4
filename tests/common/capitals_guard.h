#pragma once
// The capitals mapping is program-wide: a test that replaces it holds one of these, which puts
// the built-in table back when the test ends, however it ends.

#include "text/text.h"

namespace varnex::testing {

class CapitalsGuard {
 public:
  CapitalsGuard() { InitCapitals(); }
  explicit CapitalsGuard(CapitalsMapping mapping) { SetCapitalsMapping(mapping); }
  ~CapitalsGuard() { InitCapitals(); }
  CapitalsGuard(const CapitalsGuard&) = delete;
  CapitalsGuard& operator=(const CapitalsGuard&) = delete;
};

}  // namespace varnex::testing
