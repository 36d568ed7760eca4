// Arbitrary bytes as a text file, read with each rule of line ends at a block size taken from
// the first byte: ForEachLine and the ReadLine loop must give the lines the rule written
// plainly gives. As gzip data, the bytes themselves, the bytes compressed as two members, and
// those members with a byte changed or cut short, read through the gzip source: what zlib's
// own one-shot inflate gives (with ISA-L's inflater, of the members that end whole), and a
// failure (EBADMSG) where that finds the data not whole.

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/memory_bytes.h"
#include "files/gzip_bytes.h"
#include "files/text_file.h"
#include "fuzz_check.h"

namespace {

using namespace varnex;

constexpr std::size_t kMostText = 1u << 24;

std::vector<std::string> PlainLines(std::string_view bytes, LineEnds ends) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || (c == '\n' && ends == LineEnds::kAny)) {
      lines.push_back(line.substr(0, 255));
      line.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(line.substr(0, 255));
  return lines;
}

// The text of the gzip members of data as zlib's inflate gives it in one go, up to 16 MiB;
// false when the data is not whole gzip members (or gives more). checked: how much of the text
// is that of members that ended whole (their check values right).
bool Inflated(std::string_view data, std::string& text, std::size_t& checked) {
  checked = 0;
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return false;
  z.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  bool ok = !data.empty(), in_member = false;
  unsigned char out[4096];
  while (ok && z.avail_in > 0) {
    z.next_out = out;
    z.avail_out = sizeof out;
    in_member = true;
    const int result = inflate(&z, Z_NO_FLUSH);
    text.append(reinterpret_cast<char*>(out), sizeof out - z.avail_out);
    if (result == Z_STREAM_END) {
      in_member = false;
      checked = text.size();
      inflateReset(&z);
    } else if (result != Z_OK) {
      ok = false;
    }
    if (text.size() > kMostText) ok = false;
  }
  inflateEnd(&z);
  return ok && !in_member;
}

// One gzip member of text.
std::string Deflated(std::string_view text) {
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) std::abort();
  std::string out(deflateBound(&z, text.size()) + 64, '\0');
  z.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<unsigned char*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  fuzzing::Check(deflate(&z, Z_FINISH) == Z_STREAM_END, "deflate in one go");
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

// The gzip source over data, read in pieces of `piece` bytes through buffers of `buffer`. With
// zlib's inflater it gives what zlib's one-shot inflate gives, no more; with ISA-L's, the
// members that end whole alike, and of a damaged member what ISA-L made of it before it found
// the damage (another decoder stops at another point of the damaged bytes).
void CheckGzip(std::string_view data, std::size_t buffer, std::size_t piece) {
  std::string text;
  std::size_t checked = 0;
  const bool whole = Inflated(data, text, checked);
  if (text.size() > kMostText) return;  // inflate was not followed to the end
  const bool zlib = std::string_view(GzipBytes::Inflater()) == "zlib";
  testing::MemoryBytes compressed(data);
  GzipBytes gzip(compressed, buffer, 2);
  std::string got;
  std::vector<char> bytes(piece);
  ByteRead read;
  do {
    read = gzip.ReadAt(got.size(), bytes.data(), bytes.size());
    got.append(bytes.data(), read.bytes);
  } while (read.bytes > 0 && got.size() <= (zlib ? text.size() : kMostText));
  if (zlib) {
    fuzzing::Check(got.size() <= text.size() && text.compare(0, got.size(), got) == 0,
                   "the gzip source gives what inflate gives, no more");
  } else {
    const std::size_t same = std::min(got.size(), checked);
    fuzzing::Check(got.compare(0, same, text, 0, same) == 0, "the members that end whole given as inflate gives them");
  }
  if (whole) {
    fuzzing::Check(read.error == 0 && got == text, "whole gzip data read whole");
  } else {
    fuzzing::Check(read.error == EBADMSG, "damaged gzip data a failure");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t block = 1 + data[0] % 80;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (const LineEnds ends : {LineEnds::kCr, LineEnds::kAny}) {
    const std::vector<std::string> expected = PlainLines(bytes, ends);
    testing::MemoryBytes source(bytes);
    TextFileReader reader(source, "fuzz", block, ends);
    std::vector<std::string> lines;
    reader.ForEachLine([&](std::string_view line) { lines.emplace_back(line); });
    fuzzing::Check(lines == expected, "ForEachLine gives the plain rule's lines");
    reader.Restart();
    lines.clear();
    do {
      lines.emplace_back(reader.ReadLine());
    } while (!reader.AtEnd());
    fuzzing::Check(lines == expected, "the ReadLine loop gives the plain rule's lines");
  }

  // Buffers of a few bytes are handed over thread to thread byte by byte: slow, and the tests
  // read such. Here they hold 1 to some 4000 bytes.
  const std::size_t buffer = 1 + (block - 1) * 50, piece = 1 + data[0] / 80 * 97;
  CheckGzip(bytes, buffer, piece);
  const std::size_t split = bytes.size() / 2;
  const std::string members = Deflated(bytes.substr(0, split)) + Deflated(bytes.substr(split));
  CheckGzip(members, buffer, piece);
  std::string changed = members;
  changed[(bytes.size() * 31 + data[0]) % changed.size()] ^= static_cast<char>(1 + data[size - 1] % 255);
  CheckGzip(changed, buffer, piece);
  CheckGzip(std::string_view(members).substr(0, (bytes.size() * 17 + data[0]) % members.size()), buffer, piece);
  return 0;
}
