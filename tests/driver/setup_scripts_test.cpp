// The set-up scripts' number of jobs: one per core, at most VARNEX_JOBS, for the build of
// tools/test.sh and tools/demo.sh and for the tests; a VARNEX_JOBS that is no positive whole
// number stops the script before anything is built. The scripts run here with a cmake and a
// ctest that only record how they were called (and an apt-get that installs nothing).

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/scratch_dir.h"

namespace varnex::testing {
namespace fs = std::filesystem;
namespace {

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The jobs of the build and of the tests as the scripts asked for them: every "-j N" of the
// recorded calls.
std::vector<std::string> JobsAskedFor(const std::string& calls) {
  std::vector<std::string> jobs;
  for (std::size_t at = calls.find(" -j "); at != std::string::npos; at = calls.find(" -j ", at + 1)) {
    const std::size_t from = at + 4, to = calls.find_first_of(" \n", from);
    jobs.push_back(calls.substr(from, to - from));
  }
  return jobs;
}

TEST(SetUpScripts, TheJobsAreOnePerCoreAtMostVarnexJobs) {
  ScratchDir dir;
  fs::create_directory(dir / "bin");
  fs::create_directory(dir / "build");  // where the test script runs ctest
  // Fake tools: each records its arguments; cmake's build leaves nothing built.
  for (const char* tool : {"cmake", "ctest", "apt-get"}) {
    const std::string path = dir.Write(std::string("bin/") + tool,
                                       std::string("#!/bin/sh\necho \"") + tool + " $*\" >>'" + dir.file("calls") +
                                           "'\n" + (std::string(tool) == "apt-get" ? "exit 100\n" : "exit 0\n"));
    fs::permissions(path, fs::perms::owner_all);
  }
  ASSERT_EQ(Shell("nproc >'" + dir.file("nproc") + "'"), 0);
  const std::string cores = ReadFile(dir / "nproc").substr(0, ReadFile(dir / "nproc").find('\n'));
  const std::string top = VARNEX_SOURCE_ROOT;
  struct Case {
    const char* script;
    const char* jobs;  // VARNEX_JOBS; nullptr: not set
    std::string expected;  // the "-j" of every build and test run; empty: the script stops
    std::size_t runs;      // calls with "-j": the test script's build and tests, the demo's build
  };
  const Case cases[] = {
      {"test.sh", nullptr, cores, 2},  {"test.sh", "1", "1", 2},        {"test.sh", "2", "2", 2},
      {"test.sh", "", cores, 2},       {"test.sh", "99999", cores, 2},  {"test.sh", "0", "", 0},
      {"test.sh", "many", "", 0},      {"test.sh", "-3", "", 0},        {"demo.sh", nullptr, cores, 1},
      {"demo.sh", "2", "2", 1},        {"demo.sh", "x2", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.script) + " with VARNEX_JOBS " + (c.jobs ? "'" + std::string(c.jobs) + "'" : "unset"));
    fs::remove(dir / "calls");
    const std::string env = "PATH='" + dir.file("bin") + "':\"$PATH\" VARNEX_BUILD_DIR='" + dir.file("build") +
                            "' VARNEX_DEMO_BUILD_DIR='" + dir.file("build") + "' VARNEX_DEMO_BOARD_DIR='" +
                            dir.file("board") + "' " + (c.jobs ? "VARNEX_JOBS='" + std::string(c.jobs) + "' " : "");
    const int status = Shell("env -u VARNEX_JOBS -u VARNEX_REQUIRE_TEST_TOOLS -u VARNEX_CMAKE_ARGS " + env + "sh '" + top + "/tools/" + c.script + "' </dev/null >'" +
                             dir.file("out") + "' 2>&1");
    const std::string calls = fs::exists(dir / "calls") ? ReadFile(dir / "calls") : "";
    if (c.expected.empty()) {
      EXPECT_NE(status, 0);
      EXPECT_NE(ReadFile(dir / "out").find("VARNEX_JOBS must be a positive whole number of jobs"), std::string::npos)
          << ReadFile(dir / "out");
      EXPECT_EQ(calls.find("cmake"), std::string::npos) << "nothing configured or built: " << calls;
      continue;
    }
    EXPECT_EQ(JobsAskedFor(calls), std::vector<std::string>(c.runs, c.expected)) << calls;
  }
}

}  // namespace
}  // namespace varnex::testing
