#include "vxview/run.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "colorfile/byte_output.h"
#include "colorfile/color_decoder.h"
#include "colorfile/color_viewer.h"
#include "colorfile/writers.h"
#include "files/io_error.h"
#include "files/replacement_file.h"
#include "files/unique_fd.h"
#include "screen/console.h"
#include "screen/program_end.h"
#include "signals/signals.h"
#include "terminal/stream_key_input.h"
#include "terminal/terminal_backend.h"
#include "terminal/tty_key_input.h"
#include "vxview/command_line.h"

namespace varnex {
namespace {

constexpr std::string_view kVersion = "vxview 1.0 (VARNEX 1.0)\n";

constexpr std::string_view kHelp =
    "View a board's \"@COLOR@\" display file, or convert it for other board packages and the web.\n"
    "\n"
    "  --to FORMAT   write the file in FORMAT: ansi, pipe, ctrl-a, pcboard, html, text\n"
    "  -o FILE       write to FILE (replaced as a whole) instead of standard output (-o -)\n"
    "  --title TEXT  the HTML page's title and the SAUCE title (default: the file's name)\n"
    "  --sauce       with --to ansi: end the file with a SAUCE record\n"
    "  --help        this text;  --version  the version\n"
    "\n"
    "FILE \"-\" reads standard input. Without --to, on a terminal the file is shown as the\n"
    "board's callers see it (any key goes on, q or Esc ends); otherwise it is written as text.\n"
    "Exit codes: 0 done, 64 usage error, 66 input not readable, 74 read or write failure,\n"
    "130 Ctrl-C in the viewer.\n";

void Say(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

void Report(const IoError& failure) {
  std::fprintf(stderr, "vxview: %s: %s\n", failure.file().c_str(), std::strerror(failure.code()));
}

struct Input {
  UniqueFd owned;
  int fd = -1;
  std::string name;
};

// Opens the input; false (after the message) when it cannot be read.
bool OpenInput(const std::string& file, Input& input) {
  if (file == "-") {
    input.fd = STDIN_FILENO;
    input.name = "standard input";
    return true;
  }
  input.name = file;
  input.owned = UniqueFd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  int code = errno;
  if (input.owned.valid()) {
    struct stat st {};
    if (::fstat(input.owned.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
      code = EISDIR;
      input.owned.Reset();
    }
  }
  if (!input.owned.valid()) {
    std::fprintf(stderr, "vxview: cannot open %s: %s\n", file.c_str(), std::strerror(code));
    return false;
  }
  input.fd = input.owned.get();
  return true;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the viewer's keys come from: the terminal of standard input, unless the file comes
// through standard input or it is not a terminal; then the process's terminal itself.
std::unique_ptr<KeyInput> ViewerKeys(const Input& input, UniqueFd& tty) {
  if (input.fd != STDIN_FILENO && ::isatty(STDIN_FILENO)) return std::make_unique<TtyKeyInput>(STDIN_FILENO);
  tty = UniqueFd(::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY));
  if (tty.valid()) return std::make_unique<TtyKeyInput>(tty.get());
  // No keyboard at all: every wait ends at once.
  tty = UniqueFd(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  return std::make_unique<StreamKeyInput>(tty.get());
}

int Convert(const VxviewOptions& options, OutputFormat format, const Input& input) {
  WriterOptions writer_options;
  writer_options.title = options.title ? *options.title : (options.input == "-" ? input.name : BaseName(options.input));
  writer_options.sauce = options.sauce;
  try {
    // -o FILE is replaced whole or not at all, as VARNEX's own display file is.
    std::optional<ReplacementFile> file;
    if (!options.output.empty()) file.emplace(options.output);
    FdOutput out(file ? file->fd() : STDOUT_FILENO, file ? file->name() : "standard output");
    const std::unique_ptr<ScreenSink> writer = MakeWriter(format, out, writer_options);
    ReadColorStream(input.fd, input.name, *writer);
    out.Flush();
    if (file) file->Commit();
  } catch (const IoError& failure) {
    Report(failure);
    return kExitIoFailure;
  }
  return kExitDone;
}

int View(const Input& input) {
  // Ctrl-C is the viewer's break: the console ends it with 130 and gives the terminal back.
  InstallSignalHandlers(InterruptAction::kBreak);
  UniqueFd tty;
  // A terminal smaller than 80 by 25 shows the screen's top left part that fits, and the
  // viewer waits after each of its screenfuls; NO_COLOR and TERM=dumb make it monochrome.
  const bool colours = ColoursWanted(std::getenv("NO_COLOR"), std::getenv("TERM"));
  auto backend = std::make_unique<TerminalBackend>(STDOUT_FILENO, ViewerKeys(input, tty), colours, ScreenRows::kTerminal);
  int exit_code = kExitDone;
  try {
    // The console gives the terminal back when it goes, before a message is printed.
    Console console(std::move(backend));
    try {
      ViewColorStream(console, input.fd, input.name);
    } catch (const ProgramEnd& end) {
      exit_code = end.exit_code;
    }
    console.Release();
  } catch (const IoError& failure) {
    Report(failure);
    return kExitIoFailure;
  }
  return exit_code;
}

// A terminal of one row cannot show a screenful beside the prompt of a wait.
bool TerminalFitsScreen() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return true;
  return size.ws_row >= 2;
}

}  // namespace

int RunVxview(const std::vector<std::string>& arguments) {
  // A conversion has no console: Ctrl-C ends it as SIGTERM does, and a temporary of -o goes
  // with it.
  InstallSignalHandlers(InterruptAction::kEnd);
  const VxviewCommand command = ParseVxviewCommandLine(arguments);
  switch (command.action) {
    case VxviewAction::kHelp:
      std::fwrite(kVxviewUsage.data(), 1, kVxviewUsage.size(), stdout);
      std::fwrite(kHelp.data(), 1, kHelp.size(), stdout);
      return std::fflush(stdout) == 0 ? kExitDone : kExitIoFailure;
    case VxviewAction::kVersion:
      std::fwrite(kVersion.data(), 1, kVersion.size(), stdout);
      return std::fflush(stdout) == 0 ? kExitDone : kExitIoFailure;
    case VxviewAction::kUsageError:
      Say("vxview: " + command.error + "\n");
      Say(kVxviewUsage);
      return kExitUsage;
    case VxviewAction::kRun:
      break;
  }
  const VxviewOptions& options = command.options;
  Input input;
  if (!OpenInput(options.input, input)) return kExitNoInput;
  if (options.format) return Convert(options, *options.format, input);
  if (::isatty(STDOUT_FILENO) && TerminalFitsScreen()) return View(input);
  return Convert(options, OutputFormat::kText, input);
}

}  // namespace varnex
