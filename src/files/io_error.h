#pragma once
// An input/output failure that no routine handles: the run ends with a one-line report and the
// failure code (the system's errno; 2 for a file that does not exist) as exit code.

#include <stdexcept>
#include <string>

namespace varnex {

class IoError : public std::runtime_error {
 public:
  IoError(int code, std::string file);
  int code() const { return code_; }
  const std::string& file() const { return file_; }

 private:
  int code_;
  std::string file_;
};

}  // namespace varnex
