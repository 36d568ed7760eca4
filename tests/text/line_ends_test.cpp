// The rules of line ends and their searches: the next line end and its length, the first line
// end's byte, and the 64-byte masks, each held to the rule written out byte by byte.

#include "text/line_ends.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace varnex {
namespace {

constexpr LineEnds kBoth[] = {LineEnds::kCr, LineEnds::kAny};
const char* NameOf(LineEnds ends) { return ends == LineEnds::kCr ? "CR" : "LF, CR LF, CR"; }

// The rule byte by byte: the first CR (or by kAny LF) and whether an LF follows the CR.
LineEnd PlainNext(std::string_view bytes, LineEnds ends) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r') return {i, i + 1 < bytes.size() && bytes[i + 1] == '\n' ? std::size_t{2} : std::size_t{1}};
    if (bytes[i] == '\n' && ends.lf_alone_ends) return {i, 1};
  }
  return {bytes.size(), 0};
}

TEST(LineEnds, TheTwoRules) {
  EXPECT_FALSE(LineEnds::kCr.lf_alone_ends);
  EXPECT_TRUE(LineEnds::kAny.lf_alone_ends);
  EXPECT_TRUE(LineEnds::kCr == LineEnds::kCr);
  EXPECT_FALSE(LineEnds::kCr == LineEnds::kAny);
}

