// tools/demo.sh on a machine without GoogleTest: in a mount namespace of its own, GoogleTest's
// headers and CMake package are hidden (so that the test suite cannot even be configured
// there) and apt-get is one that only records its call. The demo builds VARNEX and vxview all
// the same, without installing anything, sets the scratch board up as the sample board's
// README names it, and ends with where the programs and the display file are and a vxview
// command that shows the file.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "common/missing_tool.h"
#include "common/scratch_dir.h"

namespace varnex::testing {
namespace fs = std::filesystem;
namespace {

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The board the sample board's README names, and the demo's /INIT answers.
constexpr std::string_view kBoardName = "Heron Point BBS";
constexpr std::string_view kBoardPhone = "1-555-010-0142";

// The text of the first group of the first line of `text` that the pattern matches.
std::string Find(const std::string& text, const std::string& pattern) {
  std::smatch match;
  return std::regex_search(text, match, std::regex(pattern, std::regex::multiline)) ? match[1].str() : std::string();
}

TEST(Demo, BuildsAndRunsWithoutGoogleTest) {
  if (::geteuid() != 0 || Shell("unshare --mount true 2>/dev/null") != 0) {
    VARNEX_SKIP_WITHOUT_TOOL("the demo on a machine without GoogleTest needs a mount namespace (unshare, as root)");
    return;
  }
  ScratchDir dir;
  const std::string top = VARNEX_SOURCE_ROOT;
  // An apt-get that installs nothing: the demo must not need it.
  fs::create_directory(dir / "bin");
  WriteFile(dir / "bin/apt-get", "#!/bin/sh\necho \"$*\" >>'" + dir.file("apt-get.calls") + "'\nexit 100\n");
  fs::permissions(dir / "bin/apt-get", fs::perms::owner_all);
  const std::string hide_googletest =
      "for d in /usr/include/gtest /usr/local/include/gtest "
      "$(find /usr/lib /usr/local/lib /usr/share -maxdepth 4 -type d -name GTest -path '*cmake*' 2>/dev/null); do "
      "  [ -d \"$d\" ] && mount -t tmpfs tmpfs \"$d\" || true; "
      "done; ";
  const std::string check_hidden = "cmake -S '" + top + "' -B '" + dir.file("suite") + "' -DVARNEX_TESTS=ON >'" +
                                   dir.file("suite.log") + "' 2>&1 && echo configured >'" + dir.file("suite.done") + "'; ";
  const std::string demo = "PATH='" + dir.file("bin") + "':\"$PATH\" VARNEX_DEMO_BUILD_DIR='" + dir.file("build") +
                           "' VARNEX_DEMO_BOARD_DIR='" + dir.file("board") + "' sh '" + top + "/tools/demo.sh' </dev/null >'" +
                           dir.file("demo.out") + "' 2>&1";
  const int status = Shell("unshare --mount sh '" + dir.Write("namespace.sh", hide_googletest + check_hidden + demo) + "'");

  // GoogleTest was hidden indeed: the test suite cannot be configured there.
  EXPECT_FALSE(fs::exists(dir / "suite.done")) << ReadFile(dir / "suite.log");
  EXPECT_NE(ReadFile(dir / "suite.log").find("GTest"), std::string::npos) << ReadFile(dir / "suite.log");
  const std::string out = ReadFile(dir / "demo.out");
  ASSERT_EQ(status, 0) << out;
  EXPECT_FALSE(fs::exists(dir / "apt-get.calls")) << ReadFile(dir / "apt-get.calls");

  // The board as the sample board's README names it, in the run's title screen.
  const std::string readme = ReadFile(top + "/examples/README.md");
  EXPECT_NE(readme.find(kBoardName), std::string::npos);
  EXPECT_NE(readme.find(kBoardPhone), std::string::npos);
  EXPECT_NE(out.find(std::string(kBoardName) + "   " + std::string(kBoardPhone)), std::string::npos) << out;
  EXPECT_NE(out.find("4064 - messages processed by Sorrel!"), std::string::npos) << out;

  // The last lines: where everything is, and one command to view the display file.
  const std::string exe = Find(out, "^VARNEX\\.EXE: +(\\S+)");
  const std::string vxview = Find(out, "^vxview: +(\\S+)$");
  const std::string display = Find(out, "^The display file: +(\\S+)$");
  const std::string command = Find(out, "^To view it as the board's callers see it:\n +(.+)$");
  EXPECT_EQ(exe, dir.file("board") + "/VARNEX.EXE") << out;
  EXPECT_EQ(vxview, dir.file("build") + "/vxview") << out;
  EXPECT_EQ(display, dir.file("board") + "/VARNEX.BBS") << out;
  EXPECT_EQ(::access(exe.c_str(), X_OK), 0) << exe;
  EXPECT_EQ(::access(vxview.c_str(), X_OK), 0) << vxview;
  EXPECT_TRUE(ReadFile(display).starts_with("@CLS@\r\n")) << display;
  ASSERT_NE(command, "") << out;
  EXPECT_NE(command.find(vxview), std::string::npos) << command;
  // Without a terminal the command writes the file as text.
  ASSERT_EQ(Shell(command + " </dev/null >'" + dir.file("view.out") + "' 2>&1"), 0) << command;
  EXPECT_NE(ReadFile(dir / "view.out").find("messages processed by Sorrel!"), std::string::npos)
      << ReadFile(dir / "view.out");
}

}  // namespace
}  // namespace varnex::testing
