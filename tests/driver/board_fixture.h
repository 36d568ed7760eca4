#pragma once
// A scratch board directory with its own copy of VARNEX.EXE, and a way to run that copy as a
// sysop would: no terminal, standard input from a file, output captured.

#include <sys/types.h>

#include <string>
#include <vector>

#include "common/scratch_dir.h"

namespace varnex::testing {

struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

class Board {
 public:
  Board();  // a fresh directory holding a copy of the built VARNEX.EXE
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  std::string dir() const { return dir_.path().string(); }
  std::string path(const std::string& name) const { return dir_.file(name); }
  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;

  // Runs ./VARNEX.EXE in the board directory. env entries "NAME=value" are added; when they
  // set LANG, LC_ALL or LC_CTYPE, none of the three is inherited. A run still going after
  // timeout_seconds is killed and gives the exit code -1 (see WaitForExit).
  RunResult Run(const std::vector<std::string>& arguments, const std::string& input = "",
                const std::vector<std::string>& env = {}, int timeout_seconds = 120) const;

  // The configuration block inside the board's VARNEX.EXE: its offset, and its run counter.
  long BlockOffset() const;
  int RunCount() const;
  void SetRunCount(int count) const;
  // Overwrites bytes of the block in the board's VARNEX.EXE, at an offset from its start.
  void PatchBlock(long offset, const std::string& bytes) const;

 private:
  ScratchDir dir_;
};

// Waits for the process to end and gives its exit code (128 + the signal that ended it); a
// process still running after the bound (a hang) is killed and gives -1.
int WaitForExit(pid_t pid, int timeout_seconds = 120);

// Lines joined with CR LF after every line.
std::string DosLines(const std::vector<std::string>& lines);

}  // namespace varnex::testing
