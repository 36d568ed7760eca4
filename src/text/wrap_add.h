#pragma once
// Counts are 32-bit signed and add in two's complement: a sum past the largest count wraps
// around to the negative side instead of overflowing.

#include <cstdint>

namespace varnex {

constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// What a count grew by from before to later, wrapped as the additions between them were.
constexpr std::int32_t WrapGrowth(std::int32_t later, std::int32_t before) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) - static_cast<std::uint32_t>(before));
}

// a plus times copies of b, wrapping like times separate additions would.
constexpr std::int32_t WrapAddTimes(std::int32_t a, std::int32_t b, std::uint32_t times) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b) * times);
}

}  // namespace varnex
