#pragma once
// gzip data made with zlib for the tests: one member of a text, as `gzip` writes it.

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace varnex::testing {

// Streams what more() gives (a text piece each call, empty at the end) into one gzip member,
// handing the compressed bytes to out(bytes, size) as they come.
template <typename More, typename Out>
void GzipMember(More&& more, Out&& out, int level = 6) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  unsigned char buffer[64 * 1024];
  for (;;) {
    const std::string piece = more();
    z.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(piece.data()));
    z.avail_in = static_cast<uInt>(piece.size());
    const int flush = piece.empty() ? Z_FINISH : Z_NO_FLUSH;
    int result;
    do {
      z.next_out = buffer;
      z.avail_out = sizeof buffer;
      result = deflate(&z, flush);
      out(reinterpret_cast<const char*>(buffer), sizeof buffer - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    if (flush == Z_FINISH) break;
  }
  deflateEnd(&z);
}

inline std::string Gzipped(std::string_view text) {
  std::string compressed;
  bool given = false;
  GzipMember([&] {
    const bool first = !given;
    given = true;
    return first ? std::string(text) : std::string();
  }, [&](const char* bytes, std::size_t size) { compressed.append(bytes, size); });
  return compressed;
}

}  // namespace varnex::testing
