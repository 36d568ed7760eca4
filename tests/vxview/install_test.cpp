// cmake --install: vxview on the path, the man pages, a pristine VARNEX.EXE with the sample
// board; nothing of it writes into a board. The man pages format without warnings.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/missing_tool.h"
#include "run_vxview.h"

namespace varnex::testing {
namespace fs = std::filesystem;
namespace {

int Shell(const std::string& command) { return std::system(command.c_str()); }

TEST(Install, PutsEachPartInItsPlace) {
  ScratchDir prefix;
  ASSERT_EQ(Shell("cmake --install '" + std::string(VARNEX_BUILD_ROOT) + "' --prefix '" + prefix.path().string() +
                  "' >'" + prefix.file("install.log") + "' 2>&1"),
            0)
      << ReadFile(prefix / "install.log");
  for (const char* file : {"bin/vxview", "share/man/man1/VARNEX.1", "share/man/man1/vxview.1", "share/varnex/VARNEX.EXE",
                           "share/varnex/sample-board/SR.LOG", "share/varnex/sample-board/AREAS.BBS",
                           "share/varnex/systemd/varnex-bulletin.service", "share/varnex/systemd/varnex-bulletin.timer"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  }
  EXPECT_EQ(::access((prefix / "bin/vxview").c_str(), X_OK), 0);
  // The pages and the service as the build filled them in.
  for (const char* file : {"man/VARNEX.1", "man/vxview.1", "systemd/varnex-bulletin.service"}) {
    const std::string installed = std::string(file).starts_with("man/") ? "share/man/man1/" + fs::path(file).filename().string()
                                                                       : std::string("share/varnex/") + file;
    EXPECT_EQ(ReadFile(prefix / installed), ReadFile(std::string(VARNEX_BUILD_ROOT) + "/" + file)) << file;
  }
  EXPECT_EQ(::access((prefix / "share/varnex/VARNEX.EXE").c_str(), X_OK), 0);
  // The installed VARNEX.EXE is the program as linked, before any run stored settings in it.
  const std::string installed = ReadFile(prefix / "share/varnex/VARNEX.EXE");
  EXPECT_EQ(installed, ReadFile(std::string(VARNEX_BUILD_ROOT) + "/pristine/VARNEX.EXE"));

  // Set up as the README says: a copy into the board; the board runs, the installed copy stays.
  ScratchDir board;
  for (const char* name : {"SR.LOG", "AREAS.BBS"}) fs::copy_file(prefix / "share/varnex/sample-board" / name, board / name);
  fs::copy_file(prefix / "share/varnex/VARNEX.EXE", board / "VARNEX.EXE");
  ASSERT_EQ(Shell("cd '" + board.path().string() + "' && ./VARNEX.EXE /B >/dev/null && '" +
                  (prefix / "bin/vxview").string() + "' --to ansi -o varnex.ans VARNEX.BBS"),
            0);
  EXPECT_NE(ReadFile(board / "varnex.ans").find("ACTIVITY SUMMARY"), std::string::npos);
  EXPECT_EQ(ReadFile(prefix / "share/varnex/VARNEX.EXE"), installed);
}

// The manual pages name the installed files where the build's install prefix puts them, and
// the installed service runs the installed vxview; the pages' own @ texts stay.
TEST(Install, PagesNameThePathsOfTheirPrefix) {
  ScratchDir dir;
  const struct {
    const char* prefix;
    const char* data;  // the pristine VARNEX.EXE, the sample board and the units
    const char* bin;
  } cases[] = {{"/usr", "/usr/share/varnex", "/usr/bin"}, {"/usr/local", "/usr/local/share/varnex", "/usr/local/bin"},
               {"/opt/varnex", "/opt/varnex/share/varnex", "/opt/varnex/bin"}};
  for (const auto& c : cases) {
    const std::string build = dir.file(std::string("build") + c.prefix);
    ASSERT_EQ(Shell("cmake -S '" + std::string(VARNEX_SOURCE_ROOT) + "' -B '" + build + "' -DVARNEX_TESTS=OFF -DCMAKE_INSTALL_PREFIX=" +
                    c.prefix + " >'" + dir.file("configure.log") + "' 2>&1"),
              0)
        << ReadFile(dir / "configure.log");
    const std::string varnex = ReadFile(build + "/man/VARNEX.1"), vxview = ReadFile(build + "/man/vxview.1");
    const std::string data = c.data, bin = c.bin;
    for (const std::string& path : {data + "/VARNEX.EXE", data + "/sample-board/", data + "/systemd/", bin + "/vxview"}) {
      EXPECT_NE(varnex.find(".I " + path + "\n"), std::string::npos) << c.prefix << ": " << path;
    }
    EXPECT_NE(varnex.find("from\n.I " + data + "/\n"), std::string::npos) << c.prefix;
    EXPECT_NE(vxview.find(".I " + data + "/systemd/\n"), std::string::npos) << c.prefix;
    for (const std::string& page : {varnex, vxview}) {
      EXPECT_EQ(page.find("@VARNEX_"), std::string::npos) << c.prefix;
      EXPECT_EQ(page.find("/usr/share") != std::string::npos, std::string(c.prefix) == "/usr") << c.prefix;
      EXPECT_NE(page.find("@COLOR@"), std::string::npos) << c.prefix;
    }
    EXPECT_NE(ReadFile(build + "/systemd/varnex-bulletin.service").find("\nExecStart=" + bin + "/vxview --to ansi"), std::string::npos)
        << c.prefix;
  }
}

TEST(Install, ManPagesFormatWithoutWarnings) {
  if (Shell("command -v man >/dev/null 2>&1") != 0) VARNEX_SKIP_WITHOUT_TOOL("man is not installed (apt-get install man-db)");
  ScratchDir dir;
  for (const char* page : {"VARNEX.1", "vxview.1"}) {
    // The pages as they are installed, their paths filled in.
    const std::string source = std::string(VARNEX_BUILD_ROOT) + "/man/" + page;
    const int status = Shell("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l '" + source + "' >'" +
                             dir.file("out") + "' 2>'" + dir.file("err") + "'");
    EXPECT_EQ(status, 0) << page;
    EXPECT_EQ(ReadFile(dir / "err"), "") << page;
    EXPECT_NE(ReadFile(dir / "out").find("EXIT STATUS"), std::string::npos) << page;
  }
}

}  // namespace
}  // namespace varnex::testing
