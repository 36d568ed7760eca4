#include "driver/viewer_launch.h"

#include <gtest/gtest.h>

namespace varnex {
namespace {

using Args = std::vector<std::string>;

TEST(ViewerLaunch, ChildArgumentsByInterpreterKind) {
  struct Case {
    std::string command_line;
    bool through;
    std::string interpreter;
    Args expected;
  };
  const std::string long_name(200, 'x');
  const std::vector<Case> cases = {
      // A POSIX shell gets "-c" in place of "/C ".
      {"ATVIEW.EXE VARNEX.BBS", true, "/bin/sh", {"/bin/sh", "-c", "ATVIEW.EXE VARNEX.BBS"}},
      {"ATVIEW.EXE VARNEX.BBS", true, "/usr/bin/bash", {"/usr/bin/bash", "-c", "ATVIEW.EXE VARNEX.BBS"}},
      // Any other interpreter gets "/C" and the words of the command line.
      {"ATVIEW.EXE VARNEX.BBS", true, "/tmp/fake", {"/tmp/fake", "/C", "ATVIEW.EXE", "VARNEX.BBS"}},
      // The parameter text "/C " + command line is cut to 127 characters.
      {"V " + long_name, true, "/bin/sh", {"/bin/sh", "-c", "V " + std::string(122, 'x')}},
      // Without the interpreter the first word is the program.
      {"prog a  b", false, "/bin/sh", {"prog", "a", "b"}},
      {"prog", false, "/bin/sh", {"prog"}},
      // An empty command line starts the interpreter itself.
      {"", false, "/bin/sh", {"/bin/sh"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChildArguments(c.command_line, c.through, c.interpreter), c.expected) << c.command_line;
}

}  // namespace
}  // namespace varnex
