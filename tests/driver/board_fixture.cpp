/*
 * Runs a private copy of VARNEX.EXE as a child process with files for its three standard streams,
 * then hands back the exit code and the captured text. The block methods work on that same copy on
 * disk: BlockOffset searches the file for the signature, and RunCount, SetRunCount and PatchBlock
 * count their offsets from what it finds. Nothing is cached between calls, so a change that a run
 * makes to its own executable is seen by the next read.
 */
#include "board_fixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace varnex::testing {
namespace fs = std::filesystem;

namespace {

// The block's marker, built here byte by byte: the length byte 9 and the nine characters.
std::string Signature() {
  std::string s(1, '\x09');
  s += "VARNEX";
  s += "v10";
  return s;
}

}  // namespace

// The copy takes over the mode bits of its source, so the owner's read, write and execute bits are
// added: PatchBlock opens the file for writing and Run starts it.
Board::Board() {
  fs::copy_file(VARNEX_EXE, path("VARNEX.EXE"));
  fs::permissions(path("VARNEX.EXE"), fs::perms::owner_all, fs::perm_options::add);
}

void Board::Write(const std::string& name, const std::string& bytes) const { WriteFile(path(name), bytes); }

std::string Board::Read(const std::string& name) const { return ReadFile(path(name)); }

bool Board::Exists(const std::string& name) const { return fs::exists(path(name)); }

RunResult Board::Run(const std::vector<std::string>& arguments, const std::string& input,
                     const std::vector<std::string>& env, int timeout_seconds) const {
  const std::string in_file = path(".stdin"), out_file = path(".stdout"), err_file = path(".stderr");
  Write(".stdin", input);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in_file.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addchdir_np(&actions, dir_.path().c_str());

  const std::string program = path("VARNEX.EXE");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The locale's variables: when the test gives one, none is inherited, so that the test's
  // choice is the only one.
  constexpr std::string_view kLocaleVariables[] = {"LANG=", "LC_ALL=", "LC_CTYPE="};
  // The equals sign is part of the prefix, so LANG= does not match an entry such as LANGUAGE=en.
  auto locale_variable = [&](std::string_view e) {
    return std::any_of(std::begin(kLocaleVariables), std::end(kLocaleVariables),
                       [&](std::string_view v) { return e.starts_with(v); });
  };
  const bool locale_given = std::any_of(env.begin(), env.end(), locale_variable);
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    if (std::string_view(*e).starts_with("COMSPEC=")) continue;  // only what the test gives
    if (locale_given && locale_variable(*e)) continue;
    environment.emplace_back(*e);
  }
  for (const std::string& e : env) environment.push_back(e);
  // The pointers are taken once environment has its final size: a later push_back could move the
  // strings and leave envp dangling.
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  RunResult result;
  if (::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
    throw std::runtime_error("cannot start VARNEX.EXE");
  posix_spawn_file_actions_destroy(&actions);
  result.exit_code = WaitForExit(pid, timeout_seconds);
  result.out = ReadFile(out_file);
  result.err = ReadFile(err_file);
  fs::remove(in_file);
  fs::remove(out_file);
  fs::remove(err_file);
  return result;
}

// Polls instead of blocking, so that the deadline can be kept. A normal exit gives its own code; a
// child ended by signal 11 gives 128 + 11 = 139.
int WaitForExit(pid_t pid, int timeout_seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (done < 0) return -1;
    // Checked after waitpid, so a child that has already ended is reported even past the deadline.
    // After the kill a blocking waitpid collects the child, so that no zombie stays behind.
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

long Board::BlockOffset() const {
  const std::string exe = Read("VARNEX.EXE");
  const std::size_t at = exe.find(Signature());
  // The search from at + 1 looks for a second match, since with two of them there is no telling
  // which one a patch should change.
  if (at == std::string::npos || exe.find(Signature(), at + 1) != std::string::npos)
    throw std::runtime_error("the block is not in VARNEX.EXE exactly once");
  return static_cast<long>(at);
}

int Board::RunCount() const {
  const std::string exe = Read("VARNEX.EXE");
  const std::size_t at = static_cast<std::size_t>(BlockOffset()) + 386;
  // Low byte first, taken as a signed 16-bit number: 2C 01 gives 44 + 256 = 300, and FF FF gives
  // -1. The unsigned char casts stop a byte of 80 or more from spreading its sign into the high
  // bits.
  return static_cast<short>(static_cast<unsigned char>(exe[at]) | (static_cast<unsigned char>(exe[at + 1]) << 8));
}

void Board::SetRunCount(int count) const {
  // Keeps the low 16 bits, low byte first: 300 is stored as 2C 01, and 65535 reads back from
  // RunCount as -1.
  PatchBlock(386, std::string{static_cast<char>(count & 0xFF), static_cast<char>((count >> 8) & 0xFF)});
}

void Board::PatchBlock(long offset, const std::string& bytes) const {
  const long at = BlockOffset() + offset;
  // Opening for both reading and writing keeps the contents; out alone would empty the file.
  std::fstream file(path("VARNEX.EXE"), std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(at);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string DosLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace varnex::testing
