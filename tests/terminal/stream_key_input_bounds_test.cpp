// Lines and keys from a pipe are bounded: a line keeps at most what line input can use and the
// rest of it is dropped, and input that never ends a line is read in constant memory.

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "screen/console_backend.h"
#include "terminal/stream_key_input.h"

namespace varnex {
namespace {

// The largest resident size of this process so far, in KiB.
long PeakKib() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Writes the pieces into a stream from a thread of its own, so that the reader may take them in
// any portions, and closes it after the last. A stream socket stands for the pipe: a reader that
// stops early ends the writing without a signal.
class Feeder {
 public:
  explicit Feeder(std::vector<std::string> pieces, std::size_t repeat_first = 1) {
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
    read_end_ = fds[0];
    thread_ = std::thread([pieces = std::move(pieces), repeat_first, out = fds[1]] {
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t n = 0; n < (i == 0 ? repeat_first : 1); ++n) {
          std::string_view left = pieces[i];
          while (!left.empty()) {
            const ssize_t put = ::send(out, left.data(), left.size(), MSG_NOSIGNAL);
            if (put <= 0) {
              ::close(out);
              return;
            }
            left.remove_prefix(static_cast<std::size_t>(put));
          }
        }
      }
      ::close(out);
    });
  }
  ~Feeder() {
    if (read_end_ >= 0) ::close(read_end_);
    if (thread_.joinable()) thread_.join();
  }
  Feeder(const Feeder&) = delete;
  Feeder& operator=(const Feeder&) = delete;
  int read_end() const { return read_end_; }

 private:
  int read_end_ = -1;
  std::thread thread_;
};

std::vector<std::string> AllLines(StreamKeyInput& keys) {
  std::vector<std::string> lines;
  while (auto line = keys.ReadPlainLine()) lines.push_back(*line);
  return lines;
}

TEST(StreamKeyInputBounds, LongLinesKeepTheirFirstCharacters) {
  ASSERT_EQ(kMaxLineInput, 126u);
  const std::string smiley = "\xF0\x9F\x98\x80";  // well-formed, but not in code page 437: dropped
  std::string emoji_line;
  for (int i = 0; i < 1023; ++i) emoji_line += smiley;
  const struct {
    const char* what;
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {"126 characters stay", std::string(126, 'a') + "\n", {std::string(126, 'a')}},
      {"127 are cut to 126", std::string(127, 'a') + "\nnext\n", {std::string(126, 'a'), "next"}},
      {"a long line: the rest is dropped up to its end",
       std::string(126, 'a') + std::string(10000, 'b') + "\r\nnext\r\n", {std::string(126, 'a'), "next"}},
      {"a long last line without a line end", std::string(50000, 'c'), {std::string(126, 'c')}},
      // Characters count after UTF-8 is turned into code page 437: 200 two-byte characters.
      {"typed UTF-8 counts by characters", [] {
         std::string s;
         for (int i = 0; i < 200; ++i) s += "\xC3\xBC";
         return s + "\n";
       }(), {std::string(126, '\x81')}},
      // 4,092 bytes that give no character, then a character split over two reads of 4 KiB.
      {"a sequence split between two reads", emoji_line + "abc\xC3\xBC" "z\n", {"abc\x81z"}},
      {"an unfinished sequence at the end of the line is kept as bytes", "ab\xC3\nx\n", {"ab\xC3", "x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Feeder feeder({c.input});
    StreamKeyInput keys(feeder.read_end());
    EXPECT_EQ(AllLines(keys), c.lines);
  }
}

// A line of 512 MiB without a line end (as from /dev/zero) is read to its end in constant
// memory; the next line is read as it came.
TEST(StreamKeyInputBounds, EndlessLineInConstantMemory) {
  constexpr std::size_t kPiece = 1 << 20;
  constexpr std::size_t kPieces = 512;
  const long before = PeakKib();
  Feeder feeder({std::string(kPiece, '\0'), "\nnext\n"}, kPieces);
  StreamKeyInput keys(feeder.read_end());
  EXPECT_EQ(keys.ReadPlainLine(), std::string(126, '\0'));
  EXPECT_EQ(keys.ReadPlainLine(), "next");
  EXPECT_FALSE(keys.ReadPlainLine().has_value());
  EXPECT_LT(PeakKib() - before, 64 * 1024) << "KiB more at the peak";
}

// Keys from a pipe: the look for a waiting key sees only what one read brought, so emptying
// the keyboard from an endless input ends.
TEST(StreamKeyInputBounds, EmptyingTheKeysOfAnEndlessInputEnds) {
  Feeder feeder({std::string(1 << 20, 'k')}, 1024);
  StreamKeyInput keys(feeder.read_end());
  ASSERT_EQ(keys.ReadKey().value_or(Key{0}).code, 'k');
  std::size_t dropped = 0;
  while (keys.KeyWaiting()) {
    keys.ReadKey();
    ++dropped;
  }
  EXPECT_LT(dropped, 1u << 20);
}

}  // namespace
}  // namespace varnex
