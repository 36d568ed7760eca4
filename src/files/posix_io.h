#pragma once
// System calls as the other layers use them: resumed after signals, failures reported by the
// result with errno set.

#include <cstdint>
#include <string_view>

namespace varnex {

// Sleeps for ms milliseconds (0 returns at once), resuming after signals.
void SleepMilliseconds(std::uint16_t ms);

// Writes all bytes to fd, resuming after signals and waiting while a non-blocking descriptor
// is full; false (errno set) on failure.
bool WriteFully(int fd, std::string_view bytes);

}  // namespace varnex
