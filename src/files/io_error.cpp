/*
 * Words a failure's one-line message from its error number and file name.
 */
#include "files/io_error.h"

#include <cstring>

namespace varnex {

// The base is initialised first, so the message reads file before the move empties it.
IoError::IoError(int code, std::string file)
    : std::runtime_error("I/O error " + std::to_string(code) + " on " + file + ": " + std::strerror(code)),
      code_(code),
      file_(std::move(file)) {}

}  // namespace varnex
