#include "terminal/plain_backend.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "files/io_error.h"
#include "signals/signals.h"
#include "terminal/stream_key_input.h"

namespace varnex {
namespace {

// A pipe whose ends close with the test.
struct Pipe {
  int read_end = -1, write_end = -1;
  Pipe() {
    int fds[2];
    if (::pipe(fds) == 0) {
      read_end = fds[0];
      write_end = fds[1];
    }
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  void CloseRead() {
    if (read_end >= 0) ::close(read_end);
    read_end = -1;
  }
  void CloseWrite() {
    if (write_end >= 0) ::close(write_end);
    write_end = -1;
  }
  void Put(std::string_view bytes) const { ASSERT_EQ(::write(write_end, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  // Everything in the pipe now, without waiting for more.
  std::string Drain() const {
    const int flags = ::fcntl(read_end, F_GETFL);
    ::fcntl(read_end, F_SETFL, flags | O_NONBLOCK);
    std::string all;
    char block[4096];
    for (ssize_t n; (n = ::read(read_end, block, sizeof block)) > 0;) all.append(block, static_cast<std::size_t>(n));
    ::fcntl(read_end, F_SETFL, flags);
    return all;
  }
};

TEST(PlainTextConverter, ConsoleTextAsUtf8Lines) {
  const struct {
    std::string cp437;
    std::string utf8;
  } cases[] = {
      {"Messages tossed\r\n", "Messages tossed\n"},
      {"\xC9\xCD\xCD\xBB\r\n\xBA\xB0\xDB\xBA\r\n", "╔══╗\n║░█║\n"},
      {"a\nb", "a\nb"},                 // a lone LF is a line end too
      {"abc\rdef\r\n", "abcdef\n"},       // a lone CR is dropped
      {"12\b3\a\r\n", "123\n"},           // backspace and bell are dropped
      {"\x10 \x11 \x7F \x01", "► ◄ ⌂ ☺"},  // other codes show their glyphs
      {std::string("x\0y", 3), "x y"},
      {"\r\n\r\n", "\n\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    PlainTextConverter converter;
    std::string out;
    converter.Convert(c.cp437, out);
    EXPECT_EQ(out, c.utf8) << c.cp437;
  }
}

// The console writes a line and its line end in separate pieces.
// For a locale whose character set is not UTF-8: box lines as "+", "-" and "|", blocks and
// shades as "#", the pointers as their ASCII look-alikes, anything else beyond ASCII as "?",
// and never a byte beyond ASCII.
TEST(PlainTextConverter, ConsoleTextAsAsciiLines) {
  const struct {
    std::string cp437;
    std::string ascii;
  } cases[] = {
      {"Messages tossed\r\n", "Messages tossed\n"},
      {"\xDA\xC4\xBF\r\n\xB3 \xB3\r\n\xC0\xC4\xD9\r\n", "+-+\n| |\n+-+\n"},  // single lines
      {"\xC9\xCD\xCB\xBB\r\n\xBA\xB0\xB1\xBA\r\n\xCC\xCD\xCE\xB9\r\n\xC8\xCD\xCA\xBC\r\n",
       "+-++\n|##|\n+-++\n+-++\n"},  // double lines and shades
      {"\xB2\xDB\xDC\xDD\xDE\xDF", "######"},
      {"48 \x10 SHAREWARE \x11 \x1E \x1F", "48 > SHAREWARE < ^ v"},
      {"caf\x82 \xE1 \x01 \x7F", "caf? ? ? ?"},
      {"abc\rdef\r\n", "abcdef\n"},
      {"12\b3\a\r\n", "123\n"},
      {std::string("x\0y", 3), "x y"},
  };
  for (const auto& c : cases) {
    PlainTextConverter converter(PlainCharset::kAscii);
    std::string out;
    converter.Convert(c.cp437, out);
    EXPECT_EQ(out, c.ascii) << c.cp437;
  }
  for (int code = 0; code < 256; ++code) {
    const char ascii = Cp437AsAscii(static_cast<unsigned char>(code));
    EXPECT_TRUE(ascii >= 32 && ascii < 127) << code;
    // Every box-drawing code (179-218) is a line or a corner.
    if (code >= 179 && code <= 218) {
      EXPECT_NE(std::string("+-|").find(ascii), std::string::npos) << code;
    }
  }
}

// The locale is chosen by LC_ALL, else LC_CTYPE, else LANG; a locale not installed counts by its
// name.
TEST(PlainCharset, FromTheLocaleOfTheEnvironment) {
  const char* kVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::vector<std::optional<std::string>> saved;
  for (const char* v : kVariables) saved.push_back(std::getenv(v) ? std::optional<std::string>(std::getenv(v)) : std::nullopt);
  const struct {
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    PlainCharset charset;
  } cases[] = {
      {nullptr, nullptr, nullptr, PlainCharset::kAscii},  // the "C" locale, as cron gives
      {nullptr, nullptr, "C", PlainCharset::kAscii},
      {nullptr, nullptr, "POSIX", PlainCharset::kAscii},
      {nullptr, nullptr, "C.UTF-8", PlainCharset::kUtf8},
      {nullptr, nullptr, "", PlainCharset::kAscii},
      {nullptr, "C.UTF-8", "C", PlainCharset::kUtf8},
      {"C", nullptr, "C.UTF-8", PlainCharset::kAscii},
      {"C.utf8", "C", "C", PlainCharset::kUtf8},
      {nullptr, nullptr, "xx_YY.UTF-8", PlainCharset::kUtf8},  // not installed: by its name
      {nullptr, nullptr, "xx_YY.ISO-8859-1", PlainCharset::kAscii},
  };
  for (const auto& c : cases) {
    const char* values[] = {c.lc_all, c.lc_ctype, c.lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) ::setenv(kVariables[i], values[i], 1);
      else ::unsetenv(kVariables[i]);
    }
    EXPECT_EQ(LocaleCharset(), c.charset) << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-")
                                          << " " << (c.lang ? c.lang : "-");
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) ::setenv(kVariables[i], saved[i]->c_str(), 1);
    else ::unsetenv(kVariables[i]);
  }
}

TEST(PlainTextConverter, LineEndSplitOverPieces) {
  PlainTextConverter converter;
  std::string out;
  converter.Convert("one\r", out);
  converter.Convert("\ntwo\r", out);
  converter.Convert("three", out);
  EXPECT_EQ(out, "one\ntwothree");
}

// However the console cuts its text into pieces, the lines come out the same as from the
// whole text at once: CR LF and LF are one line end, a lone CR is nothing.
TEST(PlainTextConverter, PiecesConvertOnTheirOwn) {
  std::mt19937 random(437);
  const std::string codes = "\r\n\ra\xC4\b";
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 12, ' ');
    for (char& c : text) c = codes[random() % codes.size()];
    std::string whole;
    PlainTextConverter().Convert(text, whole);
    std::string expected;
    for (const char c : text) {
      if (c == '\n') expected += '\n';
      if (c == 'a') expected += 'a';
      if (c == '\xC4') expected += "─";
    }
    ASSERT_EQ(whole, expected) << text;
    PlainTextConverter converter;
    std::string pieces;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t n = 1 + random() % 3;
      converter.Convert(text.substr(at, n), pieces);
      at += n;
    }
    ASSERT_EQ(pieces, whole) << text;
  }
}

TEST(PlainBackend, TextGoesOutAtPresentAndRelease) {
  Pipe out, in;
  PlainBackend backend(out.write_end, std::make_unique<StreamKeyInput>(in.read_end));
  EXPECT_EQ(backend.Rows(), 25);
  EXPECT_FALSE(backend.Monochrome());

  backend.Text("Duplicates:  12\r\n\xDA\xC4\xBF");
  const Screen screen(25);
  backend.Present(screen, 1, 1, CursorShape::Normal);
  EXPECT_EQ(out.Drain(), "Duplicates:  12\n┌─┐");
  backend.Present(screen, 1, 1, CursorShape::Hidden);
  EXPECT_EQ(out.Drain(), "");  // no escape sequence, nothing when nothing was written

  backend.Text("\r\nEnd\r\n");
  backend.Release();
  EXPECT_EQ(out.Drain(), "\nEnd\n");
  backend.Release();
  EXPECT_EQ(out.Drain(), "");
}

// Without a terminal nothing is shown, so an animation's steps wait for nothing: a sleep of
// half a minute returns at once (the bound only catches one that sleeps).
TEST(PlainBackend, NoSleepWithoutATerminal) {
  Pipe out, in;
  PlainBackend backend(out.write_end, std::make_unique<StreamKeyInput>(in.read_end));
  const auto start = std::chrono::steady_clock::now();
  backend.Sleep(30000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// Gathered text is written before every read of input, so a prompt is seen first.
TEST(PlainBackend, TextGoesOutBeforeInputIsRead) {
  Pipe out, in;
  PlainBackend backend(out.write_end, std::make_unique<StreamKeyInput>(in.read_end));
  in.Put("answer\n");
  backend.Text("Question? ");
  EXPECT_EQ(backend.ReadPlainLine(), "answer");
  EXPECT_EQ(out.Drain(), "Question? ");
}

// Output that cannot be written (a full disk) ends the run with the failure code.
TEST(PlainBackend, WriteFailureIsAnIoError) {
  const int full = ::open("/dev/full", O_WRONLY);
  if (full < 0) GTEST_SKIP() << "no /dev/full";
  Pipe in;
  {
    PlainBackend backend(full, std::make_unique<StreamKeyInput>(in.read_end));
    backend.Text("lost\r\n");
    try {
      backend.Present(Screen(25), 1, 1, CursorShape::Normal);
      ADD_FAILURE() << "no IoError";
    } catch (const IoError& e) {
      EXPECT_EQ(e.code(), ENOSPC);
    }
  }
  ::close(full);
}

TEST(StreamKeyInput, KeysFromAPipeUpToTheEnd) {
  Pipe in;
  StreamKeyInput keys(in.read_end);
  EXPECT_FALSE(keys.KeyWaiting());  // nothing is read just to look
  in.Put("x\x1b");
  in.CloseWrite();
  EXPECT_FALSE(keys.KeyWaiting());
  ASSERT_EQ(keys.ReadKey().value_or(Key{99}).code, 'x');
  EXPECT_TRUE(keys.KeyWaiting());  // the rest of what was read is queued
  EXPECT_EQ(keys.ReadKey().value_or(Key{99}).code, 27);
  EXPECT_FALSE(keys.KeyWaiting());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(keys.ReadKey().has_value());
  EXPECT_FALSE(keys.ReadKey().has_value());
  EXPECT_FALSE(keys.ReadPlainLine().has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "hangs after the end";
}

// A Ctrl-Break that comes while the program waits for piped input ends the wait: also one
// that came just before the wait began (the signal already handled, the pipe still empty and
// open), which a blocking read would never notice. Run in a child of its own, whose signal
// handlers and alarm leave the test program alone; the alarm ends a child that hangs.
TEST(StreamKeyInput, CtrlBreakEndsAWaitForPipedInput) {
  for (const bool before_the_wait : {true, false}) {
    SCOPED_TRACE(before_the_wait ? "break before the wait" : "break during the wait");
    Pipe in;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(10);
      InstallSignalHandlers();
      StreamKeyInput keys(in.read_end);
      if (before_the_wait) {
        ::kill(::getpid(), SIGINT);
      } else {
        std::thread([] {
          ::usleep(100 * 1000);
          ::kill(::getpid(), SIGINT);
        }).detach();
      }
      const std::optional<Key> key = keys.ReadKey();
      ::_exit(key && key->code == 3 && TakeBreakFlag() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

TEST(StreamKeyInput, LinesFromAPipe) {
  const struct {
    std::string input;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},      // CR LF is one line end
      {"a\rb\r", {"a", "b"}},
      {"a\n\nb", {"a", "", "b"}},      // an empty line; a last line without a line end
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\r\n", {"a", ""}},
      {"\n", {""}},
      {"", {}},
      {"SR.LOG\nM\xC3\xBCller BBS\n", {"SR.LOG", "M\x81ller BBS"}},  // typed UTF-8 in code page 437
  };
  for (const auto& c : cases) {
    Pipe in;
    StreamKeyInput keys(in.read_end);
    in.Put(c.input);
    in.CloseWrite();
    std::vector<std::string> lines;
    while (auto line = keys.ReadPlainLine()) lines.push_back(*line);
    EXPECT_EQ(lines, c.lines) << c.input;
  }
}

// The LF of a CR LF pair may come in a later read than its CR: it still belongs to the line
// that ended, and is no key of its own.
TEST(StreamKeyInput, CrLfSplitOverReads) {
  Pipe in;
  StreamKeyInput keys(in.read_end);
  in.Put("first\r");
  EXPECT_EQ(keys.ReadPlainLine(), "first");
  in.Put("\nsecond\r");
  EXPECT_EQ(keys.ReadPlainLine(), "second");
  in.Put("\nk");
  in.CloseWrite();
  EXPECT_EQ(keys.ReadKey().value_or(Key{99}).code, 'k');
  EXPECT_FALSE(keys.ReadPlainLine().has_value());
}

TEST(StreamKeyInput, KeysAndLinesMixed) {
  Pipe in;
  StreamKeyInput keys(in.read_end);
  in.Put("yes\r\nQ");
  in.CloseWrite();
  EXPECT_EQ(keys.ReadPlainLine(), "yes");
  EXPECT_TRUE(keys.KeyWaiting());
  EXPECT_EQ(keys.ReadKey().value_or(Key{99}).code, 'Q');
  EXPECT_FALSE(keys.ReadKey().has_value());
}

}  // namespace
}  // namespace varnex
