#pragma once
// Bit masks over 64 bytes at once: bit i is set when byte i equals the given code. Line ends
// and word gaps are found from such masks instead of byte by byte. SSE2 where the target has
// it (every x86-64 does), a plain loop elsewhere; building with VARNEX_NO_SIMD defined takes
// the plain loops on any machine, so that they are built and tested too.

#include <bit>
#include <cstdint>

#if defined(__SSE2__) && !defined(VARNEX_NO_SIMD)
#define VARNEX_SSE2 1
#include <emmintrin.h>
#endif

namespace varnex {

// Bits 0-15 for the 16 bytes from p, which must be readable.
inline std::uint64_t EqualMask16(const char* p, char code) {
#if defined(VARNEX_SSE2)
  const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<std::uint64_t>(
      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(code)))));
#else
  std::uint64_t bits = 0;
  for (int i = 0; i < 16; ++i) bits |= static_cast<std::uint64_t>(p[i] == code) << i;
  return bits;
#endif
}

// The 64 bytes from p must be readable.
inline std::uint64_t EqualMask64(const char* p, char code) {
  return EqualMask16(p, code) | EqualMask16(p + 16, code) << 16 | EqualMask16(p + 32, code) << 32 |
         EqualMask16(p + 48, code) << 48;
}

// The position of the lowest set bit; bits must not be 0 (so no test for it is made).
inline unsigned LowestSetBit(std::uint64_t bits) {
#if defined(__GNUC__)
  return static_cast<unsigned>(__builtin_ctzll(bits));
#else
  return static_cast<unsigned>(std::countr_zero(bits));
#endif
}

}  // namespace varnex
