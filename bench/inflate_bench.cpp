// Inflate benchmark: writes a mail processor's log of the asked size (256 MiB unless told
// otherwise: hpt's runs with their packets, dupes, statistics and area summaries, the time
// running on from line to line), compresses it with `gzip -6`, and times its inflation
//
//   - by `gzip -dc > /dev/null`,
//   - by zlib's inflate, in the pieces GzipBytes reads (128 KiB of compressed bytes, 1 MiB of
//     text at a time),
//   - by ISA-L's isal_inflate in the same pieces (where the build found ISA-L),
//   - through GzipBytes as this build made it (its back end named), read in 1 MiB reads,
//
// each as the median of the rounds, after one untimed read that brings the file into the page
// cache and checks that every way gives the text that was written (its length and CRC-32).
//
//   inflate_bench [--mib N] [--rounds N] [--dir DIR] [--keep]

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#if VARNEX_BENCH_ISAL
#include <isa-l/igzip_lib.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "files/byte_source.h"
#include "files/gzip_bytes.h"

namespace {

using namespace varnex;
using namespace varnex::bench;

constexpr std::size_t kInputPiece = 128 * 1024;
constexpr std::size_t kOutputPiece = 1 << 20;

// hpt's log as a hub writes it: runs of packets from a few links into ~200 areas, the day and
// time going on, numbers and names changing from line to line as they do in a real log.
std::uint64_t WriteLog(const std::string& name, std::uint64_t target) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) std::exit(1);
  static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
  static const char* const kStems[] = {"FIDO.TEST", "NET_DEV", "SYSOP", "C_ECHO", "MODEM", "HAM", "ASTRO",
                                       "BOOKS", "CHESS", "LINUX", "RU.FIDOSOFT", "COOKING"};
  std::mt19937 r(61);
  std::uint64_t bytes = 0;
  std::uint32_t seconds = 0, day = 0;
  std::string block;
  char line[256];
  const auto stamp = [&] {
    seconds += 1 + r() % 40;
    if (seconds >= 86400) {
      seconds -= 86400;
      ++day;
    }
    std::snprintf(line, sizeof line, "%02u:%02u:%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return std::string(line);
  };
  const auto area = [&] { return std::string(kStems[r() % 12]) + "." + std::to_string(r() % 200); };
  while (bytes < target) {
    block.clear();
    while (block.size() < (1u << 20)) {
      std::snprintf(line, sizeof line, "----------  %s %02u Dec 2026, hpt/lnx 1.9 2024-03-02\n", kDays[day % 7],
                    1 + day % 28);
      block += line;
      std::string t = stamp();
      block += "1 " + t + "  Start\n1 " + t + "  Start tossing...\n";
      const unsigned pkts = 1 + r() % 12;
      unsigned msgs = 0, dupes = 0;
      for (unsigned p = 0; p < pkts; ++p) {
        t = stamp();
        std::snprintf(line, sizeof line, "7 %s  pkt: /srv/fido/inbound/%08x.pkt [2:50%02u/%u.%u]\n", t.c_str(),
                      static_cast<unsigned>(r()), static_cast<unsigned>(r() % 100), static_cast<unsigned>(r() % 1000),
                      static_cast<unsigned>(r() % 3));
        block += line;
        const unsigned in_packet = 1 + r() % 20;
        for (unsigned m = 0; m < in_packet; ++m) {
          ++msgs;
          if (r() % 15 == 0) {
            ++dupes;
            std::snprintf(line, sizeof line, "2 %s  Dupe message in %s from 2:%u/%u, msgid %u:%u/%u %08x\n",
                          t.c_str(), area().c_str(), static_cast<unsigned>(r() % 6000),
                          static_cast<unsigned>(r() % 1000), 1 + static_cast<unsigned>(r() % 4),
                          static_cast<unsigned>(r() % 6000), static_cast<unsigned>(r() % 1000),
                          static_cast<unsigned>(r()));
            block += line;
          } else if (r() % 4 == 0) {
            block += "2 " + t + "  Reading dupes of " + area() + "\n";
          }
        }
      }
      t = stamp();
      block += "4 " + t + "  Statistics:\n";
      std::snprintf(line, sizeof line,
                    "4 %s       arc:   %3u   netMail: %4u   echoMail: %5u         CC: %5u\n"
                    "4 %s     pkt's: %5u      dupe: %5u   passthru: %5u   exported: %5u\n"
                    "4 %s      msgs: %5u       bad: %5u      saved: %5u      empty: %5u\n",
                    t.c_str(), pkts / 3, static_cast<unsigned>(r() % 4), msgs, 0u, t.c_str(), pkts, dupes,
                    static_cast<unsigned>(r() % 5), msgs * 2, t.c_str(), msgs, 0u, msgs - dupes, 0u);
      block += line;
      std::snprintf(line, sizeof line, "4 %s     Input: %8.2f mails/sec        Output: %8.2f mails/sec\n", t.c_str(),
                    static_cast<double>(r() % 500000) / 100, static_cast<double>(r() % 500000) / 100);
      block += line;
      block += "4 " + t + "  Areas summary:\n";
      for (unsigned a = 0, areas = 1 + r() % 10; a < areas; ++a) {
        block += "4 " + t + "  echo area " + area() + " - " + std::to_string(1 + r() % 30) + " msgs\n";
      }
      block += "1 " + t + "  End tossing\n1 " + t + "  End\n\n";
    }
    std::fwrite(block.data(), 1, block.size(), f);
    bytes += block.size();
  }
  if (std::fclose(f) != 0) std::exit(1);
  return bytes;
}

