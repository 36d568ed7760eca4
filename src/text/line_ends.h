#pragma once
// Where a text's lines end: a file's rule of line ends, and the search for the next line end
// in some bytes by that rule. Every part that cuts bytes into lines asks it: the text reader
// (its 64-byte masks too), the search for the chunks' first lines, the detection of a log's
// format and of an area list's form.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/byte_mask.h"

namespace varnex {

// A line end found in some bytes.
struct LineEnd {
  std::size_t at = 0;      // where it begins; the size of the bytes when there is none
  std::size_t length = 0;  // 2 for a CR LF, 1 for a CR or an LF alone, 0 for none
  constexpr bool found() const { return length != 0; }
  // Where the line after it begins (the size of the bytes when there is none).
  constexpr std::size_t next() const { return at + length; }
  bool operator==(const LineEnd&) const = default;
};

// The rule of a file's line ends. A plain value, also usable as a template argument, so that a
// reader's loop over 64-byte masks is made once for each rule.
struct LineEnds {
  // At CR; an LF right after a CR belongs to it; an LF alone is a character of the line (the
  // DOS text files: Sorrel's log, its AREAS.BBS).
  static const LineEnds kCr;
  // At LF, at CR LF (one line end) or at CR (the files of programs written for Unix too).
  static const LineEnds kAny;
  // At LF; a CR right before an LF belongs to it (a CR LF); a CR alone is a character of the
  // line (a log of LF or CR LF line ends, where a CR in a logged text begins no line).
  static const LineEnds kLf;
  // Rules that a file's own bytes decide, once, when a reader first reads them: as its first
  // line end (kLf after an LF or a CR LF, kCr after a CR alone: the processors' logs); kCr, or
  // kLf in a file without a CR before its code 26 (Sorrel's log and AREAS.BBS copied with LF
  // line ends).
  static const LineEnds kAsFirstEnd;
  static const LineEnds kCrUnlessNone;

  static constexpr char kCrCode = 13, kLfCode = 10;

  enum class Decision : std::uint8_t { kFixed, kByFirstEnd, kByCr };

  bool lf_alone_ends;         // whether an LF that does not follow a CR ends a line
  bool cr_alone_ends = true;  // whether a CR that no LF follows ends a line
  Decision decision = Decision::kFixed;  // a rule the file decides (its searches are kAny's)

  bool operator==(const LineEnds&) const = default;
  constexpr bool decided() const { return decision == Decision::kFixed; }

  // The first byte of the first line end among the size bytes from bytes (a CR, or by kAny an
  // LF; by kLf an LF), or null. Reads none of the bytes past them.
  const char* Find(const char* bytes, std::size_t size) const {
    if (!cr_alone_ends) return static_cast<const char*>(std::memchr(bytes, kLfCode, size));
    if (!lf_alone_ends) return static_cast<const char*>(std::memchr(bytes, kCrCode, size));
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16) {
      const std::uint64_t ends = EqualMask16(bytes + at, kCrCode) | EqualMask16(bytes + at, kLfCode);
      if (ends != 0) return bytes + at + LowestSetBit(ends);
    }
    for (; at < size; ++at)
      if (bytes[at] == kCrCode || bytes[at] == kLfCode) return bytes + at;
    return nullptr;
  }

  // Find, for bytes followed by at least 15 readable bytes, which it may load and which count
  // for nothing (a reader's block and its padding): by kAny the last of the bytes too are
  // looked at 16 in one step.
  const char* FindInPadded(const char* bytes, std::size_t size) const {
    if (!cr_alone_ends) return static_cast<const char*>(std::memchr(bytes, kLfCode, size));
    if (!lf_alone_ends) return static_cast<const char*>(std::memchr(bytes, kCrCode, size));
    for (std::size_t at = 0; at < size; at += 16) {
      std::uint64_t ends = EqualMask16(bytes + at, kCrCode) | EqualMask16(bytes + at, kLfCode);
      if (size - at < 16) ends &= (std::uint64_t{1} << (size - at)) - 1;
      if (ends != 0) return bytes + at + LowestSetBit(ends);
    }
    return nullptr;
  }

  // The first line end in bytes and its length. A CR that is the last of the bytes has length
  // 1: an LF that begins the bytes after them belongs to it too, which only a reader of those
  // bytes can see. By kLf a CR LF begins at its CR when that is one of the bytes.
  LineEnd Next(std::string_view bytes) const { return EndAt(bytes, Find(bytes.data(), bytes.size())); }
  // Next, for bytes followed by at least 15 readable bytes (FindInPadded).
  LineEnd NextInPadded(std::string_view bytes) const {
    return EndAt(bytes, FindInPadded(bytes.data(), bytes.size()));
  }

  // The line ends among the 64 bytes from p (which must be readable), bit i for byte i: the
  // CRs, and by kAny the LFs too but those right after a CR of the same 64 (the second byte of
  // a CR LF, which ends no line of its own); by kLf the LFs.
  std::uint64_t EndsIn64(const char* p) const {
    if (!cr_alone_ends) return EqualMask64(p, kLfCode);
    std::uint64_t ends = EqualMask64(p, kCrCode);
    if (lf_alone_ends) ends |= EqualMask64(p, kLfCode) & ~(ends << 1);
    return ends;
  }

 private:
  // The line end whose first byte is end (null: there is none) and its length.
  LineEnd EndAt(std::string_view bytes, const char* end) const {
    if (end == nullptr) return {bytes.size(), 0};
    const auto at = static_cast<std::size_t>(end - bytes.data());
    if (!cr_alone_ends) {  // an LF, and the CR before it with it
      if (at > 0 && bytes[at - 1] == kCrCode) return {at - 1, 2};
      return {at, 1};
    }
    const bool cr_lf = *end == kCrCode && at + 1 < bytes.size() && bytes[at + 1] == kLfCode;
    return {at, cr_lf ? std::size_t{2} : std::size_t{1}};
  }
};

inline constexpr LineEnds LineEnds::kCr{false};
inline constexpr LineEnds LineEnds::kAny{true};
inline constexpr LineEnds LineEnds::kLf{true, false};
inline constexpr LineEnds LineEnds::kAsFirstEnd{true, true, LineEnds::Decision::kByFirstEnd};
inline constexpr LineEnds LineEnds::kCrUnlessNone{false, true, LineEnds::Decision::kByCr};

}  // namespace varnex
