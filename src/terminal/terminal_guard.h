#pragma once
// What gives the terminal back when the process ends by a path that runs no destructor:
// exit() from anywhere, SIGTERM and SIGHUP. It holds the keyboard's saved terminal modes and
// the bytes that reset the screen's colours and cursor; the normal path (Release) gives both
// back itself and withdraws them here. Also the Ctrl-Break flag, set by Ctrl-C and SIGINT.

#include <termios.h>

#include <cstddef>
#include <string_view>

namespace varnex {

// Installs the handlers once: SIGINT sets the break flag (and interrupts a blocking read),
// SIGTERM and SIGHUP restore the terminal and end the process by the signal's default action,
// and at exit the terminal is restored.
void InstallTerminalGuard();

// The modes to put back on fd at the end; withdrawn once the keyboard has put them back.
void GuardTerminalModes(int fd, const termios& saved);
void WithdrawTerminalModes();

// The bytes to write to fd at the end (at most 63); withdrawn once they have been written.
void GuardScreenReset(int fd, std::string_view bytes);
void WithdrawScreenReset();

// Writes the reset bytes and puts the modes back, whichever is guarded. Safe in a signal
// handler.
void RestoreGuardedTerminal();

// The Ctrl-Break flag.
void RaiseBreak();
bool BreakRaised();
bool TakeBreakFlag();

}  // namespace varnex
