/*
 * Starts the program with posix_spawn, waits for it to end, and only then reads back what it
 * wrote. Both output streams go to files, not pipes, so a long output cannot block the child while
 * the parent waits.
 */
#pragma once
// Runs the built vxview as a user would, with no terminal: standard input from a file (or
// /dev/null), output captured.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/scratch_dir.h"

namespace varnex::testing {

struct VxviewResult {
  int exit_code = -1;
  // Stays empty when the caller names its own stdout_path; the output is then in that file.
  std::string out;
  std::string err;
};

inline VxviewResult RunVxviewProgram(const std::vector<std::string>& arguments, const std::string& stdin_path = "/dev/null",
                                     const std::string& stdout_path = "", const std::string& working_dir = "") {
  ScratchDir capture;
  const std::string out_file = stdout_path.empty() ? capture.file("out") : stdout_path;
  const std::string err_file = capture.file("err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the order they are added, so relative stdin_path and stdout_path are
  // resolved inside working_dir.
  if (!working_dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> words = {VXVIEW_EXE};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of words, which must not change or go before the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, VXVIEW_EXE, &actions, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start vxview");
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  VxviewResult result;
  // A death by signal is reported as a shell does: signal 11 gives 139.
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (stdout_path.empty()) result.out = ReadFile(out_file);
  result.err = ReadFile(err_file);
  return result;
}

}  // namespace varnex::testing
