#pragma once
// An output file written as a whole or not at all: the bytes go to a temporary file in the
// same directory, which is flushed to disk and renamed over the target only when everything
// was written. A failure, or an end before Commit, removes the temporary file and leaves the
// target as it was.

#include <string>
#include <string_view>

#include "files/unique_fd.h"

namespace varnex {

class ReplacementOutputFile {
 public:
  // Creates the temporary file beside target; IoError (errno, target) when it cannot.
  explicit ReplacementOutputFile(std::string target);
  ~ReplacementOutputFile();  // removes the temporary file unless committed
  ReplacementOutputFile(const ReplacementOutputFile&) = delete;
  ReplacementOutputFile& operator=(const ReplacementOutputFile&) = delete;

  int fd() const { return fd_.get(); }
  const std::string& target() const { return target_; }
  // Flushes the temporary file to disk and renames it over the target; IoError on failure.
  void Commit();

 private:
  std::string target_;
  std::string temporary_;
  UniqueFd fd_;
  bool committed_ = false;
};

}  // namespace varnex
