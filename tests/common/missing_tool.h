#pragma once
// Tests that need a tool from outside (a browser, man, libpng) skip themselves where it is
// missing, and ctest counts a skip as a pass. With VARNEX_REQUIRE_TEST_TOOLS set (to anything
// but 0), as continuous integration sets it, a missing tool fails the test instead, so that
// no check is lost there without anyone seeing it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace varnex::testing {

inline bool TestToolsRequired() {
  const char* value = std::getenv("VARNEX_REQUIRE_TEST_TOOLS");
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

}  // namespace varnex::testing

// Skips the test, or fails it where the tools are required; returns from the function.
#define VARNEX_SKIP_WITHOUT_TOOL(message)                                                        \
  do {                                                                                           \
    if (::varnex::testing::TestToolsRequired()) {                                                \
      GTEST_FAIL() << message << " (VARNEX_REQUIRE_TEST_TOOLS is set)";                          \
    } else {                                                                                     \
      GTEST_SKIP() << message;                                                                   \
    }                                                                                            \
  } while (false)
