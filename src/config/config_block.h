#pragma once
// The persisted configuration: 388 bytes of statically initialised program data that also lie,
// byte for byte, inside the executable VARNEX.EXE, where every run writes them back. The
// layout is a file format: little-endian numbers, length-prefixed fixed text fields, a pad
// byte before every field that follows a field of odd size.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace varnex {

// A text field of capacity N stored in N+1 bytes: a length byte and N characters. Assigning
// sets the length and the characters it covers; the bytes after it keep what they held.
template <std::size_t N>
struct FixedText {
  std::uint8_t length = 0;
  char chars[N] = {};

  static consteval FixedText Of(std::string_view text) {
    FixedText field;
    field.length = static_cast<std::uint8_t>(text.size() < N ? text.size() : N);
    for (std::size_t i = 0; i < field.length; ++i) field.chars[i] = text[i];
    return field;
  }
  std::string_view view() const { return {chars, std::min<std::size_t>(length, N)}; }
  void assign(std::string_view text) {
    length = static_cast<std::uint8_t>(std::min(text.size(), N));
    // memmove: the text may be a view of this very field; an empty view may have no data.
    if (length > 0) std::memmove(chars, text.data(), length);
  }
  static constexpr std::size_t capacity() { return N; }
};

struct ConfigBlock {
  FixedText<9> Signature;      // the search pattern: length 9 and the block's marker; never changed
  FixedText<5> ReservedText;   // carried unchanged
  std::uint8_t ReservedBytes[8];
  FixedText<12> LogFileName;
  std::uint8_t pad1;
  FixedText<12> AreasFileName;
  std::uint8_t pad2;
  FixedText<255> OutputFileName;
  FixedText<45> BbsName;
  FixedText<16> BbsPhone;
  std::uint8_t pad3;
  FixedText<12> ViewerName;
  std::uint8_t pad4;
  std::int16_t RunCount;
};

static_assert(std::endian::native == std::endian::little, "the block is stored little-endian as held");
static_assert(sizeof(ConfigBlock) == 388);
static_assert(offsetof(ConfigBlock, ReservedText) == 10);
static_assert(offsetof(ConfigBlock, ReservedBytes) == 16);
static_assert(offsetof(ConfigBlock, LogFileName) == 24);
static_assert(offsetof(ConfigBlock, AreasFileName) == 38);
static_assert(offsetof(ConfigBlock, OutputFileName) == 52);
static_assert(offsetof(ConfigBlock, BbsName) == 308);
static_assert(offsetof(ConfigBlock, BbsPhone) == 354);
static_assert(offsetof(ConfigBlock, ViewerName) == 372);
static_assert(offsetof(ConfigBlock, RunCount) == 386);

constexpr std::size_t kSignatureLength = 10;  // the length byte and nine characters

// The one program-wide instance, as stored in the executable.
ConfigBlock& Config();

inline constexpr std::string_view VersionText = "v1.0";
// Who the program belongs to, as the title lines, the help screen and the dialogue name it.
inline constexpr std::string_view kOwnershipNotice = "(c) The VARNEX developers";
inline constexpr std::int16_t kMaxRunCount = 32767;

// True when the text compares below one blank: empty, or its first code below 32.
bool TextBelowBlank(std::string_view text);

// True when the stored configuration cannot be used: RunCount below 1, or one of the four
// file and program names below one blank.
bool ConfigurationNeeded(const ConfigBlock& block = Config());

// One more run; the count stays at 32,767 instead of wrapping into the negative (which would
// send the next start into the configuration dialogue).
void CountRun(ConfigBlock& block = Config());

}  // namespace varnex
