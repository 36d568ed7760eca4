/*
 * Converts between code page 437 codes, Unicode code points and UTF-8, in both directions. For
 * output, a code is looked up in a table of ready UTF-8 glyphs; for input, UTF-8 is decoded to a
 * code point, which is then searched for in a sorted reverse table. Both tables are made from the
 * constant glyph arrays on first use and never change afterwards. The directions are not exact
 * inverses: code 0 is shown as a blank, and a blank comes back as 32.
 */
#include "text/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace varnex {
namespace {

// The glyphs of codes 0-31 (0 as a blank) and 128-255; 32-126 are ASCII and 127 is the house.
constexpr std::array<char32_t, 32> kLowGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00-07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08-0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10-17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18-1F
};
constexpr char32_t kHouse = 0x2302;  // 7F
constexpr std::array<char32_t, 128> kHighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80-87
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88-8F
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90-97
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98-9F
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0-A7
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8-AF
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0-B7
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8-BF
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0-C7
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8-CF
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0-D7
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8-DF
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0-E7
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8-EF
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0-F7
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8-FF
};

// The UTF-8 bytes of every glyph, built once: at most 3 bytes each.
struct GlyphBytes {
  // The length is kept apart because the slots have a fixed size: 0x82 fills two bytes (C3 A9),
  // 0xB3 three (E2 94 82). A glyph beyond U+FFFF would take all four.
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> length{};
};

const GlyphBytes& Glyphs() {
  static const GlyphBytes glyphs = [] {
    GlyphBytes g;
    for (int code = 0; code < 256; ++code) {
      std::string utf8;
      AppendUtf8(Cp437CodePoint(static_cast<unsigned char>(code)), utf8);
      std::copy(utf8.begin(), utf8.end(), g.bytes[code].begin());
      g.length[code] = static_cast<std::uint8_t>(utf8.size());
    }
    return g;
  }();
  return glyphs;
}

// Code points of the glyphs of 1-31 and 127-255, sorted, for typed input.
using ReverseEntry = std::pair<char32_t, unsigned char>;
// The 31 low glyphs, the house and the 128 high ones fill exactly 160 entries. No zero entry is
// left over, which matters because the search covers the whole array and needs all of it sorted.
const std::array<ReverseEntry, 160>& Reverse() {
  static const std::array<ReverseEntry, 160> table = [] {
    std::array<ReverseEntry, 160> t{};
    std::size_t n = 0;
    for (int code = 1; code < 32; ++code) t[n++] = {kLowGlyphs[code], static_cast<unsigned char>(code)};
    t[n++] = {kHouse, 127};
    for (int code = 128; code < 256; ++code) {
      t[n++] = {kHighGlyphs[code - 128], static_cast<unsigned char>(code)};
    }
    std::sort(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(n));
    return t;
  }();
  return table;
}

}  // namespace

char32_t Cp437CodePoint(unsigned char code) {
  if (code < 32) return kLowGlyphs[code];
  if (code < 127) return code;
  if (code == 127) return kHouse;
  return kHighGlyphs[code - 128];
}

// The view points into the static table, so it stays valid after the call; its length, not a
// closing zero, marks the end.
std::string_view Cp437Glyph(unsigned char code) {
  const GlyphBytes& g = Glyphs();
  return {g.bytes[code].data(), g.length[code]};
}

void AppendCp437AsUtf8(std::string_view cp437, std::string& out) {
  for (char c : cp437) {
    const auto code = static_cast<unsigned char>(c);
    // Printable ASCII is its own UTF-8 and skips the table.
    if (code >= 32 && code < 127) {
      out += c;
    } else {
      out += Cp437Glyph(code);
    }
  }
}

std::optional<unsigned char> CodePointToCp437(char32_t code_point) {
  // Control codes stay themselves here, although their glyphs are found too: both U+007F and
  // U+2302 give 127.
  if (code_point < 128) return static_cast<unsigned char>(code_point);
  const auto& table = Reverse();
  // Pairs compare by code point first, then by code. The table holds no code 0, so this key sorts
  // just before an entry with the same code point and the search lands on that entry.
  auto it = std::lower_bound(table.begin(), table.end(), ReverseEntry{code_point, 0});
  if (it != table.end() && it->first == code_point) return it->second;
  return std::nullopt;
}

// The value is encoded without a check for surrogates or for the upper limit, so the caller must
// pass a valid code point. U+2302, for example, splits into 2, 0x0C and 0x02 and becomes E2 8C 82.
void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// C0 and C1 could only start overlong forms, and F5 and above would pass U+10FFFF, so they lead
// nothing. ASCII gives 0 as well, which callers must not take for an error.
int Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::optional<char32_t> DecodeUtf8Sequence(std::string_view s) {
  const int length = s.empty() ? 0 : Utf8SequenceLength(static_cast<unsigned char>(s[0]));
  if (length == 0 || static_cast<std::size_t>(length) != s.size()) return std::nullopt;
  // The shift leaves the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  // E2 82 A7 thus starts as 2, grows to 0x82 and ends as U+20A7.
  char32_t cp = static_cast<unsigned char>(s[0]) & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Indexed by sequence length: a smaller value would have fitted a shorter form. E0 80 80 decodes
  // to 0, below 0x800, and is refused.
  static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return std::nullopt;
  }
  return cp;
}

std::string Utf8InputToCp437(std::string_view text) {
  std::string out;
  // Enough for the whole result, since no step writes more bytes than it reads.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const auto length = static_cast<std::size_t>(Utf8SequenceLength(lead));
    if (length != 0 && i + length <= text.size()) {
      if (auto cp = DecodeUtf8Sequence(text.substr(i, length))) {
        if (auto code = CodePointToCp437(*cp)) out += static_cast<char>(*code);
        // The whole sequence is passed over even when the code page lacks the character; otherwise
        // its continuation bytes would be kept as separate codes.
        i += length;
        continue;
      }
    }
    // Only one byte is taken after a failed decode, so the next byte can still lead a sequence of
    // its own. C3 C3 A9 gives C3 followed by 0x82.
    out += text[i];
    ++i;
  }
  return out;
}

}  // namespace varnex