// What one way of inflating gave: the text's length and CRC-32 (the latter only when asked).
struct Inflated {
  std::uint64_t bytes = 0;
  std::uint32_t crc = 0;
  bool ok = true;
};

struct Input {
  int fd;
  std::uint64_t offset = 0;
  std::size_t Read(unsigned char* into) {
    const ssize_t n = ::pread(fd, into, kInputPiece, static_cast<off_t>(offset));
    if (n < 0) std::exit(1);
    offset += static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
  }
};

void Count(Inflated& result, const unsigned char* text, std::size_t size, bool check) {
  result.bytes += size;
  if (check) result.crc = static_cast<std::uint32_t>(::crc32(result.crc, text, static_cast<uInt>(size)));
}

// zlib's inflate over every member, as GzipBytes' zlib back end runs it.
Inflated InflateWithZlib(int fd, bool check) {
  Inflated result;
  Input input{fd};
  std::vector<unsigned char> in(kInputPiece), out(kOutputPiece);
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) std::exit(1);
  for (;;) {
    if (z.avail_in == 0) {
      z.avail_in = static_cast<uInt>(input.Read(in.data()));
      z.next_in = in.data();
      if (z.avail_in == 0) break;
    }
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int code = inflate(&z, Z_NO_FLUSH);
    Count(result, out.data(), out.size() - z.avail_out, check);
    if (code == Z_STREAM_END) {
      inflateReset(&z);
    } else if (code != Z_OK && code != Z_BUF_ERROR) {
      result.ok = false;
      break;
    }
  }
  inflateEnd(&z);
  return result;
}

#if VARNEX_BENCH_ISAL
// ISA-L's isal_inflate over every member, with the gzip header and check value read by it.
Inflated InflateWithIsal(int fd, bool check) {
  Inflated result;
  Input input{fd};
  std::vector<unsigned char> in(kInputPiece), out(kOutputPiece);
  auto state = std::make_unique<inflate_state>();
  isal_inflate_init(state.get());
  state->crc_flag = ISAL_GZIP;
  for (;;) {
    if (state->avail_in == 0) {
      state->avail_in = static_cast<std::uint32_t>(input.Read(in.data()));
      state->next_in = in.data();
      if (state->avail_in == 0) break;
    }
    state->next_out = out.data();
    state->avail_out = static_cast<std::uint32_t>(out.size());
    const int code = isal_inflate(state.get());
    Count(result, out.data(), out.size() - state->avail_out, check);
    if (code != ISAL_DECOMP_OK) {
      result.ok = false;
      break;
    }
    if (state->block_state == ISAL_BLOCK_FINISH) {
      unsigned char* const next = state->next_in;
      const std::uint32_t left = state->avail_in;
      isal_inflate_reset(state.get());
      state->crc_flag = ISAL_GZIP;
      state->next_in = next;
      state->avail_in = left;
    }
  }
  return result;
}
#endif

// Through the gzip source as the log reader uses it.
Inflated InflateWithGzipBytes(int fd, bool check) {
  Inflated result;
  FileBytes file(fd);
  GzipBytes source(file);
  std::vector<char> out(kOutputPiece);
  for (;;) {
    const ByteRead got = source.ReadAt(result.bytes, out.data(), out.size());
    if (got.error != 0) {
      result.ok = false;
      break;
    }
    if (got.bytes == 0) break;
    Count(result, reinterpret_cast<const unsigned char*>(out.data()), got.bytes, check);
  }
  return result;
}

