#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnex {
namespace {

std::vector<int> Codes(const std::vector<Key>& keys) {
  std::vector<int> codes;
  for (Key k : keys) codes.push_back(k.code);
  return codes;
}

// Feeds all bytes at once, then lets the wait for further bytes run out.
std::vector<int> Decode(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.Feed(bytes, keys);
  decoder.Timeout(keys);
  return Codes(keys);
}

TEST(KeyDecoder, KeysAsTheDosKeyboardGaveThem) {
  const struct {
    std::string bytes;
    std::vector<int> codes;
  } cases[] = {
      {"a", {'a'}},
      {"\x7f", {8}},         // DEL is Backspace
      {"\x08", {8}},         // so is Ctrl-H
      {"\r", {13}},          // Enter
      {"\n", {13}},
      {"\r\n", {13, 13}},    // two line ends are two keys
      {"\x1b", {27}},        // a lone Esc
      {"\x1b[A", {0}},       // cursor up
      {"\x1bOP", {0}},       // F1 (SS3)
      {"\x1b[15~", {0}},     // F5
      {"\x1b[1;5C", {0}},    // Ctrl-Right
      {"\x1b[[A", {0}},      // F1 on the Linux console
      {"\x1bx", {0}},        // Alt-X
      {"\x1b[Ax\x1bOQy", {0, 'x', 0, 'y'}},
      {"\x1b\x1b", {27, 27}},
      {"\x1b\x1b[B", {27, 0}},
      {"\x1b\r", {27, 13}},  // Esc, then Enter
      {"\xC3\xBC", {0x81}},  // ü
      {"\xE2\x95\x94", {0xC9}},
      {"\xE2\x82\xAC", {}},  // the euro sign is not in code page 437
      {"a\xE4\xB8\xAD" "b", {'a', 'b'}},  // 中
      {"\xE2\x98\xBA", {}},  // ☺ would be Ctrl-A: dropped
      {"\x80x", {'x'}},      // a stray continuation byte
      {"\x01\x03\x04\x06\x13\x11", {1, 3, 4, 6, 19, 17}},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes), c.codes) << "bytes: " << c.bytes;
}

// A terminal may deliver the bytes of one key in separate reads: they wait for each other.
TEST(KeyDecoder, KeySplitOverReads) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  decoder.Feed("x\x1b", keys);
  EXPECT_EQ(Codes(keys), std::vector<int>{'x'});
  EXPECT_TRUE(decoder.pending());
  decoder.Feed("[", keys);
  decoder.Feed("2", keys);
  EXPECT_TRUE(decoder.pending());
  decoder.Feed("4~\xC3", keys);
  EXPECT_EQ(Codes(keys), (std::vector<int>{'x', 0}));
  EXPECT_TRUE(decoder.pending());
  decoder.Feed("\xA4", keys);  // ä
  EXPECT_EQ(Codes(keys), (std::vector<int>{'x', 0, 0x84}));
  EXPECT_FALSE(decoder.pending());
}

// What is left when no further byte comes in time.
TEST(KeyDecoder, TimeoutEndsUnfinishedKeys) {
  const struct {
    std::string bytes;
    std::vector<int> codes;
  } cases[] = {
      {"\x1b", {27}},
      {"\x1b[", {0}},
      {"\x1b[1;", {0}},
      {"\x1bO", {0}},
      {"\xE2\x95", {}},
  };
  for (const auto& c : cases) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    decoder.Feed(c.bytes, keys);
    EXPECT_TRUE(keys.empty()) << c.bytes;
    EXPECT_TRUE(decoder.pending()) << c.bytes;
    decoder.Timeout(keys);
    EXPECT_EQ(Codes(keys), c.codes) << c.bytes;
    EXPECT_FALSE(decoder.pending());
    // The decoder goes on with the next key as usual.
    keys.clear();
    decoder.Feed("k", keys);
    EXPECT_EQ(Codes(keys), std::vector<int>{'k'});
  }
}

}  // namespace
}  // namespace varnex
