#pragma once
// VARNEX run on a pseudo-terminal as a sysop at a terminal runs it: the board's VARNEX.EXE in
// the child of a PtySession, and a key for each of its waits.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "board_fixture.h"
#include "common/pty_session.h"

namespace varnex::testing {

// A file of the sample board in examples/.
inline std::string Example(const std::string& name) { return ReadFile(std::string(VARNEX_EXAMPLES) + "/" + name); }

// The sample board's log and areas file, into the board.
inline void WriteSampleBoard(const Board& board) {
  board.Write("SR.LOG", Example("SR.LOG"));
  board.Write("AREAS.BBS", Example("AREAS.BBS"));
}

// Runs the board's VARNEX.EXE in the child of a session (PtySession::Start): standard input,
// output and error are the terminal, TERM is xterm, COMSPEC and NO_COLOR are unset and the
// env entries ("NAME=value") are added; an entry without "=" ("TERM") unsets that variable.
// Returns only when the program cannot be started.
inline int ExecVarnex(const Board& board, const std::vector<std::string>& arguments = {},
                      const std::vector<std::string>& env = {}) {
  if (::chdir(board.dir().c_str()) != 0) return 101;
  ::dup2(STDOUT_FILENO, STDERR_FILENO);
  ::unsetenv("COMSPEC");
  ::unsetenv("NO_COLOR");
  ::setenv("TERM", "xterm", 1);
  for (const std::string& e : env) {
    if (e.find('=') == std::string::npos) {
      ::unsetenv(e.c_str());
    } else {
      ::putenv(const_cast<char*>(e.c_str()));
    }
  }
  std::vector<char*> argv{const_cast<char*>("VARNEX.EXE")};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv("./VARNEX.EXE", argv.data());
  return 102;
}

// The state letter of a process in /proc (R running, S sleeping, T stopped, Z ended and not
// yet waited for); 0 when there is no such process.
inline char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t end = line.rfind(')');
  return end != std::string::npos && line.size() > end + 2 ? line[end + 2] : '\0';
}

// True while the process sleeps waiting for input, as at a key wait; false while it works,
// sleeps out a delay, or has ended.
inline bool WaitingForInput(pid_t pid) {
  std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
  std::string where;
  wchan >> where;
  return where.find("poll") != std::string::npos || where.find("select") != std::string::npos;
}

// Types key at each wait of the program until it ends: when it has gone quiet, sleeps waiting
// for input (not merely busy or in an animation's delay), and has drawn something since the
// last key (so that key has been taken). Every key then ends exactly one wait. What the
// program sent is appended to sent; the result is the number of keys. A program still
// running after the bound is killed. When key_offsets is given, the size of sent at each key
// is appended to it: sent up to there is what the terminal showed at that wait.
inline int AnswerEveryWait(PtySession& pty, std::string& sent, std::string_view key = " ",
                           std::chrono::seconds bound = std::chrono::seconds(60),
                           std::vector<std::size_t>* key_offsets = nullptr) {
  const auto give_up = std::chrono::steady_clock::now() + bound;
  int keys = 0;
  std::size_t sent_at_last_key = 0;
  for (;;) {
    sent += pty.ReadQuiet(200);
    const char state = ProcessState(pty.child());
    if (state == 'Z' || state == '\0') break;
    if (std::chrono::steady_clock::now() > give_up) {
      ::kill(pty.child(), SIGKILL);
      break;
    }
    if (!WaitingForInput(pty.child()) || (keys > 0 && sent.size() == sent_at_last_key)) continue;
    if (key_offsets) key_offsets->push_back(sent.size());
    pty.Type(key);
    ++keys;
    sent_at_last_key = sent.size();
  }
  sent += pty.ReadQuiet(0);
  return keys;
}

}  // namespace varnex::testing
