#pragma once
// gzip data made with zlib for the tests: one member of a text, as `gzip` writes it, also with
// every optional field of the header.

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

// One member of text whose header carries what `gzip` and other writers may put there: the
// file's name, a comment, an extra field and the header's own check value (FHCRC).
inline std::string GzippedWithFullHeader(std::string_view text) {
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  unsigned char extra[] = {'V', 'X', 4, 0, 1, 2, 3, 4};
  char name[] = "hpt.log.1";
  char comment[] = "rotated by logrotate";
  gz_header header{};
  header.text = 1;
  header.time = 1766300000;
  header.os = 3;
  header.extra = extra;
  header.extra_len = sizeof extra;
  header.name = reinterpret_cast<Bytef*>(name);
  header.comment = reinterpret_cast<Bytef*>(comment);
  header.hcrc = 1;
  if (deflateSetHeader(&z, &header) != Z_OK) std::abort();
  std::string compressed(deflateBound(&z, static_cast<uLong>(text.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(compressed.data());
  z.avail_out = static_cast<uInt>(compressed.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) std::abort();
  compressed.resize(z.total_out);
  deflateEnd(&z);
  return compressed;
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
