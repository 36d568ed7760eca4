#pragma once
// The process's signals and what they leave for the program's main flow.
//
// What gives the terminal back when the process ends by a path that runs no destructor:
// exit() from anywhere, SIGTERM and SIGHUP. It holds the keyboard's saved terminal modes and
// the bytes that reset the screen's colours and cursor; the normal path (Release) gives both
// back itself and withdraws them here.
//
// The events that signals leave behind: the Ctrl-Break flag (SIGINT, which the keyboard's
// Ctrl-C sends), a stop and continue (SIGTSTP gives the terminal back in its normal modes
// before the process stops; SIGCONT counts a resume) and a new terminal size (SIGWINCH). Each
// of them also makes the wake descriptor readable, so that a wait in poll(2) that watches it
// cannot miss a signal that came just before the wait began.

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varnex {

// Installs the handlers once: SIGINT sets the break flag, SIGTSTP gives the terminal back and
// stops the process, SIGCONT and SIGWINCH are counted, SIGTERM and SIGHUP restore the terminal,
// remove the temporaries of unfinished replacements and end the process by the signal's
// default action, and at exit the terminal is restored.
void InstallTerminalGuard();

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

// The Ctrl-Break flag.
void RaiseBreak();
bool BreakRaised();
bool TakeBreakFlag();

// How many times the process was continued after a stop, and how many times the terminal's
// size changed, since the start. Whoever must react keeps the count it has seen.
std::uint32_t ResumeCount();
std::uint32_t ResizeCount();

// Readable after any of the signals above; -1 before InstallTerminalGuard. Drain it before
// testing the events, then wait on it together with the input.
int WakeFd();
void DrainWake();

}  // namespace varnex
