#pragma once
// Code page 437's box-drawing characters, 0xB3 to 0xDA, each with the Unicode character it
// shows and that character's name, written out here from the Unicode names; and the arms a
// name gives the character (up, down, left and right: none, a single line or a double one),
// read from the name's words, so that the expectations come from the names alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace varnex::testing {

struct BoxGlyph {
  unsigned char code;
  char32_t code_point;
  std::string_view name;  // after "BOX DRAWINGS "
};

inline constexpr std::array<BoxGlyph, 40> kBoxGlyphs = {{
    {0xB3, 0x2502, "LIGHT VERTICAL"},
    {0xB4, 0x2524, "LIGHT VERTICAL AND LEFT"},
    {0xB5, 0x2561, "VERTICAL SINGLE AND LEFT DOUBLE"},
    {0xB6, 0x2562, "VERTICAL DOUBLE AND LEFT SINGLE"},
    {0xB7, 0x2556, "DOWN DOUBLE AND LEFT SINGLE"},
    {0xB8, 0x2555, "DOWN SINGLE AND LEFT DOUBLE"},
    {0xB9, 0x2563, "DOUBLE VERTICAL AND LEFT"},
    {0xBA, 0x2551, "DOUBLE VERTICAL"},
    {0xBB, 0x2557, "DOUBLE DOWN AND LEFT"},
    {0xBC, 0x255D, "DOUBLE UP AND LEFT"},
    {0xBD, 0x255C, "UP DOUBLE AND LEFT SINGLE"},
    {0xBE, 0x255B, "UP SINGLE AND LEFT DOUBLE"},
    {0xBF, 0x2510, "LIGHT DOWN AND LEFT"},
    {0xC0, 0x2514, "LIGHT UP AND RIGHT"},
    {0xC1, 0x2534, "LIGHT UP AND HORIZONTAL"},
    {0xC2, 0x252C, "LIGHT DOWN AND HORIZONTAL"},
    {0xC3, 0x251C, "LIGHT VERTICAL AND RIGHT"},
    {0xC4, 0x2500, "LIGHT HORIZONTAL"},
    {0xC5, 0x253C, "LIGHT VERTICAL AND HORIZONTAL"},
    {0xC6, 0x255E, "VERTICAL SINGLE AND RIGHT DOUBLE"},
    {0xC7, 0x255F, "VERTICAL DOUBLE AND RIGHT SINGLE"},
    {0xC8, 0x255A, "DOUBLE UP AND RIGHT"},
    {0xC9, 0x2554, "DOUBLE DOWN AND RIGHT"},
    {0xCA, 0x2569, "DOUBLE UP AND HORIZONTAL"},
    {0xCB, 0x2566, "DOUBLE DOWN AND HORIZONTAL"},
    {0xCC, 0x2560, "DOUBLE VERTICAL AND RIGHT"},
    {0xCD, 0x2550, "DOUBLE HORIZONTAL"},
    {0xCE, 0x256C, "DOUBLE VERTICAL AND HORIZONTAL"},
    {0xCF, 0x2567, "UP SINGLE AND HORIZONTAL DOUBLE"},
    {0xD0, 0x2568, "UP DOUBLE AND HORIZONTAL SINGLE"},
    {0xD1, 0x2564, "DOWN SINGLE AND HORIZONTAL DOUBLE"},
    {0xD2, 0x2565, "DOWN DOUBLE AND HORIZONTAL SINGLE"},
    {0xD3, 0x2559, "UP DOUBLE AND RIGHT SINGLE"},
    {0xD4, 0x2558, "UP SINGLE AND RIGHT DOUBLE"},
    {0xD5, 0x2552, "DOWN SINGLE AND RIGHT DOUBLE"},
    {0xD6, 0x2553, "DOWN DOUBLE AND RIGHT SINGLE"},
    {0xD7, 0x256B, "VERTICAL DOUBLE AND HORIZONTAL SINGLE"},
    {0xD8, 0x256A, "VERTICAL SINGLE AND HORIZONTAL DOUBLE"},
    {0xD9, 0x2518, "LIGHT UP AND LEFT"},
    {0xDA, 0x250C, "LIGHT DOWN AND RIGHT"},
}};

// 0 no arm, 1 a single line, 2 a double line.
struct BoxArms {
  int up = 0, down = 0, left = 0, right = 0;
  bool operator==(const BoxArms&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const BoxArms& a) {
  return out << "{up " << a.up << ", down " << a.down << ", left " << a.left << ", right " << a.right << "}";
}

// The arms a name gives: "LIGHT" or "DOUBLE" first is the weight of every direction named;
// otherwise each group of directions is followed by its weight, "SINGLE" or "DOUBLE" (as in
// "VERTICAL SINGLE AND LEFT DOUBLE"). VERTICAL is up and down, HORIZONTAL left and right.
inline BoxArms ArmsOfName(std::string_view name) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t blank = std::min(name.find(' ', at), name.size());
    words.push_back(name.substr(at, blank - at));
    at = blank + 1;
  }
  BoxArms arms;
  int leading = 0;
  std::size_t i = 0;
  if (!words.empty() && (words[0] == "LIGHT" || words[0] == "DOUBLE")) leading = words[i++] == "LIGHT" ? 1 : 2;
  std::vector<int*> pending;
  for (; i < words.size(); ++i) {
    const std::string_view w = words[i];
    if (w == "UP" || w == "VERTICAL") pending.push_back(&arms.up);
    if (w == "DOWN" || w == "VERTICAL") pending.push_back(&arms.down);
    if (w == "LEFT" || w == "HORIZONTAL") pending.push_back(&arms.left);
    if (w == "RIGHT" || w == "HORIZONTAL") pending.push_back(&arms.right);
    if (w == "SINGLE" || w == "DOUBLE") {
      for (int* arm : pending) *arm = w == "SINGLE" ? 1 : 2;
      pending.clear();
    }
  }
  if (!pending.empty() && leading == 0) ADD_FAILURE() << "no weight for the directions of " << name;
  for (int* arm : pending) *arm = leading;
  return arms;
}

// A code point as UTF-8.
inline std::string Utf8Of(char32_t point) {
  std::string out;
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
  return out;
}

}  // namespace varnex::testing
