// The systemd units of examples/systemd/: the timer runs the service at 06:30 as the README's
// cron line does, spread by a random delay, and makes up a missed day; the service runs with
// no new privileges, a read-only system with the board and the bulletin's directory writable,
// its own /tmp and no home directories. systemd-analyze verifies both, with the programs the
// service names in their places (in a mount namespace of the test's own).

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/missing_tool.h"
#include "common/scratch_dir.h"

namespace varnex::testing {
namespace fs = std::filesystem;
namespace {

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

const std::string kUnits = std::string(VARNEX_SOURCE_ROOT) + "/examples/systemd/";

// A unit's settings: "Section.Key" to every value given, in order.
std::map<std::string, std::vector<std::string>> Settings(const std::string& file) {
  std::map<std::string, std::vector<std::string>> settings;
  std::istringstream lines(ReadFile(file));
  std::string section;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals != std::string::npos) settings[section + "." + line.substr(0, equals)].push_back(line.substr(equals + 1));
  }
  return settings;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

using Values = std::vector<std::string>;

TEST(SystemdUnits, TimerAndHardenedService) {
  auto timer = Settings(kUnits + "varnex-bulletin.timer");
  EXPECT_EQ(timer["Timer.OnCalendar"], Values{"*-*-* 06:30:00"});
  // The README's cron line runs at the same time of day.
  EXPECT_NE(ReadFile(std::string(VARNEX_SOURCE_ROOT) + "/README.md").find("    30 6 * * *  cd /srv/bbs && ./VARNEX.EXE /B"),
            std::string::npos);
  ASSERT_EQ(timer["Timer.RandomizedDelaySec"].size(), 1u);
  EXPECT_NE(timer["Timer.RandomizedDelaySec"][0], "0");
  EXPECT_EQ(timer["Timer.Persistent"], Values{"true"});
  EXPECT_EQ(timer["Install.WantedBy"], Values{"timers.target"});

  auto service = Settings(kUnits + "varnex-bulletin.service");
  EXPECT_EQ(service["Service.Type"], Values{"oneshot"});
  EXPECT_EQ(service["Service.NoNewPrivileges"], Values{"true"});
  EXPECT_EQ(service["Service.ProtectSystem"], Values{"strict"});
  EXPECT_EQ(service["Service.PrivateTmp"], Values{"true"});
  EXPECT_EQ(service["Service.ProtectHome"], Values{"true"});
  // Writable: the board directory (VARNEX replaces VARNEX.EXE and the display file there) and
  // the directory of the bulletin that vxview writes.
  ASSERT_EQ(service["Service.WorkingDirectory"].size(), 1u);
  const std::string board = service["Service.WorkingDirectory"][0];
  const Values& runs = service["Service.ExecStart"];
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(Words(runs[0]), (Values{board + "/VARNEX.EXE", "/B"}));
  const Values convert = Words(runs[1]);
  const auto o = std::find(convert.begin(), convert.end(), "-o");
  ASSERT_NE(o, convert.end());
  ASSERT_NE(o + 1, convert.end());
  const std::string bulletin_dir = fs::path(*(o + 1)).parent_path().string();
  ASSERT_EQ(service["Service.ReadWritePaths"].size(), 1u);
  const Values writable = Words(service["Service.ReadWritePaths"][0]);
  EXPECT_NE(std::find(writable.begin(), writable.end(), board), writable.end());
  EXPECT_NE(std::find(writable.begin(), writable.end(), bulletin_dir), writable.end());
}

TEST(SystemdUnits, Verified) {
  if (Shell("command -v systemd-analyze >/dev/null 2>&1") != 0) {
    VARNEX_SKIP_WITHOUT_TOOL("systemd-analyze is not installed (apt-get install systemd): the units are not verified");
    return;
  }
  if (::geteuid() != 0 || Shell("unshare --mount true 2>/dev/null") != 0) {
    VARNEX_SKIP_WITHOUT_TOOL("the units are verified with their programs in place, in a mount namespace (unshare, as root)");
    return;
  }
  ScratchDir dir;
  // The programs the service runs, the built ones, where it names them: each on a fresh file
  // system mounted over the nearest directory that exists, inside the namespace only.
  auto service = Settings(kUnits + "varnex-bulletin.service");
  std::string script =
      "set -e\n"
      "mounted=' '\n"
      "place() {\n"
      "  top=$(dirname \"$1\")\n"
      "  while [ ! -d \"$top\" ]; do top=$(dirname \"$top\"); done\n"
      "  [ \"$top\" != / ] || { echo \"no directory to mount over for $1\"; exit 3; }\n"
      "  case \"$mounted\" in *\" $top \"*) ;; *) mount -t tmpfs tmpfs \"$top\"; mounted=\"$mounted$top \" ;; esac\n"
      "  mkdir -p \"$(dirname \"$1\")\"\n"
      "  cp \"$2\" \"$1\"\n"
      "}\n";
  for (const std::string& run : service["Service.ExecStart"]) {
    const std::string program = Words(run)[0];
    const std::string built = fs::path(program).filename() == "vxview" ? VXVIEW_EXE : VARNEX_EXE;
    script += "place '" + program + "' '" + built + "'\n";
  }
  script += "cd '" + kUnits + "'\nsystemd-analyze verify ./varnex-bulletin.service ./varnex-bulletin.timer\n";
  const int status = Shell("unshare --mount sh '" + dir.Write("verify.sh", script) + "' >'" + dir.file("out") + "' 2>&1");
  EXPECT_EQ(status, 0) << ReadFile(dir / "out");
  // A directive it does not know or a value it cannot read is only a warning: none may come.
  EXPECT_EQ(ReadFile(dir / "out"), "");
}

}  // namespace
}  // namespace varnex::testing
