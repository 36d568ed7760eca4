// The cron lines the README and the manual page give run as cron runs them: with
// PATH=/usr/bin:/bin, so every program a line calls is named by its path (or by a path from the
// directory the line changed to), unless it lies in /usr/bin or /bin (or the line sets PATH).

#include <unistd.h>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/scratch_dir.h"

namespace varnex::testing {
namespace {

// The crontab lines of a text: five schedule fields, then the command. The manual page's
// escaped minus signs are read as what they show.
std::vector<std::string> CronCommands(std::string text) {
  for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) text.erase(at, 1);
  std::vector<std::string> commands;
  std::istringstream lines(text);
  const std::regex cron_line(R"(^\s*[0-9*/,-]+ [0-9*/,-]+ [0-9*/,-]+ [0-9*/,-]+ [0-9*/,-]+\s+(.*)$)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, cron_line)) commands.push_back(match[1].str());
  }
  return commands;
}

// The first word of each simple command of a shell command line (split at &&, ||, ; and |
// outside quotes), after the assignments in front of it.
std::vector<std::string> Programs(const std::string& command, bool& sets_path) {
  std::vector<std::string> programs;
  std::vector<std::string> words;
  std::string word;
  char quote = 0;
  auto end_word = [&] {
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  auto end_command = [&] {
    end_word();
    std::size_t i = 0;
    for (; i < words.size() && words[i].find('=') != std::string::npos && words[i].front() != '='; ++i)
      if (words[i].starts_with("PATH=")) sets_path = true;
    if (i < words.size()) programs.push_back(words[i]);
    words.clear();
  };
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
      word += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      word += c;
    } else if (c == ' ' || c == '\t') {
      end_word();
    } else if (c == ';' || c == '|' || c == '&') {
      end_command();
      if (i + 1 < command.size() && (command[i + 1] == '|' || command[i + 1] == '&')) ++i;
    } else {
      word += c;
    }
  }
  end_command();
  return programs;
}

bool FoundOnCronsPath(const std::string& program) {
  return ::access(("/usr/bin/" + program).c_str(), X_OK) == 0 || ::access(("/bin/" + program).c_str(), X_OK) == 0;
}

TEST(CronLines, EveryProgramIsFoundWithCronsPath) {
  struct Case {
    const char* document;
    std::string path;
    std::size_t lines;  // the cron lines it gives
  };
  const Case cases[] = {
      {"README", std::string(VARNEX_SOURCE_ROOT) + "/README.md", 8},
      // The installed page, its paths filled in for this build's prefix.
      {"VARNEX(1)", std::string(VARNEX_BUILD_ROOT) + "/man/VARNEX.1", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    const std::vector<std::string> commands = CronCommands(ReadFile(c.path));
    EXPECT_EQ(commands.size(), c.lines);
    for (const std::string& command : commands) {
      bool sets_path = false;
      const std::vector<std::string> programs = Programs(command, sets_path);
      ASSERT_FALSE(programs.empty()) << command;
      for (const std::string& program : programs) {
        const bool named_by_path = program.find('/') != std::string::npos;  // /usr/local/bin/hpt, ./VARNEX.EXE
        const bool builtin = program == "cd";
        EXPECT_TRUE(named_by_path || builtin || sets_path || FoundOnCronsPath(program))
            << program << " is not on cron's PATH in: " << command;
      }
    }
  }
}

}  // namespace
}  // namespace varnex::testing