// The CRC-32 of a file's bytes.
std::uint32_t FileCrc(const std::string& name) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) std::exit(1);
  std::vector<unsigned char> piece(kOutputPiece);
  uLong crc = 0;
  while (const std::size_t n = std::fread(piece.data(), 1, piece.size(), f))
    crc = ::crc32(crc, piece.data(), static_cast<uInt>(n));
  std::fclose(f);
  return static_cast<std::uint32_t>(crc);
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t mib = 256;
  int rounds = 7;
  std::string dir_arg;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--mib" && i + 1 < argc) mib = std::strtoull(argv[++i], nullptr, 10);
    else if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--dir" && i + 1 < argc) dir_arg = argv[++i];
    else if (a == "--keep") keep = true;
    else {
      std::fprintf(stderr, "usage: %s [--mib N] [--rounds N] [--dir DIR] [--keep]\n", argv[0]);
      return 2;
    }
  }
  const std::string dir = BenchDirectory(dir_arg, "varnex-inflate-bench");
  const std::string log = dir + "/hpt.log", gz = dir + "/hpt.log.1.gz";
  std::printf("writing %llu MiB of hpt log to %s\n", static_cast<unsigned long long>(mib), log.c_str());
  const std::uint64_t text_bytes = WriteLog(log, mib << 20);
  const std::uint32_t text_crc = FileCrc(log);
  if (std::system(("gzip -6 -c '" + log + "' > '" + gz + "'").c_str()) != 0) return 1;
  const std::uint64_t gz_bytes = std::filesystem::file_size(gz);
  std::printf("text: %llu bytes; gzip -6: %llu bytes (%.2f : 1)\n", static_cast<unsigned long long>(text_bytes),
              static_cast<unsigned long long>(gz_bytes), static_cast<double>(text_bytes) / static_cast<double>(gz_bytes));
  const int fd = ::open(gz.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;

  struct Row {
    const char* what;
    Inflated (*inflate)(int, bool);
    std::vector<double> times;
  };
  std::vector<Row> rows = {{"zlib inflate", InflateWithZlib, {}}};
#if VARNEX_BENCH_ISAL
  rows.push_back({"ISA-L isal_inflate", InflateWithIsal, {}});
#endif
  const std::string through = std::string("GzipBytes (") + GzipBytes::Inflater() + ")";
  rows.push_back({through.c_str(), InflateWithGzipBytes, {}});

  bool same = true;
  double t = 0;
  Timed("cat '" + gz + "' > /dev/null", t);
  for (Row& row : rows) {
    const Inflated got = row.inflate(fd, true);
    const bool right = got.ok && got.bytes == text_bytes && got.crc == text_crc;
    if (!right) std::printf("%s: %llu bytes, CRC %08x: NOT THE TEXT WRITTEN\n", row.what,
                            static_cast<unsigned long long>(got.bytes), got.crc);
    same = same && right;
  }
  std::vector<double> gunzip;
  for (int r = 0; r < rounds; ++r) {
    Timed("gzip -dc '" + gz + "' > /dev/null", t);
    gunzip.push_back(t);
    for (Row& row : rows) {
      const auto start = Clock::now();
      const Inflated got = row.inflate(fd, false);
      row.times.push_back(Seconds(Clock::now() - start));
      same = same && got.ok && got.bytes == text_bytes;
    }
  }
  ::close(fd);
  const double g = Median(gunzip), mb = static_cast<double>(text_bytes) / 1e6;
  std::printf("medians of %d rounds (MB/s of text)\n", rounds);
  std::printf("%-28s %8.4f s %7.0f MB/s %6.2f x gzip -dc\n", "gzip -dc > /dev/null", g, mb / g, 1.0);
  for (const Row& row : rows) {
    const double m = Median(row.times);
    std::printf("%-28s %8.4f s %7.0f MB/s %6.2f x gzip -dc\n", row.what, m, mb / m, m / g);
  }
  std::printf("text inflated:                %s\n", same ? "as written, every way" : "DIFFERENT FROM WHAT WAS WRITTEN");
  if (!keep && dir_arg.empty()) std::filesystem::remove_all(dir);
  return same ? 0 : 1;
}
