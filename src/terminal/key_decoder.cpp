#include "terminal/key_decoder.h"

#include "text/cp437.h"

namespace varnex {
namespace {

constexpr unsigned char kEsc = 27;

// How many bytes of s form the escape sequence it starts with; 1 for an Esc key followed by
// another control key; 0 when s ends before the sequence does.
std::size_t EscapeLength(std::string_view s) {
  if (s.size() < 2) return 0;
  const auto second = static_cast<unsigned char>(s[1]);
  if (second < 0x20 || second == 0x7F) return 1;   // Esc, then a control key of its own
  if (second == 'O') return s.size() < 3 ? 0 : 3;  // SS3: one byte follows
  if (second != '[') return 2;                      // Alt and a key
  // CSI: parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, then the final byte
  // 0x40-0x7E. The Linux console sends its F1-F5 as CSI [ and a letter.
  if (s.size() >= 3 && s[2] == '[') return s.size() < 4 ? 0 : 4;
  for (std::size_t i = 2; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x40 && b <= 0x7E) return i + 1;
    if (b < 0x20 || b > 0x3F) return i;  // not part of a sequence: the sequence ends before it
  }
  return 0;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, std::vector<Key>& keys) {
  pending_.append(bytes);
  Decode(keys, false);
}

void KeyDecoder::Timeout(std::vector<Key>& keys) { Decode(keys, true); }

void KeyDecoder::Decode(std::vector<Key>& keys, bool timed_out) {
  std::string_view s = pending_;
  while (!s.empty()) {
    const auto b = static_cast<unsigned char>(s[0]);
    if (b == kEsc) {
      std::size_t length = EscapeLength(s);
      if (length == 0) {
        if (!timed_out) break;
        length = s.size();
        keys.push_back(Key{static_cast<std::uint8_t>(length == 1 ? kEsc : 0)});
      } else if (length == 1) {
        keys.push_back(Key{kEsc});
      } else {
        keys.push_back(Key{0});
      }
      s.remove_prefix(length);
      continue;
    }
    if (b >= 0x80) {
      const auto length = static_cast<std::size_t>(Utf8SequenceLength(b));
      if (length == 0) {  // a stray continuation byte or an invalid lead byte
        s.remove_prefix(1);
        continue;
      }
      std::size_t have = 1;
      while (have < length && have < s.size() &&
             (static_cast<unsigned char>(s[have]) & 0xC0) == 0x80) {
        ++have;
      }
      if (have < length && have == s.size() && !timed_out) break;  // the rest is still to come
      if (have == length) {
        if (auto cp = DecodeUtf8Sequence(s.substr(0, length))) {
          // Only characters beyond ASCII come this way; a typed glyph of a control code
          // would act as that control key, so it is dropped like a character the code
          // page lacks.
          if (auto code = CodePointToCp437(*cp); code && *code >= 0x80) keys.push_back(Key{*code});
        }
      }
      s.remove_prefix(have);
      continue;
    }
    std::uint8_t code = b;
    if (b == 127) code = 8;
    if (b == '\n') code = 13;
    keys.push_back(Key{code});
    s.remove_prefix(1);
  }
  pending_.erase(0, pending_.size() - s.size());
}

}  // namespace varnex
