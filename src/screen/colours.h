#pragma once
// The 16 colour numbers of the text screen, as SetForeground and SetBackground take them (a
// background uses only the low three bits: kLightCyan as a background is cyan).

#include <cstdint>

namespace varnex {

inline constexpr std::uint8_t kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5, kBrown = 6,
                              kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kLightGreen = 10, kLightCyan = 11,
                              kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15;

}  // namespace varnex
