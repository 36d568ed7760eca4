#pragma once

#include <cstdint>

namespace varnex {

// A keystroke as the DOS keyboard gave it: a character code, or none (code 0) for cursor and
// function keys.
struct Key {
  std::uint8_t code = 0;
  bool has_char() const { return code != 0; }
};

}  // namespace varnex
