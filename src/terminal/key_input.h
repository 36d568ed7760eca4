#pragma once
// Where keys and lines come from: the raw keyboard of a terminal, or the bytes of a pipe or
// a file. Both console back ends hold one, so that output and input combine freely (a
// terminal screen fed from a pipe, plain output typed at a terminal).

#include <functional>
#include <optional>
#include <string>

#include "screen/key.h"

namespace varnex {

class KeyInput {
 public:
  virtual ~KeyInput() = default;
  virtual bool KeyWaiting() = 0;
  virtual std::optional<Key> ReadKey() = 0;
  // A line when the input is not a terminal; none on a terminal and at the end of input.
  virtual std::optional<std::string> ReadPlainLine() { return std::nullopt; }
  // Gives the keyboard's modes back (before a child program, at the end); idempotent. The
  // next read takes the keyboard over again.
  virtual void Release() {}
  // A point in long work, never blocking: after a stop and continue the keyboard is taken
  // over again.
  virtual void Poll() {}
  // Called from inside a blocking key wait whenever a signal has come (a continue after a
  // stop, a new terminal size), so that the screen can be redrawn while the wait goes on.
  virtual void OnSignal(std::function<void()> handler) { (void)handler; }
  // Waits until the descriptor fd (another input than the keys) has bytes to read or its end:
  // true; or until a key is waiting or a Ctrl-Break came: false. The key stays waiting.
  virtual bool WaitForInputOrKey(int fd) {
    (void)fd;
    return true;
  }
};

}  // namespace varnex
