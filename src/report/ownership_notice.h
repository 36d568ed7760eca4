#pragma once
// The ownership notice in the title lines of the screen and of the display file.

#include <string_view>

namespace varnex {

inline constexpr std::string_view kOwnershipNotice = "(c) The VARNEX developers";

}  // namespace varnex
