#include "text/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "common/box_drawing_names.h"

namespace varnex {
namespace {

// Glyphs as a terminal shows them: the control range and the box characters included.
TEST(Cp437, GlyphsOfKnownCodes) {
  const struct {
    unsigned char code;
    const char* glyph;
  } cases[] = {
      {0x00, " "},  {0x01, "☺"}, {0x02, "☻"}, {0x03, "♥"}, {0x07, "•"}, {0x0A, "◙"},
      {0x0D, "♪"},  {0x10, "►"}, {0x11, "◄"}, {0x1B, "←"}, {0x1F, "▼"}, {0x20, " "},
      {0x41, "A"},  {0x7E, "~"}, {0x7F, "⌂"}, {0x80, "Ç"}, {0x81, "ü"}, {0x9E, "₧"},
      {0xB0, "░"},  {0xB3, "│"}, {0xBA, "║"}, {0xC4, "─"}, {0xC9, "╔"}, {0xCD, "═"},
      {0xDB, "█"},  {0xE1, "ß"}, {0xE6, "µ"}, {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp437Glyph(c.code), c.glyph) << "code " << int(c.code);
  }
}

// A slip in the table would show as two codes with one glyph, or a code whose glyph does not
// lead back to it. Only code 0 shares its glyph, the blank, with code 32.
// Every box-drawing code shows the character of its Unicode name, and that character is
// typed as the code.
TEST(Cp437, BoxDrawingCodesShowTheCharactersOfTheirNames) {
  for (const testing::BoxGlyph& box : testing::kBoxGlyphs) {
    SCOPED_TRACE(std::string("BOX DRAWINGS ") + std::string(box.name));
    EXPECT_EQ(Cp437CodePoint(box.code), box.code_point);
    EXPECT_EQ(Cp437Glyph(box.code), testing::Utf8Of(box.code_point));
    EXPECT_EQ(CodePointToCp437(box.code_point), box.code);
    EXPECT_EQ(Utf8InputToCp437(testing::Utf8Of(box.code_point)), std::string(1, static_cast<char>(box.code)));
  }
}

TEST(Cp437, EveryCodeHasItsOwnGlyphAndComesBack) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    const char32_t cp = Cp437CodePoint(static_cast<unsigned char>(code));
    EXPECT_TRUE(seen.insert(cp).second) << "code " << code << " repeats U+" << std::hex << std::uint32_t(cp);
    const auto back = CodePointToCp437(cp);
    ASSERT_TRUE(back.has_value()) << "code " << code;
    EXPECT_EQ(*back, code);
    if (cp >= 0x80) {  // the UTF-8 bytes of the glyph read back as it
      EXPECT_EQ(std::uint32_t(DecodeUtf8Sequence(Cp437Glyph(static_cast<unsigned char>(code))).value_or(0)),
                std::uint32_t(cp));
    }
  }
  EXPECT_EQ(std::uint32_t(Cp437CodePoint(0)), std::uint32_t(U' '));
}

TEST(Cp437, TextToUtf8) {
  const auto Cp437ToUtf8 = [](std::string_view cp437) {
    std::string out;
    AppendCp437AsUtf8(cp437, out);
    return out;
  };
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB Gr\x81\xE1 \x10"), "╔═╗ Grüß ►");
  EXPECT_EQ(Cp437ToUtf8(""), "");
  EXPECT_EQ(Cp437ToUtf8(std::string("a\0b", 3)), "a b");
}

TEST(Cp437, CodePointsTheCodePageLacks) {
  for (char32_t cp : {U'€', U'✓', U'中', U'\u0100', U'\U0001F600'}) {
    EXPECT_FALSE(CodePointToCp437(cp).has_value()) << "U+" << std::hex << std::uint32_t(cp);
  }
  EXPECT_EQ(CodePointToCp437(U'A'), 'A');
  EXPECT_EQ(CodePointToCp437(U'é'), 0x82);
}

TEST(Cp437, MalformedUtf8Sequences) {
  const char* bad[] = {
      "\xC0\x80",          // overlong NUL
      "\xE0\x80\xAF",      // overlong '/'
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xC3\x28",          // a bad continuation byte
      "\xC3",              // cut short
  };
  for (const char* s : bad) EXPECT_FALSE(DecodeUtf8Sequence(s).has_value()) << s;
  EXPECT_EQ(std::uint32_t(DecodeUtf8Sequence("\xC3\xBC").value_or(0)), 0xFCu);    // ü
  EXPECT_EQ(std::uint32_t(DecodeUtf8Sequence("\xE2\x95\x94").value_or(0)), 0x2554u);  // ╔
}

// Typed lines from a pipe: UTF-8 becomes code page 437, characters it lacks are left out,
// and bytes that are not UTF-8 (a file already in code page 437) stay as they are.
TEST(Cp437, TypedInputToCp437) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"MY BOARD", "MY BOARD"},
      {"M\xC3\x9CLLER BBS", "M\x9ALLER BBS"},
      {"Caf\xC3\xA9 \xE2\x82\xAC" "5", "Caf\x82 5"},  // the euro sign is not in the code page
      {"Gr\x81\xE1 Gott", "Gr\x81\xE1 Gott"},         // bare code page 437 codes
      {"\xC3", "\xC3"},                                // a lead byte at the end
      {"a\xE2\x95\x94z", "a\xC9z"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8InputToCp437(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace varnex
