#pragma once
// A property the fuzz targets hold the code to: a failed one ends the run as a crash, so that
// the fuzzer keeps the input.

#include <cstdio>
#include <cstdlib>

namespace varnex::fuzzing {

inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
  }
}

}  // namespace varnex::fuzzing
