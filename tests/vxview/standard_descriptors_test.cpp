// `vxview --to text FILE >&-`: no file takes a closed standard descriptor, so the text goes
// nowhere instead of into the input file's descriptor, and the conversion ends as it should.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/scratch_dir.h"

extern char** environ;

namespace varnex::testing {
namespace {

TEST(VxviewStandardDescriptors, ClosedOutputTakesNoFile) {
  ScratchDir dir;
  const std::string input = dir.Write("VARNEX.BBS", "@1F@text\r\n");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclose(&actions, 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> words = {VXVIEW_EXE, "--to", "text", input};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(::posix_spawn(&pid, VXVIEW_EXE, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(input), "@1F@text\r\n");
}

}  // namespace
}  // namespace varnex::testing