TEST(LineEnds, NextLineEndAndItsLength) {
  const struct {
    std::string_view bytes;
    LineEnd cr, any;  // by kCr, by kAny
  } cases[] = {
      {"", {0, 0}, {0, 0}},
      {"abc", {3, 0}, {3, 0}},
      {"\r", {0, 1}, {0, 1}},
      {"\n", {1, 0}, {0, 1}},
      {"\r\n", {0, 2}, {0, 2}},
      {"\n\r", {1, 1}, {0, 1}},
      {"ab\rcd", {2, 1}, {2, 1}},
      {"ab\r\ncd", {2, 2}, {2, 2}},
      {"ab\ncd\r\n", {5, 2}, {2, 1}},
      {"\r\r\n", {0, 1}, {0, 1}},
      {"ab\r", {2, 1}, {2, 1}},  // a CR last: its LF, if any, is in the bytes after these
      {std::string_view("a\0\r", 3), {2, 1}, {2, 1}},
      {"0123456789abcdef0123456789\r\n", {26, 2}, {26, 2}},
      {"0123456789abcdef0123456789\n", {27, 0}, {26, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LineEnds::kCr.Next(c.bytes), c.cr) << c.bytes;
    EXPECT_EQ(LineEnds::kAny.Next(c.bytes), c.any) << c.bytes;
    for (const LineEnds ends : kBoth) {
      const LineEnd end = ends.Next(c.bytes);
      EXPECT_EQ(end.next(), end.at + end.length);
      EXPECT_EQ(end.found(), end.length != 0);
      const char* found = ends.Find(c.bytes.data(), c.bytes.size());
      EXPECT_EQ(found, end.found() ? c.bytes.data() + end.at : nullptr) << c.bytes << ", " << NameOf(ends);
      // The same in padding of line ends, which count for nothing.
      const std::string padded = std::string(c.bytes) + std::string(16, '\r');
      const std::string_view bytes(padded.data(), c.bytes.size());
      EXPECT_EQ(ends.NextInPadded(bytes), end) << c.bytes << ", " << NameOf(ends);
      EXPECT_EQ(ends.FindInPadded(bytes.data(), bytes.size()), end.found() ? bytes.data() + end.at : nullptr);
    }
  }
}

// Line ends at every place of texts of every length up to past the 16-byte steps, among
// random characters that are mostly no line ends.
TEST(LineEnds, NextAsTheRuleByteByByte) {
  std::mt19937 random(2026);
  const char alphabet[] = {'\r', '\n', 'a', ' ', '\x1A', '\0', '\x8D', '\x8A'};
  for (int round = 0; round < 20000; ++round) {
    std::string bytes(random() % 70, 'x');
    for (char& c : bytes) {
      const unsigned pick = random() % 100;
      c = pick < 4 ? alphabet[random() % 2] : alphabet[2 + random() % 6];
    }
    // Padded by line ends, which the padded searches may load and must not count.
    const std::string padded = bytes + (round % 2 ? "\r\n\r\n\n\n\r\r\n\r\r\n\n\r\n\r" : "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
    const std::string_view in_padding(padded.data(), bytes.size());
    for (const LineEnds ends : kBoth) {
      ASSERT_EQ(ends.Next(bytes), PlainNext(bytes, ends)) << "round " << round << ", " << NameOf(ends);
      ASSERT_EQ(ends.NextInPadded(in_padding), PlainNext(bytes, ends)) << "round " << round << ", " << NameOf(ends);
    }
  }
}

// Nothing past the bytes is read by Find and Next: they end right before a page that may not
// be read.
TEST(LineEnds, ReadsNothingPastTheBytes) {
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  void* mapped = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  char* const base = static_cast<char*>(mapped);
  ASSERT_EQ(::mprotect(base + page, page, PROT_NONE), 0);
  for (std::size_t size = 0; size <= 40; ++size) {
    char* const bytes = base + page - size;
    std::memset(bytes, 'x', size);
    for (const LineEnds ends : kBoth) {
      EXPECT_EQ(ends.Next(std::string_view(bytes, size)), (LineEnd{size, 0})) << size;
      if (size == 0) continue;
      bytes[size - 1] = '\r';
      EXPECT_EQ(ends.Next(std::string_view(bytes, size)), (LineEnd{size - 1, 1})) << size;
      bytes[size - 1] = '\n';
      const LineEnd after_lf = ends.lf_alone_ends ? LineEnd{size - 1, 1} : LineEnd{size, 0};
      EXPECT_EQ(ends.Next(std::string_view(bytes, size)), after_lf) << size;
      bytes[size - 1] = 'x';
    }
  }
  ::munmap(mapped, 2 * page);
}

// The masks: bit i for a byte that ends a line by the rule, the LF of a CR LF of the same 64
// left out (whose CR stands before it in them).
TEST(LineEnds, MasksOf64Bytes) {
  std::mt19937 random(1993);
  for (int round = 0; round < 5000; ++round) {
    char bytes[64];
    for (char& c : bytes) {
      const unsigned pick = random() % 100;
      c = pick < 20 ? '\r' : pick < 40 ? '\n' : pick < 45 ? '\x8D' : 'a';
    }
    for (const LineEnds ends : kBoth) {
      std::uint64_t expected = 0;
      for (int i = 0; i < 64; ++i) {
        const bool cr = bytes[i] == '\r';
        const bool lone_lf = bytes[i] == '\n' && ends.lf_alone_ends && (i == 0 || bytes[i - 1] != '\r');
        if (cr || lone_lf) expected |= std::uint64_t{1} << i;
      }
      ASSERT_EQ(ends.EndsIn64(bytes), expected) << "round " << round << ", " << NameOf(ends);
    }
  }
}

// LF line ends: only an LF ends a line, and a CR right before it belongs to it (the line end
// begins there); a CR alone is a character. The masks hold the LFs alone. The rules a file
// decides search as kAny's until it has.
TEST(LineEnds, LfLineEnds) {
  EXPECT_TRUE(LineEnds::kLf.decided());
  EXPECT_FALSE(LineEnds::kLf == LineEnds::kAny);
  EXPECT_FALSE(LineEnds::kAsFirstEnd.decided());
  EXPECT_FALSE(LineEnds::kCrUnlessNone.decided());
  const struct {
    std::string_view bytes;
    LineEnd lf;
  } cases[] = {
      {"", {0, 0}},          {"abc", {3, 0}},         {"\r", {1, 0}},           {"\n", {0, 1}},
      {"\r\n", {0, 2}},      {"a\rb\n", {3, 1}},      {"a\r\r\nb", {2, 2}},     {"ab\r", {3, 0}},
      {"\n\r\n", {0, 1}},    {"0123456789abcdef0123456789\r\n", {26, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(LineEnds::kLf.Next(c.bytes), c.lf) << c.bytes;
  std::mt19937 random(2026);
  for (int round = 0; round < 2000; ++round) {
    char bytes[64];
    for (char& c : bytes) c = random() % 3 == 0 ? '\r' : random() % 3 == 0 ? '\n' : 'a';
    std::uint64_t lfs = 0;
    for (int i = 0; i < 64; ++i)
      if (bytes[i] == '\n') lfs |= std::uint64_t{1} << i;
    ASSERT_EQ(LineEnds::kLf.EndsIn64(bytes), lfs) << "round " << round;
    const char* lf = static_cast<const char*>(std::memchr(bytes, '\n', 64));
    ASSERT_EQ(LineEnds::kLf.Find(bytes, 64), lf) << "round " << round;
  }
}

}  // namespace
}  // namespace varnex
