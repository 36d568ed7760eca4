#pragma once
// What the benchmarks share: the clock, medians, a shell command timed, and one whole
// `VARNEX.EXE` process (`/B` and maybe more switches) timed with its peak resident memory.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace varnex::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Runs a shell command, gives its first output line and how long it took.
inline std::string Timed(const std::string& command, double& seconds) {
  const auto start = Clock::now();
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) std::exit(1);
  char out[256] = {};
  if (!std::fgets(out, sizeof out, p)) out[0] = 0;
  while (std::fgetc(p) != EOF) {
  }
  ::pclose(p);
  seconds = Seconds(Clock::now() - start);
  out[std::strcspn(out, "\n")] = 0;
  return out;
}

// The directory the benchmark writes in: the one given, or a new one under the system's
// temporary directory named after prefix.
inline std::string BenchDirectory(const std::string& given, const std::string& prefix) {
  std::string dir = given;
  if (dir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) std::exit(1);
    dir = pattern;
  }
  std::filesystem::create_directories(dir);
  return dir;
}

// One VARNEX.EXE process in dir with the switches given, standard input and output on
// /dev/null; its peak resident memory in KiB.
inline bool RunVarnex(const std::string& dir, const std::vector<std::string>& switches, double& seconds,
                      long& peak_kib) {
  const std::string exe = dir + "/VARNEX.EXE";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<std::string> words{"VARNEX.EXE"};
  words.insert(words.end(), switches.begin(), switches.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const auto start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return false;
  seconds = Seconds(Clock::now() - start);
  peak_kib = usage.ru_maxrss;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One `VARNEX.EXE /B` process in dir, standard input and output on /dev/null; its peak
// resident memory in KiB.
inline bool RunBatch(const std::string& dir, double& seconds, long& peak_kib) {
  return RunVarnex(dir, {"/B"}, seconds, peak_kib);
}

}  // namespace varnex::bench
