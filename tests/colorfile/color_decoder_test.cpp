#include "colorfile/color_decoder.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "common/scratch_dir.h"
#include "files/io_error.h"

namespace varnex {
namespace {

// The reader's stream as a text: "[XY]" where the attribute of the next cell differs from the
// cell before (the first cell always), the characters, "|" a line end, "~" a wrap, "#" a
// cleared screen, "%" a wait, "$" the end.
class Trace final : public ScreenSink {
 public:
  void Put(Cell cell) override {
    if (!last_ || *last_ != cell.attr) {
      char code[8];
      std::snprintf(code, sizeof code, "[%02X]", cell.attr);
      text += code;
      last_ = cell.attr;
    }
    text += cell.ch;
  }
  void NewRow(RowBreak why) override { text += why == RowBreak::kWrap ? '~' : '|'; }
  void NewPage() override { text += '#'; }
  void Pause() override { text += '%'; }
  void End() override { text += '$'; }
  std::string text;

 private:
  std::optional<TextAttr> last_;
};

std::string Decode(std::string_view bytes, std::size_t piece) {
  Trace trace;
  ColorDecoder decoder(trace);
  for (std::size_t at = 0; at < bytes.size(); at += piece) decoder.Feed(bytes.substr(at, piece));
  decoder.Finish();
  return trace.text;
}

TEST(ColorDecoder, CodesCommandsAndText) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  const std::vector<Case> cases = {
      // Before any code: grey on black.
      {"ab", "[07]ab$"},
      {"@1F@Hi@1e@!", "[1F]Hi[1E]!$"},
      // Either letter case of the hexadecimal digits; a code stays in force across lines.
      {"@aB@x\r\ny", "[AB]x|y$"},
      {"@CLS@@PAUSE@x", "#%[07]x$"},
      {"@cls@@Pause@x", "#%[07]x$"},
      // Any other "@" text shows as it stands, and may hold the start of a real code.
      {"@USER@", "[07]@USER@$"},
      {"@1G@", "[07]@1G@$"},
      {"@@1F@x", "[07]@[1F]x$"},
      {"a@", "[07]a@$"},
      {"@1F", "[07]@1F$"},
      {"@CL\r\n", "[07]@CL|$"},
      {"@PAUSE", "[07]@PAUSE$"},
      {"@1F@@", "[1F]@$"},
      // Line ends: CR LF, LF alone, CR alone; CR CR LF is two.
      {"a\r\nb\nc\rd\r\r\ne", "[07]a|b|c|d||e$"},
      // Code 26 ends the file; what follows never shows.
      {"a\x1a@CLS@b", "[07]a$"},
      {"@1F\x1a", "[07]@1F$"},
      // Every other code is a cell.
      {std::string("\x10\x07\t\x00", 4), std::string("[07]\x10\x07\t\x00$", 9)},
  };
  for (const Case& c : cases) {
    // Fed whole, byte by byte and in pieces of three: the same stream.
    for (std::size_t piece : {std::size_t{1000}, std::size_t{1}, std::size_t{3}}) {
      EXPECT_EQ(Decode(c.bytes, piece), c.expected) << c.bytes << " in pieces of " << piece;
    }
  }
}

TEST(ColorDecoder, RowsWrapAfterEightyColumns) {
  // 80 cells fill a row; the line end after them is one new row, not two.
  EXPECT_EQ(Decode(std::string(80, 'x') + "\r\ny", 7), "[07]" + std::string(80, 'x') + "|y$");
  // The 81st cell begins a new row.
  EXPECT_EQ(Decode(std::string(81, 'x'), 7), "[07]" + std::string(80, 'x') + "~x$");
  // Codes take no column.
  EXPECT_EQ(Decode("@1F@" + std::string(80, 'x') + "@2E@", 5), "[1F]" + std::string(80, 'x') + "$");
  // A cleared screen starts its rows from the first column.
  EXPECT_EQ(Decode(std::string(79, 'x') + "@CLS@" + std::string(2, 'y'), 5), "[07]" + std::string(79, 'x') + "#yy$");
}

TEST(ColorDecoder, ReadsAStreamAndReportsReadFailures) {
  testing::ScratchDir dir;
  const std::string file = dir.Write("screen.bbs", "@1F@one\r\n@PAUSE@two");
  Trace trace;
  const int fd = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ReadColorStream(fd, file, trace);
  ::close(fd);
  EXPECT_EQ(trace.text, "[1F]one|%two$");

  // A directory cannot be read: the failure carries errno and the name.
  const int dir_fd = ::open(dir.path().c_str(), O_RDONLY);
  ASSERT_GE(dir_fd, 0);
  Trace nothing;
  try {
    ReadColorStream(dir_fd, "the board", nothing);
    ADD_FAILURE() << "no failure";
  } catch (const IoError& failure) {
    EXPECT_EQ(failure.code(), EISDIR);
    EXPECT_EQ(failure.file(), "the board");
  }
  ::close(dir_fd);
}

void CountSignal(int) {}

// The state letter of a thread of this process ('S' while it sleeps in a read).
char ThreadState(pid_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? '\0' : text[close + 2];
}

// A signal that interrupts the read (its handler installed without SA_RESTART, as Ctrl-C's
// in the viewer is) is no read failure: the read goes on and the stream is read whole.
TEST(ColorDecoder, SignalDuringAReadIsNoFailure) {
  struct sigaction action {}, previous {};
  action.sa_handler = CountSignal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pthread_t reader = ::pthread_self();
  const pid_t reader_tid = static_cast<pid_t>(::syscall(SYS_gettid));
  int interrupted = 0;
  std::thread interrupter([&] {
    // Each signal comes while the reader sleeps in its read of the empty pipe.
    for (int i = 0; i < 5; ++i) {
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (ThreadState(reader_tid) != 'S' && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (::pthread_kill(reader, SIGUSR1) == 0) ++interrupted;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string_view bytes = "@1F@late\r\n";
    EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fds[1]);
  });
  Trace trace;
  try {
    ReadColorStream(fds[0], "standard input", trace);
  } catch (const IoError& failure) {
    ADD_FAILURE() << "a read failure: " << failure.what();
  }
  interrupter.join();
  ::close(fds[0]);
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_EQ(interrupted, 5);
  EXPECT_EQ(trace.text, "[1F]late|$");
}

}  // namespace
}  // namespace varnex
