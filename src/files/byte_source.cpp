/*
 * Reads a descriptor by offset with pread until ESPIPE switches the object to read() for good;
 * from then on offset is ignored and Size gives none.
 */
#include "files/byte_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace varnex {

ByteRead FileBytes::ReadAt(std::uint64_t offset, char* into, std::size_t size) {
  for (;;) {
    const ssize_t got = in_order_ ? ::read(fd_, into, size) : ::pread(fd_, into, size, static_cast<off_t>(offset));
    if (got >= 0) return {static_cast<std::size_t>(got), 0};
    // A signal that arrives before any byte was read is no failure: the same read is repeated.
    if (errno == EINTR) continue;
    if (errno == ESPIPE && !in_order_) {
      in_order_ = true;
      continue;
    }
    return {0, errno};
  }
}

std::optional<std::uint64_t> FileBytes::Size() {
  struct stat st {};
  if (in_order_ || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace varnex
