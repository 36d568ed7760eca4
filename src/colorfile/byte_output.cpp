/*
 * Writes out the gathered bytes; if that fails, the buffer still holds them all.
 */
#include "colorfile/byte_output.h"

#include <cerrno>

#include "files/io_error.h"
#include "files/posix_io.h"

namespace varnex {

void FdOutput::Flush() {
  if (buffer_.empty()) return;
  if (!WriteFully(fd_, buffer_)) throw IoError(errno, name_);
  buffer_.clear();
}

}  // namespace varnex
