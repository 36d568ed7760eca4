#pragma once
// An input/output failure that no routine handles: the run ends with a one-line report and the
// failure code (the system's errno; 2 for a file that does not exist) as exit code.

#include <stdexcept>
#include <string>

namespace varnex {

// The names failures on standard output and standard input give as their file.
inline constexpr const char* kStandardOutputName = "standard output";
inline constexpr const char* kStandardInputName = "standard input";

class IoError : public std::runtime_error {
 public:
  IoError(int code, std::string file);
  int code() const { return code_; }
  const std::string& file() const { return file_; }

 private:
  int code_;
  std::string file_;
};

// True when the failure is a write to standard output whose reader has gone: a pipe or socket
// closed at its other end (EPIPE), as `VARNEX.EXE /? | head -3` leaves it.
bool ReaderOfStandardOutputGone(const IoError& failure);

}  // namespace varnex
