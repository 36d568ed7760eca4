#pragma once
// A set of the 256 character codes.

#include <bitset>
#include <initializer_list>

namespace varnex {

class CharSet {
 public:
  constexpr CharSet() = default;
  CharSet(std::initializer_list<unsigned char> codes) {
    for (unsigned char c : codes) bits_.set(c);
  }
  bool contains(char c) const { return bits_.test(static_cast<unsigned char>(c)); }
  void insert(unsigned char c) { bits_.set(c); }

 private:
  std::bitset<256> bits_;
};

// Every word split in the system uses the blank alone: tabs are ordinary word characters.
inline const CharSet& BlankOnly() {
  static const CharSet blank{' '};
  return blank;
}

}  // namespace varnex
