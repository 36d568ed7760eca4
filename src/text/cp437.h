#pragma once
// Code page 437 and Unicode: every one of the 256 codes has its screen glyph (the control
// range 1-31 and 127 included, code 0 shown as a blank), and typed Unicode characters find
// their code page 437 code.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnex {

// The Unicode code point of the glyph shown for a code page 437 code.
char32_t Cp437CodePoint(unsigned char code);

// The glyph of a code as UTF-8 bytes.
std::string_view Cp437Glyph(unsigned char code);

// Appends the glyph of each code of the text as UTF-8.
void AppendCp437AsUtf8(std::string_view cp437, std::string& out);

// The code page 437 code whose glyph is this code point; none when the code page lacks it.
// Code points below 128 are their own codes.
std::optional<unsigned char> CodePointToCp437(char32_t code_point);

// Appends the UTF-8 encoding of a code point.
void AppendUtf8(char32_t code_point, std::string& out);

// The length of the UTF-8 sequence a byte leads (2-4), or 0 when it leads none.
int Utf8SequenceLength(unsigned char lead);
// The code point of a complete UTF-8 sequence of that length; none when it is malformed
// (a bad continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
std::optional<char32_t> DecodeUtf8Sequence(std::string_view sequence);

// A typed text (a line from a pipe or a file) in code page 437: well-formed UTF-8 sequences
// become their code page 437 codes and are dropped when the code page lacks them; every
// other byte, ASCII and bare code page 437 codes alike, is kept as it is.
std::string Utf8InputToCp437(std::string_view text);

}  // namespace varnex
