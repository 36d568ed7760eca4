// The area tags' keys: their first 30 characters by the ASCII rule of letter case, eight at a
// time, held to AsciiUpper character by character.

#include "figures/processor_areas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "text/letter_case.h"

namespace varnex {
namespace {

// The key's bytes as they lie in its words: the tag's first 30 characters, then zeros.
std::string KeyBytes(const AreaKey& key) {
  std::string bytes(sizeof key.words, '\0');
  std::memcpy(bytes.data(), key.words.data(), bytes.size());
  return bytes;
}

std::string Expected(std::string_view tag) {
  std::string bytes(4 * 8, '\0');
  for (std::size_t i = 0; i < tag.size() && i < AreaKey::kLength; ++i) bytes[i] = AsciiUpper(tag[i]);
  return bytes;
}

TEST(AreaKey, TheTagsCharactersByTheAsciiRule) {
  // Every length up to past the cut, of every code, and random tags of all codes.
  for (std::size_t length = 0; length <= 33; ++length) {
    for (int code = 0; code < 256; ++code) {
      const std::string tag(length, static_cast<char>(code));
      const AreaKey key(tag);
      ASSERT_EQ(KeyBytes(key), Expected(tag)) << "length " << length << ", code " << code;
      ASSERT_EQ(key.size, std::min<std::size_t>(length, AreaKey::kLength));
    }
  }
  std::mt19937 random(1991);
  for (int i = 0; i < 20000; ++i) {
    std::string tag(random() % 34, ' ');
    for (char& c : tag) c = static_cast<char>(random() % 256);
    ASSERT_EQ(KeyBytes(AreaKey(tag)), Expected(tag)) << i;
  }
}

TEST(AreaKey, EqualKeysAreTagsEqualIgnoringAsciiCase) {
  const struct {
    std::string_view a, b;
    bool equal;
  } cases[] = {
      {"FIDO.TALK", "fido.talk", true},
      {"Fido.Talk", "FIDO.TALK", true},
      {"FIDO.TALK", "FIDO.TALKS", false},
      {"AREA[1]", "AREA{1}", false},              // bit 5 apart, no letters
      {"K\x84SE", "K\x8ESE", false},              // ä and Ä: the ASCII rule knows no code page letters
      {"A23456789012345678901234567890", "a23456789012345678901234567890xyz", true},  // cut at 30
      {"", "", true},
  };
  for (const auto& c : cases) EXPECT_EQ(AreaKey(c.a) == AreaKey(c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace varnex
