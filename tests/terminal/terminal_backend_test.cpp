#include "terminal/terminal_backend.h"

#include <sys/ioctl.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "common/ansi_terminal.h"
#include "common/pty_session.h"
#include "screen/console.h"
#include "terminal/process_backend.h"
#include "terminal/stream_key_input.h"

namespace varnex {
namespace {

using testing::AnsiTerminal;
using testing::MarkStep;
using testing::PtySession;
using testing::SameModes;

bool Contains(const std::string& haystack, std::string_view needle) {
  return haystack.find(needle) != std::string::npos;
}

// The process's back end as on a terminal that TERM names xterm, whatever the environment
// the tests run in holds.
std::unique_ptr<ConsoleBackend> XtermProcessBackend() {
  ::setenv("TERM", "xterm", 1);
  return MakeProcessBackend();
}

// The screen of the tests: a few known cells on blanks.
Screen SmallScreen() {
  Screen screen(25);
  screen.at(1, 1) = {'\xC9', 0x1A};    // ╔ light green on blue
  screen.at(2, 1) = {'\xCD', 0x1A};    // ═
  screen.at(40, 12) = {'\xB0', 0x07};  // ░ light grey on black
  screen.at(10, 24) = {'\x10', 0x4E};  // ► yellow on red
  return screen;
}

// The process's own back end on a real terminal: the screen is drawn, a second Present of
// the same screen sends nothing, keys arrive decoded from raw input, and the terminal's
// modes, colours and cursor are given back.
TEST(TerminalBackend, ProcessBackendOnAPseudoTerminal) {
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  pty.Start([] {
    termios before{};
    ::tcgetattr(STDIN_FILENO, &before);
    {
      std::unique_ptr<ConsoleBackend> backend = XtermProcessBackend();
      if (backend->Rows() != 25) return 10;
      termios raw{};
      ::tcgetattr(STDIN_FILENO, &raw);
      if (raw.c_lflag & (ECHO | ICANON | IEXTEN)) return 11;
      if (raw.c_iflag & IXON) return 12;
      // Ctrl-C interrupts and Ctrl-Z suspends as on any terminal, without discarding what is
      // under way; Ctrl-Backslash is an ordinary key.
      if ((raw.c_lflag & (ISIG | NOFLSH)) != (ISIG | NOFLSH)) return 13;
      if (raw.c_cc[VINTR] != 3 || raw.c_cc[VSUSP] != before.c_cc[VSUSP]) return 14;
      if (raw.c_cc[VQUIT] != _POSIX_VDISABLE) return 15;

      const Screen screen = SmallScreen();
      backend->Present(screen, 5, 24, CursorShape::Normal);
      MarkStep("<1>");
      backend->Present(screen, 5, 24, CursorShape::Normal);
      MarkStep("<2>");

      // Cursor up, x, DEL, a lone Esc after a pause, Ctrl-S, Ctrl-C (by the terminal's SIGINT).
      const int expected[] = {0, 'x', 8, 27, 19, 3};
      for (int code : expected) {
        std::optional<Key> key = backend->ReadKey();
        if (!key || key->code != code) return 20;
      }
      if (!backend->TakeBreak()) return 21;
      if (backend->TakeBreak()) return 22;  // the flag is cleared by taking it

      backend->Release();
      MarkStep("<3>");
      backend->Release();  // a second time gives nothing more
      MarkStep("<4>");
      termios after{};
      ::tcgetattr(STDIN_FILENO, &after);
      if (!SameModes(before, after)) return 30;
    }
    MarkStep("<5>");
    return 0;
  });

  const std::string first = pty.ReadUntil("<1>");
  EXPECT_TRUE(Contains(first, "\x1b[0;92;44m╔═")) << first;
  EXPECT_TRUE(Contains(first, "░"));
  EXPECT_TRUE(Contains(first, "\x1b[0;93;41m►"));
  EXPECT_TRUE(Contains(first, "\x1b[24;5H\x1b[?25h")) << "cursor at column 5 of row 24, shown";
  EXPECT_FALSE(Contains(first, "\x1b[?1049h")) << "the normal screen buffer is used";
  EXPECT_EQ(pty.ReadUntil("<2>"), "") << "nothing changed, nothing sent";

  pty.Type("\x1b[Ax\x7f");
  ::usleep(100 * 1000);
  pty.Type("\x1b");
  ::usleep(100 * 1000);
  pty.Type("\x13\x03");

  const std::string released = pty.ReadUntil("<3>");
  EXPECT_TRUE(Contains(released, "\x1b[0m")) << released;
  EXPECT_TRUE(Contains(released, "\x1b[?25h"));
  EXPECT_TRUE(Contains(released, "\x1b[25;1H")) << "the line below the cursor's row";
  EXPECT_EQ(pty.ReadUntil("<4>"), "");
  EXPECT_EQ(pty.ReadUntil("<5>"), "") << "the destructor after Release writes nothing";
  EXPECT_EQ(pty.Wait(), 0);
}

// A process that ends without Release (exit() from anywhere, or any signal whose default
// ends it) still gives the terminal back: modes, colours and a visible cursor.
TEST(TerminalBackend, TerminalRestoredWhenTheProcessEndsAbruptly) {
  const struct {
    const char* how;
    int signal;  // 0: exit()
    int end;     // the child's end as PtySession::Wait reports it
  } cases[] = {
      {"exit", 0, 130},
      {"SIGTERM", SIGTERM, 128 + SIGTERM},
      {"SIGHUP", SIGHUP, 128 + SIGHUP},
      {"SIGQUIT", SIGQUIT, 128 + SIGQUIT},
      {"SIGUSR1", SIGUSR1, 128 + SIGUSR1},
      {"SIGUSR2", SIGUSR2, 128 + SIGUSR2},
      {"SIGALRM", SIGALRM, 128 + SIGALRM},
  };
  for (const auto& c : cases) {
    PtySession pty(80, 25);
    ASSERT_TRUE(pty.ok());
    termios before{};
    ::tcgetattr(pty.slave(), &before);
    const int signal_number = c.signal;
    pty.Start([signal_number] {
      const rlimit no_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);  // SIGQUIT leaves no core file behind
      std::unique_ptr<ConsoleBackend> backend = XtermProcessBackend();
      backend->Present(SmallScreen(), 1, 24, CursorShape::Hidden);
      MarkStep("<1>");
      if (signal_number == 0) std::exit(130);
      backend->ReadKey();  // waits here for the signal
      return 1;
    });
    EXPECT_TRUE(Contains(pty.ReadUntil("<1>"), "\x1b[?25l")) << c.how;
    if (c.signal != 0) {
      ::usleep(50 * 1000);
      ::kill(pty.child(), c.signal);
    }
    EXPECT_EQ(pty.Wait(), c.end) << c.how;
    const std::string tail = pty.ReadUntil("<never>", 300);
    EXPECT_TRUE(Contains(tail, "\x1b[0m")) << c.how << ": " << tail;
    EXPECT_TRUE(Contains(tail, "\x1b[?25h")) << c.how;
    termios after{};
    ::tcgetattr(pty.slave(), &after);
    EXPECT_TRUE(SameModes(before, after)) << c.how;
    EXPECT_TRUE(after.c_lflag & ECHO) << c.how;
  }
}

// A signal that comes while an escape sequence is half written: the reset that gives the
// terminal back begins with CAN, which ends the sequence in progress, so that the reset is
// read as it is meant and not as the rest of that sequence.
TEST(TerminalBackend, ResetAfterAnEscapeSequenceCutShort) {
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  pty.Start([] {
    std::unique_ptr<ConsoleBackend> backend = XtermProcessBackend();
    backend->Present(SmallScreen(), 1, 24, CursorShape::Hidden);
    MarkStep("<1>");
    MarkStep("\x1b[3");  // as far as a write got when the signal came
    ::kill(::getpid(), SIGTERM);
    return 1;
  });
  pty.ReadUntil("<1>");
  EXPECT_EQ(pty.Wait(), 128 + SIGTERM);
  const std::string tail = pty.ReadUntil("<never>", 300);
  EXPECT_TRUE(tail.starts_with("\x1b[3\x18\x1b[0m\x1b[?25h")) << tail;
}

// Waiting for a key blocks without using the processor; a look at the keyboard leaves the
// key there.
TEST(TerminalBackend, KeyboardWaitsWithoutSpinning) {
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  pty.Start([] {
    std::unique_ptr<ConsoleBackend> backend = XtermProcessBackend();
    if (backend->KeyWaiting()) return 10;
    MarkStep("<wait>");
    rusage start{};
    ::getrusage(RUSAGE_SELF, &start);
    const auto wall = std::chrono::steady_clock::now();
    std::optional<Key> key = backend->ReadKey();
    rusage end{};
    ::getrusage(RUSAGE_SELF, &end);
    if (!key || key->code != 'k') return 11;
    if (std::chrono::steady_clock::now() - wall < std::chrono::milliseconds(200)) return 12;
    auto micros = [](const timeval& t) { return t.tv_sec * 1000000L + t.tv_usec; };
    const long used = micros(end.ru_utime) + micros(end.ru_stime) - micros(start.ru_utime) -
                      micros(start.ru_stime);
    if (used > 50000) return 13;

    MarkStep("<look>");
    for (int i = 0; i < 200 && !backend->KeyWaiting(); ++i) ::usleep(10000);
    if (!backend->KeyWaiting()) return 14;  // still there after a second look
    key = backend->ReadKey();
    if (!key || key->code != 0x81) return 15;  // ü typed in UTF-8
    if (backend->KeyWaiting()) return 16;
    return 0;
  });
  pty.ReadUntil("<wait>");
  ::usleep(300 * 1000);
  pty.Type("k");
  pty.ReadUntil("<look>");
  pty.Type("\xC3\xBC");
  EXPECT_EQ(pty.Wait(), 0);
}

// SIGINT (sent by another process; Ctrl-C itself arrives as a key) ends a key wait and
// raises Ctrl-Break, so that the console can end the program in order.
TEST(TerminalBackend, SigintIsCtrlBreak) {
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  pty.Start([] {
    std::unique_ptr<ConsoleBackend> backend = XtermProcessBackend();
    MarkStep("<wait>");
    std::optional<Key> key = backend->ReadKey();
    if (!key || key->code != 3) return 10;
    if (!backend->TakeBreak()) return 11;
    return 0;
  });
  pty.ReadUntil("<wait>");
  ::usleep(50 * 1000);
  ::kill(pty.child(), SIGINT);
  EXPECT_EQ(pty.Wait(), 0);
}

// Standard output and standard input need not both be the terminal: the screen goes where
// output goes, keys and lines come from where input comes, raw mode only for a terminal.
TEST(TerminalBackend, TerminalAndPipeCombined) {
  {
    // Screen on the terminal, answers from a pipe.
    PtySession pty(80, 25);
    ASSERT_TRUE(pty.ok());
    int answers[2];
    ASSERT_EQ(::pipe(answers), 0);
    ASSERT_EQ(::write(answers[1], "SR.LOG\r\n", 8), 8);
    ::close(answers[1]);
    pty.Start([&] {
      ::dup2(answers[0], STDIN_FILENO);
      std::unique_ptr<ConsoleBackend> backend = XtermProcessBackend();
      if (backend->Rows() != 25) return 10;
      termios modes{};
      ::tcgetattr(STDOUT_FILENO, &modes);
      if (!(modes.c_lflag & ICANON)) return 11;  // the terminal's keyboard is not taken over
      if (backend->ReadPlainLine() != std::optional<std::string>("SR.LOG")) return 12;
      if (backend->ReadPlainLine() || backend->ReadKey()) return 13;
      backend->Present(SmallScreen(), 1, 1, CursorShape::Normal);
      MarkStep("<1>");
      return 0;
    });
    ::close(answers[0]);
    EXPECT_TRUE(Contains(pty.ReadUntil("<1>"), "\x1b[0;92;44m╔"));
    EXPECT_EQ(pty.Wait(), 0);
  }
  {
    // Plain text into a pipe, keys from the terminal's raw keyboard.
    PtySession pty(80, 25);
    ASSERT_TRUE(pty.ok());
    int text[2];
    ASSERT_EQ(::pipe(text), 0);
    pty.Start([&] {
      ::dup2(text[1], STDOUT_FILENO);
      ::close(text[0]);
      std::unique_ptr<ConsoleBackend> backend = XtermProcessBackend();
      if (backend->Rows() != 25) return 10;
      backend->Text("Press a key\r\n");
      backend->Present(SmallScreen(), 1, 1, CursorShape::Normal);
      if (backend->ReadPlainLine()) return 11;  // a terminal edits its lines from keys
      if (::write(STDIN_FILENO, "<ready>", 7) != 7) return 13;  // the terminal, read and write
      std::optional<Key> key = backend->ReadKey();  // raw: no Enter needed
      if (!key || key->code != 'q') return 12;
      backend->Release();
      return 0;
    });
    ::close(text[1]);
    pty.ReadUntil("<ready>");
    pty.Type("q");
    EXPECT_EQ(pty.Wait(), 0);
    std::string out;
    char block[256];
    for (ssize_t n; (n = ::read(text[0], block, sizeof block)) > 0;) out.append(block, static_cast<std::size_t>(n));
    ::close(text[0]);
    EXPECT_EQ(out, "Press a key\n");
  }
}

// A terminal that cannot place the cursor (TERM dumb, empty or not set) gets plain text: the
// console's lines and never an escape sequence, while keys still come raw from its keyboard.
TEST(TerminalBackend, PlainTextOnATerminalWithoutCursorAddressing) {
  for (const char* term : {"dumb", "", static_cast<const char*>(nullptr)}) {
    const std::string label = term ? "TERM='" + std::string(term) + "'" : "TERM not set";
    PtySession pty(80, 25);
    ASSERT_TRUE(pty.ok());
    termios before{};
    ::tcgetattr(pty.slave(), &before);
    pty.Start([term] {
      if (term) {
        ::setenv("TERM", term, 1);
      } else {
        ::unsetenv("TERM");
      }
      if (ScreenOnStandardOutput()) return 10;
      std::unique_ptr<ConsoleBackend> backend = MakeProcessBackend();
      if (backend->Rows() != 25) return 11;
      backend->Text("Press a key\r\n");
      backend->Present(SmallScreen(), 5, 24, CursorShape::Normal);
      if (backend->ReadPlainLine()) return 12;  // a terminal's lines are edited from keys
      MarkStep("<ready>");
      std::optional<Key> key = backend->ReadKey();  // raw: no Enter needed
      if (!key || key->code != 'q') return 13;
      backend->Release();
      MarkStep("<done>");
      return 0;
    });
    const std::string shown = pty.ReadUntil("<ready>");
    EXPECT_EQ(shown, "Press a key\r\n") << label;  // the terminal makes the line feed CR LF
    pty.Type("q");
    EXPECT_EQ(pty.ReadUntil("<done>"), "") << label;
    EXPECT_EQ(pty.Wait(), 0) << label;
    termios after{};
    ::tcgetattr(pty.slave(), &after);
    EXPECT_TRUE(SameModes(before, after)) << label;
  }
}

// The screen's rows, read once: VARNEX's standard screen has 25 on a terminal of any size, of
// which a lower terminal shows its top rows; a viewer's screen has the terminal's rows. A
// terminal that does not tell its size is taken as 80 by 25.
TEST(TerminalBackend, ScreenRowsOnATerminalOfAnySize) {
  const struct {
    int columns, rows;
    ScreenRows screen_rows;
    int expected, shown;
  } cases[] = {
      {80, 25, ScreenRows::kStandard, 25, 25}, {132, 50, ScreenRows::kStandard, 25, 25},
      {80, 43, ScreenRows::kStandard, 25, 25}, {80, 24, ScreenRows::kStandard, 25, 24},
      {79, 30, ScreenRows::kStandard, 25, 25}, {40, 10, ScreenRows::kStandard, 25, 10},
      {0, 0, ScreenRows::kStandard, 25, 25},   {80, 25, ScreenRows::kTerminal, 25, 25},
      {132, 50, ScreenRows::kTerminal, 50, 50}, {60, 20, ScreenRows::kTerminal, 20, 20},
      {0, 0, ScreenRows::kTerminal, 25, 25},
  };
  for (const auto& c : cases) {
    PtySession pty(c.columns, c.rows);
    ASSERT_TRUE(pty.ok());
    TerminalBackend backend(pty.slave(), std::make_unique<StreamKeyInput>(-1), true, c.screen_rows);
    const std::string label = std::to_string(c.columns) + "x" + std::to_string(c.rows) +
                              (c.screen_rows == ScreenRows::kStandard ? " standard" : " terminal");
    EXPECT_EQ(backend.Rows(), c.expected) << label;
    EXPECT_EQ(backend.ShownRows(), c.shown) << label;
    EXPECT_FALSE(backend.Monochrome()) << label;
  }
}

// The standard screen on terminals smaller and larger than 80 by 25: only its cells that fit
// are drawn, nothing wraps, nothing lands outside the screen's 80 columns and 25 rows, and the
// erase that starts a whole drawing is made in the terminal's own colours, so that no colour
// is left anywhere outside. The console's text is never written: the screen shows it.
TEST(TerminalBackend, StandardScreenOnSmallerAndLargerTerminals) {
  const struct {
    int columns, rows;
    std::vector<std::string> shown, hidden;  // glyphs of SmallScreen
  } cases[] = {
      {60, 25, {"╔", "═", "░", "►"}, {}},
      {30, 20, {"╔", "═"}, {"░", "►"}},
      {80, 11, {"╔", "═"}, {"░", "►"}},
      {132, 50, {"╔", "═", "░", "►"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    PtySession pty(c.columns, c.rows);
    ASSERT_TRUE(pty.ok());
    std::string sent;
    {
      TerminalBackend backend(pty.slave(), std::make_unique<StreamKeyInput>(-1));
      ASSERT_EQ(backend.Rows(), 25);
      backend.Text("Failed to initialize window!\r\n");
      Screen screen = SmallScreen();
      screen.at(80, 25) = {'z', 0x1F};  // the screen's last cell
      backend.Present(screen, 5, 24, CursorShape::Normal);
      backend.Release();
    }
    pty.Mark("<1>");
    sent = pty.ReadUntil("<1>");
    EXPECT_FALSE(Contains(sent, "Failed")) << sent;
    for (const std::string& glyph : c.shown) EXPECT_TRUE(Contains(sent, glyph)) << glyph;
    for (const std::string& glyph : c.hidden) EXPECT_FALSE(Contains(sent, glyph)) << glyph;
    EXPECT_EQ(Contains(sent, "z"), c.columns >= 80 && c.rows >= 25);
    AnsiTerminal terminal(c.columns, c.rows);
    terminal.Feed(sent);
    std::string faults;
    for (const std::string& fault : terminal.faults()) faults += fault + "\n";
    EXPECT_EQ(faults, "");
    EXPECT_LE(terminal.highest_column_written(), std::min(c.columns, 80));
    EXPECT_LE(terminal.highest_row_written(), std::min(c.rows, 25));
    int stray = 0;
    for (int row = 1; row <= c.rows; ++row) {
      for (int column = 1; column <= c.columns; ++column) {
        if (column > 80 || row > 25) stray += terminal.at(column, row) != AnsiTerminal::Cell{};
      }
    }
    EXPECT_EQ(stray, 0) << "cells outside the screen";
  }
}

// After Release (a child program ran) the terminal's contents are unknown: the next Present
// draws the whole screen again. A bell goes out with the next Present.
TEST(TerminalBackend, PresentAfterReleaseDrawsEverything) {
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  TerminalBackend backend(pty.slave(), std::make_unique<StreamKeyInput>(-1));
  Screen screen = SmallScreen();
  backend.Present(screen, 1, 1, CursorShape::Hidden);
  pty.Mark("<1>");
  const std::string first = pty.ReadUntil("<1>");
  EXPECT_TRUE(Contains(first, "\x1b[2J"));

  backend.Release();
  pty.Mark("<2>");
  EXPECT_TRUE(Contains(pty.ReadUntil("<2>"), "\x1b[?25h"));

  backend.Present(screen, 1, 1, CursorShape::Hidden);
  pty.Mark("<3>");
  EXPECT_EQ(pty.ReadUntil("<3>"), first);

  backend.Beep();
  screen.at(3, 3) = {'z', 0x07};
  backend.Present(screen, 1, 1, CursorShape::Hidden);
  pty.Mark("<4>");
  EXPECT_EQ(pty.ReadUntil("<4>"), "\a\x1b[3;3Hz");
}

// Colour unless NO_COLOR has a value or TERM says "dumb"; without colour the terminal is a
// monochrome display, and its cells go out with no colour. A terminal places the cursor unless
// TERM is not set, empty or "dumb".
TEST(TerminalBackend, ColoursUnlessNoColorOrADumbTerminal) {
  const struct {
    const char* no_color;
    const char* term;
    bool colours;
  } cases[] = {
      {nullptr, "xterm-256color", true}, {nullptr, nullptr, true},  {"", "xterm", true},
      {"1", "xterm", false},             {"no", nullptr, false},    {nullptr, "dumb", false},
      {nullptr, "dumb-ish", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ColoursWanted(c.no_color, c.term), c.colours)
        << (c.no_color ? c.no_color : "(unset)") << " " << (c.term ? c.term : "(unset)");
  }
  const struct {
    const char* term;
    bool addressing;
  } terms[] = {
      {"xterm", true}, {"xterm-256color", true}, {"linux", true}, {"vt100", true}, {"dumb-ish", true},
      {"dumb", false}, {"", false},              {nullptr, false},
  };
  for (const auto& t : terms) EXPECT_EQ(CursorAddressing(t.term), t.addressing) << (t.term ? t.term : "(unset)");

  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  TerminalBackend backend(pty.slave(), std::make_unique<StreamKeyInput>(-1), false);
  EXPECT_TRUE(backend.Monochrome());
  backend.Present(SmallScreen(), 1, 1, CursorShape::Hidden);
  pty.Mark("<1>");
  const std::string drawn = pty.ReadUntil("<1>");
  EXPECT_TRUE(Contains(drawn, "╔═")) << "the cells stay";
  EXPECT_FALSE(Contains(drawn, "\x1b[0;92")) << "no colours";
  EXPECT_FALSE(Contains(drawn, ";44m"));
}

// While the program waits for a key, a continue after a stop takes raw mode again and draws
// the screen anew, and a new terminal size draws it anew inside that size; the wait goes on.
TEST(TerminalBackend, KeyWaitRedrawsAfterAContinueAndANewSize) {
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  termios normal{};
  ::tcgetattr(pty.slave(), &normal);
  pty.Start([] {
    std::unique_ptr<ConsoleBackend> backend = XtermProcessBackend();
    backend->Present(SmallScreen(), 5, 24, CursorShape::Normal);
    MarkStep("<drawn>");
    std::optional<Key> key = backend->ReadKey();
    if (!key || key->code != 'q') return 10;
    backend->Release();
    return 0;
  });
  EXPECT_TRUE(Contains(pty.ReadUntil("<drawn>"), "╔"));

  // Someone set the terminal's normal modes while the program was stopped.
  ASSERT_EQ(::tcsetattr(pty.slave(), TCSANOW, &normal), 0);
  ::kill(pty.child(), SIGCONT);
  const std::string resumed = pty.ReadUntil("\x1b[24;5H\x1b[?25h");
  EXPECT_TRUE(Contains(resumed, "\x1b[2J")) << "drawn whole";
  EXPECT_TRUE(Contains(resumed, "╔═"));
  EXPECT_TRUE(Contains(resumed, "►"));
  termios modes{};
  ::tcgetattr(pty.slave(), &modes);
  EXPECT_FALSE(modes.c_lflag & (ECHO | ICANON)) << "raw again";

  winsize smaller{};
  smaller.ws_col = 60;
  smaller.ws_row = 20;
  ASSERT_EQ(::ioctl(pty.slave(), TIOCSWINSZ, &smaller), 0);  // the kernel sends SIGWINCH
  const std::string clipped = pty.ReadUntil("\x1b[?25h");
  EXPECT_TRUE(Contains(clipped, "\x1b[2J"));
  EXPECT_TRUE(Contains(clipped, "╔═"));
  EXPECT_TRUE(Contains(clipped, "░"));
  EXPECT_FALSE(Contains(clipped, "►")) << "row 24 lies outside 20 rows";
  EXPECT_TRUE(Contains(clipped, "\x1b[20;5H")) << "the cursor inside the terminal";

  pty.Type("q");
  EXPECT_EQ(pty.Wait(), 0);
}

// Before a child program: the screen drawn whole on an erased terminal, then the terminal's
// own colours and the cursor shown at the screen's cursor, not below it; keyboard modes back.
TEST(TerminalBackend, ChildStartsOnTheScreenAtItsCursor) {
  PtySession pty(80, 25);
  ASSERT_TRUE(pty.ok());
  termios before{};
  ::tcgetattr(pty.slave(), &before);
  pty.Start([] {
    std::unique_ptr<ConsoleBackend> backend = XtermProcessBackend();
    backend->Present(SmallScreen(), 5, 24, CursorShape::Hidden);
    MarkStep("<1>");
    backend->ReleaseForChild(Screen(25), 1, 1);
    MarkStep("<child>");
    return 0;
  });
  pty.ReadUntil("<1>");
  const std::string handover = pty.ReadUntil("<child>");
  EXPECT_EQ(handover.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u) << handover.substr(0, 20);
  EXPECT_FALSE(Contains(handover, "╔"));
  const std::string tail = "\x1b[0m\x1b[1;1H\x1b[?25h";
  ASSERT_GE(handover.size(), tail.size());
  EXPECT_EQ(handover.substr(handover.size() - tail.size()), tail);
  EXPECT_EQ(pty.Wait(), 0);
  termios after{};
  ::tcgetattr(pty.slave(), &after);
  EXPECT_TRUE(SameModes(before, after));
}

}  // namespace
}  // namespace varnex
