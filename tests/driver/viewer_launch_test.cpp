#include "driver/viewer_launch.h"

#include <gtest/gtest.h>

namespace varnex {
namespace {

using Args = std::vector<std::string>;

TEST(ViewerLaunch, ChildArgumentsByInterpreterKind) {
  struct Case {
    std::string command_line;
    std::string interpreter;
    Args expected;
  };
  const std::string long_name(200, 'x');
  const std::vector<Case> cases = {
      // A POSIX shell gets "-c" in place of "/C ".
      {"ATVIEW.EXE VARNEX.BBS", "/bin/sh", {"/bin/sh", "-c", "ATVIEW.EXE VARNEX.BBS"}},
      {"ATVIEW.EXE VARNEX.BBS", "/usr/bin/bash", {"/usr/bin/bash", "-c", "ATVIEW.EXE VARNEX.BBS"}},
      // Any other interpreter gets "/C" and the words of the command line.
      {"ATVIEW.EXE VARNEX.BBS", "/tmp/fake", {"/tmp/fake", "/C", "ATVIEW.EXE", "VARNEX.BBS"}},
      // The parameter text "/C " + command line is cut to 127 characters.
      {"V " + long_name, "/bin/sh", {"/bin/sh", "-c", "V " + std::string(122, 'x')}},
      // Blanks between the words of the command line do not make empty words.
      {"prog a  b", "/tmp/fake", {"/tmp/fake", "/C", "prog", "a", "b"}},
      // An empty command line starts the interpreter itself.
      {"", "/bin/sh", {"/bin/sh"}},
      {"", "/tmp/fake", {"/tmp/fake"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChildArguments(c.command_line, c.interpreter), c.expected) << c.command_line;
}

}  // namespace
}  // namespace varnex
