#pragma once
// System calls as the other layers use them: resumed after signals, failures reported by the
// result with errno set.

#include <sys/types.h>

#include <string_view>

namespace varnex {

// Writes all bytes to fd, resuming after signals and waiting while a non-blocking descriptor
// is full; false (errno set) on failure.
bool WriteFully(int fd, std::string_view bytes);

// The failure code for a file that must be a regular file but has the type in mode: EISDIR
// for a directory, EINVAL for a pipe, a device, a socket; 0 for a regular file.
int NotRegularFileError(mode_t mode);

// Opens path (flags as for open(2); O_CLOEXEC is added) when it is a regular file after
// following links, never waiting: a pipe without a writer or a device is refused before it is
// opened, and the open itself does not block. The descriptor, or -1 with errno set
// (NotRegularFileError for what is not a regular file).
int OpenRegularFile(const char* path, int flags);

}  // namespace varnex
