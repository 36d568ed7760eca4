#pragma once
// The process's signals, one home for both programs (VARNEX.EXE and vxview), and the calls of
// the process as a whole that go with them.
//
// What the signals leave for the program's main flow: the Ctrl-Break flag (SIGINT, which the
// keyboard's Ctrl-C sends), a continue after a stop (SIGTSTP gives the terminal back in its
// normal modes before the process stops), a new terminal size (SIGWINCH). Each of them also
// makes the wake descriptor readable, so that a wait in poll(2) that watches it cannot miss a
// signal that came just before the wait began.
//
// Every signal whose default action ends the process (SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
// SIGALRM and the rest; SIGINT too where the program asks for it) ends it the same way: the
// terminal is given back (its modes and the screen's colours and cursor), the temporaries of
// unfinished replacements are removed (the files they would replace stay as they were), and
// the process ends by the signal's default action, as the signal meant. exit() gives the
// terminal back too. A signal that whoever started the process ignored (nohup, a shell's
// background job) stays ignored, and one that something else in the process handles already
// stays its own.

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varnex {

// ---- At start ----

// Opens each of the standard descriptors 0, 1 and 2 that is closed on /dev/null, so that no
// file opened later takes its number (and gets the console's text written into it). Called
// first thing at start, before InstallSignalHandlers.
void OpenClosedStandardDescriptors();

// What SIGINT does.
enum class InterruptAction : std::uint8_t {
  kBreak,  // raises the Ctrl-Break flag; the console ends the program at its next look
  kEnd,    // ends the process as SIGTERM does (a conversion that has no console)
};

// Installs the handlers (once; a later call changes only what SIGINT does) and ignores
// SIGPIPE, so that a write to a closed pipe fails with EPIPE, which the program reports.
void InstallSignalHandlers(InterruptAction interrupt = InterruptAction::kBreak);

// ---- Events ----

// The Ctrl-Break flag.
void RaiseBreak();
bool BreakRaised();
bool TakeBreakFlag();

// How many times the process was continued after a stop, and how many times the terminal's
// size changed, since the start. Whoever must react keeps the count it has seen.
std::uint32_t ResumeCount();
std::uint32_t ResizeCount();

// Readable after any of the events above; -1 before InstallSignalHandlers. Drain it before
// testing the events, then wait on it together with the input.
int WakeFd();
void DrainWake();

// ---- The terminal as a stop or an end gives it back ----

// The modes to put back on fd at the end (and while the process is stopped); withdrawn once
// the keyboard has put them back itself.
void GuardTerminalModes(int fd, const termios& saved);
void WithdrawTerminalModes();

// The bytes to write to fd at the end and before a stop (at most 63); withdrawn once they
// have been written.
void GuardScreenReset(int fd, std::string_view bytes);
void WithdrawScreenReset();

// Writes the reset bytes and puts the modes back, whichever is guarded, and withdraws both.
// Safe in a signal handler.
void RestoreGuardedTerminal();

// tcsetattr(fd, TCSANOW, modes) with SIGTTOU held: a process that is not in the terminal's
// foreground (a shell has taken the terminal back before this process stopped, or continued
// it before giving the terminal to it) sets the modes all the same instead of being stopped
// half way. The result is tcsetattr's. Safe in a signal handler.
int SetTerminalModes(int fd, const termios& modes);

// ---- Waits ----

// Sleeps for ms milliseconds (0 returns at once), resuming after signals.
void SleepMilliseconds(std::uint16_t ms);

}  // namespace varnex
