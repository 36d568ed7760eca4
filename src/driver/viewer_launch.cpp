#include "driver/viewer_launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "colorfile/byte_output.h"
#include "colorfile/color_decoder.h"
#include "colorfile/color_viewer.h"
#include "colorfile/writers.h"
#include "files/file_names.h"
#include "files/io_error.h"
#include "files/unique_fd.h"
#include "report/window_set.h"
#include "screen/colours.h"
#include "screen/program_end.h"
#include "screen/console.h"
#include "screen/window.h"
#include "terminal/process_backend.h"
#include "text/char_set.h"
#include "text/text.h"

extern char** environ;

namespace varnex {
namespace {

bool IsPosixShell(std::string_view program) {
  static constexpr std::array<std::string_view, 8> kShells = {"sh", "bash", "dash", "ash", "ksh", "mksh", "zsh", "busybox"};
  const std::size_t slash = program.rfind('/');
  const std::string_view base = slash == std::string_view::npos ? program : program.substr(slash + 1);
  for (std::string_view shell : kShells)
    if (base == shell) return true;
  return false;
}

// The blank-separated words of a parameter text (at most 127 characters).
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  for (std::uint8_t n = 1; WordStart(n, text, BlankOnly()) != 0; ++n) words.push_back(ExtractWord(n, text, BlankOnly()));
  return words;
}

bool IsExecutableFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool OnPath(const std::string& program, std::string_view path_variable) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t colon = path_variable.find(':', from);
    std::string dir(path_variable.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
    if (dir.empty()) dir = ".";  // an empty entry is the current directory
    if (IsExecutableFile(dir + "/" + program)) return true;
    if (colon == std::string_view::npos) return false;
    from = colon + 1;
  }
}

// The display file on the cleared screen, shown by the built-in viewer; without a terminal
// that shows the screen (none, or one that cannot place the cursor) its text goes to standard
// output. Like an outside viewer's, its failures are not reported and its end (Ctrl-C
// included) ends the run as usual.
void ShowBuiltIn(Console& console, std::string_view output_file) {
  const std::string name = ResolveName(output_file);
  UniqueFd file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) return;
  try {
    if (ScreenOnStandardOutput()) {
      ViewColorStream(console, file.get(), name);
      return;
    }
    console.Flush();
    FdOutput out(STDOUT_FILENO, kStandardOutputName);
    const std::unique_ptr<ScreenSink> text = MakeTextWriter(out);
    ReadColorStream(file.get(), name, *text);
    out.Flush();
  } catch (const ProgramEnd&) {
  } catch (const IoError&) {
  }
}

// Ctrl-C and Ctrl-\ belong to the child while it runs; ours are put back afterwards.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &old_int_);
    ::sigaction(SIGQUIT, &ignore, &old_quit_);
  }
  ~IgnoreInterrupts() {
    ::sigaction(SIGINT, &old_int_, nullptr);
    ::sigaction(SIGQUIT, &old_quit_, nullptr);
  }
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
};

// The child gets standard descriptors that block, as a terminal's do, whatever mode the one
// that started us left them in; their modes are put back afterwards.
class BlockingStandardDescriptors {
 public:
  BlockingStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
      flags_[fd] = ::fcntl(fd, F_GETFL);
      if (flags_[fd] != -1 && (flags_[fd] & O_NONBLOCK) != 0) ::fcntl(fd, F_SETFL, flags_[fd] & ~O_NONBLOCK);
    }
  }
  ~BlockingStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
      if (flags_[fd] != -1 && (flags_[fd] & O_NONBLOCK) != 0) ::fcntl(fd, F_SETFL, flags_[fd]);
    }
  }
  BlockingStandardDescriptors(const BlockingStandardDescriptors&) = delete;
  BlockingStandardDescriptors& operator=(const BlockingStandardDescriptors&) = delete;

 private:
  int flags_[3] = {-1, -1, -1};
};

}  // namespace

std::string CommandInterpreter() {
  const char* comspec = std::getenv("COMSPEC");
  return (comspec && *comspec) ? std::string(comspec) : std::string("/bin/sh");
}

std::vector<std::string> ChildArguments(std::string_view command_line, std::string_view interpreter) {
  const std::string program(interpreter.substr(0, kMaxChildText));
  std::vector<std::string> arguments{program};
  if (command_line.empty()) return arguments;  // an interactive interpreter
  const std::string parameters = ("/C " + std::string(command_line)).substr(0, kMaxChildText);
  if (IsPosixShell(program)) {
    arguments.emplace_back("-c");
    arguments.push_back(parameters.substr(3));  // the shell's "-c" stands for "/C "
    return arguments;
  }
  arguments.emplace_back("/C");
  for (std::string& word : Words(std::string_view(parameters).substr(3))) arguments.push_back(std::move(word));
  return arguments;
}

std::int16_t RunThroughInterpreter(Console& console, std::string_view command_line) {
  const std::string line(command_line.substr(0, 255));
  const std::vector<std::string> arguments = ChildArguments(line, CommandInterpreter());
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  // The child gets the terminal in its normal modes, showing the screen as the model has it,
  // with the cursor at the model's cursor.
  console.ReleaseForChild();

  int started;
  {
    IgnoreInterrupts ignore;
    BlockingStandardDescriptors blocking;
    // The child starts with the default handling of every signal (SIGPIPE, which this program
    // ignores, and the ones it handles included) and with no signal blocked.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t child = 0;
    started = ::posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (started == 0) {
      int status = 0;
      while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
  return static_cast<std::int16_t>(started);
}

ViewerPlan PlanViewer(std::string_view viewer_name, std::string_view interpreter, std::string_view path_variable) {
  ViewerPlan plan{false, std::string(viewer_name)};
  if (!IsPosixShell(interpreter)) return plan;
  const std::size_t start = plan.viewer.find_first_not_of(' ');
  if (start == std::string::npos) return plan;
  const std::size_t end = std::min(plan.viewer.find(' ', start), plan.viewer.size());
  const std::string program = plan.viewer.substr(start, end - start);
  if (program.find('/') != std::string::npos) {
    plan.built_in = !IsExecutableFile(program);
    return plan;
  }
  const std::string in_board = ResolveName(program);
  if (IsExecutableFile(in_board)) {
    plan.viewer.replace(start, end - start, "./" + in_board);
    return plan;
  }
  plan.built_in = !OnPath(program, path_variable);
  return plan;
}

void LaunchViewer(Console& console, WindowSet& windows, const ConfigBlock& config) {
  DestroyWindow(windows.notice);
  console.SetBackground(kBlack);
  console.ClearScreen();
  const char* path = std::getenv("PATH");
  const ViewerPlan plan = PlanViewer(config.ViewerName.view(), CommandInterpreter(), path ? path : "");
  if (plan.built_in) {
    ShowBuiltIn(console, config.OutputFileName.view());
    return;
  }
  const std::string command_line = plan.viewer + " " + std::string(config.OutputFileName.view());
  RunThroughInterpreter(console, std::string_view(command_line).substr(0, 255));
}

}  // namespace varnex
