#pragma once
// File names resolve as on the system VARNEX was made for, where names ignore letter case: a
// name is used as given when an entry of exactly that name exists; otherwise, component by
// component, an entry matching it apart from ASCII letter case is used. What cannot be matched
// stays as given (so a file to be created is created under that name).

#include <string>
#include <string_view>

namespace varnex {

std::string ResolveName(std::string_view name);

// True when the name is not empty and names an existing regular file (after following
// links): not a directory, and neither a pipe, a device nor a socket.
bool FileExists(std::string_view name);

}  // namespace varnex
