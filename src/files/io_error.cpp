/*
 * Words an I/O failure and recognises a closed output pipe by code and name.
 */
#include "files/io_error.h"

#include <cerrno>
#include <cstring>

namespace varnex {

// The base is initialised first, so the message reads file before it is moved from.
IoError::IoError(int code, std::string file)
    : std::runtime_error("I/O error " + std::to_string(code) + " on " + file + ": " + std::strerror(code)),
      code_(code),
      file_(std::move(file)) {}

bool ReaderOfStandardOutputGone(const IoError& failure) {
  return failure.code() == EPIPE && failure.file() == kStandardOutputName;
}

}  // namespace varnex
