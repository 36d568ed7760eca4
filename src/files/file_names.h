#pragma once
// File names resolve as on the system VARNEX was made for, where names ignore letter case: a
// name is used as given when an entry of exactly that name exists; otherwise, component by
// component, the component as given is tried first and then the entries matching it apart from
// ASCII letter case, and the first way through to an existing entry is used. What cannot be
// matched stays as given (so a file to be created is created under that name).

#include <string>
#include <string_view>

#include "files/io_error.h"

namespace varnex {

std::string ResolveName(std::string_view name);

// The resolved name as a path from the root directory: a relative name is taken in the current
// directory (the board directory). For reports that name the file that was looked for.
std::string ResolvedPath(std::string_view name);

// The failure as its report names it: its file by the resolved path (ResolvedPath), as every
// report names a file; a failure of standard input or standard output as it is.
IoError WithResolvedPath(const IoError& failure);

// 0 when the name is not empty and names an existing regular file (after following links);
// otherwise the system's error number of the look-up: ENOENT for an empty name, that of the
// failed status query (ENOENT, ENOTDIR, EACCES, ...), EISDIR for a directory, EINVAL for a
// pipe, a device or a socket.
int FileLookUpError(std::string_view name);

// True when FileLookUpError gives 0: not a directory, and neither a pipe, a device nor a socket.
bool FileExists(std::string_view name);

}  // namespace varnex
