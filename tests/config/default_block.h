#pragma once
// The configuration block of a fresh build as the stored layout has it, put together field by
// field: offset, capacity and default of every text field, zero pads and reserved bytes,
// RunCount 1.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "executable_image.h"

namespace varnex::testing {

inline Bytes ExpectedDefaultBlock() {
  Bytes bytes(388, 0);
  auto text = [&bytes](std::size_t offset, std::size_t capacity, std::string_view value) {
    if (value.size() > capacity) throw std::logic_error("default longer than its field");
    bytes[offset] = static_cast<std::uint8_t>(value.size());
    std::copy(value.begin(), value.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1));
  };
  const Bytes signature = SignatureBytes();
  std::copy(signature.begin(), signature.end(), bytes.begin());
  text(10, 5, "LX-01");
  text(24, 12, "sr.log");
  text(38, 12, "areas.bbs");
  text(52, 255, "VARNEX.BBS");
  text(308, 45, "OAKDALE BBS");
  text(354, 16, "1-555-010-0199");
  text(372, 12, "ATVIEW.EXE");
  bytes[386] = 1;  // RunCount, little-endian
  bytes[387] = 0;
  return bytes;
}

}  // namespace varnex::testing
