// vxview's command line and exit codes, run as a user would (no terminal).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "colorfile/convert.h"
#include "colorfile/writers.h"
#include "run_vxview.h"
#include "vxview/command_line.h"

namespace varnex::testing {
namespace {

// Holds what a conversion has to deal with: a screen clear, colour codes, box characters above
// 127, CR LF line ends and a pause code.
const std::string kScreen = "@CLS@\r\n@1A@\xC9\xCD\xBB@0F@\r\n@1F@Heron Point@0F@\r\n@PAUSE@";

// Gives the expected output by calling the converter directly. Comparing with it shows that the
// program passes the bytes on unchanged, not that the format itself is right.
std::string ConvertedInProcess(const std::string& source, OutputFormat format, const std::string& title = "") {
  WriterOptions options;
  options.title = title;
  return Convert(source, format, options);
}

TEST(VxviewCommandLine, Parsing) {
  VxviewCommand c = ParseVxviewCommandLine({"--to", "html", "-o", "out.html", "--title", "Board", "IN.BBS"});
  EXPECT_EQ(c.action, VxviewAction::kRun);
  EXPECT_EQ(c.options.format, OutputFormat::kHtml);
  EXPECT_EQ(c.options.output, "out.html");
  EXPECT_EQ(c.options.title, "Board");
  EXPECT_EQ(c.options.input, "IN.BBS");
  // Options after the file, the "=" form, the long name of -o, "-" for standard input.
  c = ParseVxviewCommandLine({"-", "--to=ansi", "--sauce", "--output=x.ans"});
  EXPECT_EQ(c.action, VxviewAction::kRun);
  EXPECT_EQ(c.options.input, "-");
  EXPECT_EQ(c.options.format, OutputFormat::kAnsi);
  EXPECT_TRUE(c.options.sauce);
  EXPECT_EQ(c.options.output, "x.ans");
  // After "--" even a word that looks like an option is taken as the input file.
  EXPECT_EQ(ParseVxviewCommandLine({"--", "-o"}).options.input, "-o");
  // "-o -" is standard output, as without -o.
  c = ParseVxviewCommandLine({"-o", "-", "IN.BBS"});
  EXPECT_EQ(c.action, VxviewAction::kRun);
  // An empty output means standard output, so "-o -" needs no --to, unlike "-o out.txt" in the
  // usage errors below.
  EXPECT_EQ(c.options.output, "");
  // Help wins although an input file was given; --version below needs no file at all.
  EXPECT_EQ(ParseVxviewCommandLine({"IN.BBS", "--help"}).action, VxviewAction::kHelp);
  EXPECT_EQ(ParseVxviewCommandLine({"--version"}).action, VxviewAction::kVersion);
}

TEST(VxviewCommandLine, UsageErrors) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Each case breaks one rule only, so its message does not depend on the order in which the rules
  // are checked.
  const std::vector<Case> cases = {
      {{"--bogus", "IN.BBS"}, "unknown option '--bogus'"},
      {{"-x", "IN.BBS"}, "unknown option '-x'"},
      {{"--to", "rtf", "IN.BBS"}, "unknown format 'rtf' (formats: ansi, pipe, ctrl-a, pcboard, html, text)"},
      {{"IN.BBS", "--to"}, "option '--to' needs a value"},
      {{"IN.BBS", "-o"}, "option '-o' needs a value"},
      {{}, "no input file"},
      {{"A.BBS", "B.BBS"}, "one input file only, not 'B.BBS'"},
      {{"--to", "pipe", "--sauce", "IN.BBS"}, "--sauce goes with --to ansi"},
      {{"-o", "out.txt", "IN.BBS"}, "-o needs --to FORMAT"},
  };
  for (const Case& c : cases) {
    const VxviewCommand command = ParseVxviewCommandLine(c.arguments);
    EXPECT_EQ(command.action, VxviewAction::kUsageError) << c.message;
    // The parser's message has neither the "vxview: " in front nor the line end; the program adds
    // both.
    EXPECT_EQ(command.error, c.message);
    // The program: the one-line message, then the usage, on standard error; exit code 64.
    const VxviewResult run = RunVxviewProgram(c.arguments);
    EXPECT_EQ(run.exit_code, 64) << c.message;
    EXPECT_EQ(run.err, "vxview: " + c.message + "\n" + std::string(kVxviewUsage));
    EXPECT_EQ(run.out, "");
  }
}

TEST(VxviewProgram, HelpAndVersion) {
  VxviewResult run = RunVxviewProgram({"--help"});
  EXPECT_EQ(run.exit_code, 0);
  // Only the beginning is compared, so more text may follow the usage.
  EXPECT_TRUE(run.out.starts_with(kVxviewUsage));
  EXPECT_NE(run.out.find("--to FORMAT"), std::string::npos);
  EXPECT_EQ(run.err, "");
  run = RunVxviewProgram({"--version"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.out.starts_with("vxview "));
}

TEST(VxviewProgram, InputThatCannotBeOpened) {
  ScratchDir dir;
  VxviewResult run = RunVxviewProgram({"--to", "text", dir.file("NOPE.BBS")});
  EXPECT_EQ(run.exit_code, 66);
  EXPECT_EQ(run.err, "vxview: cannot open " + dir.file("NOPE.BBS") + ": No such file or directory\n");
  // On Linux a directory can be opened for reading and fails only at the first read. As a named
  // input it must still count as not openable, with 66; as standard input it gives 74 in a later
  // test.
  run = RunVxviewProgram({dir.path().string()});
  EXPECT_EQ(run.exit_code, 66);
  EXPECT_EQ(run.err, "vxview: cannot open " + dir.path().string() + ": Is a directory\n");
}

TEST(VxviewProgram, WithoutATerminalTheTextGoesToStandardOutput) {
  ScratchDir dir;
  const std::string file = dir.Write("VARNEX.BBS", kScreen);
  const std::string text = ConvertedInProcess(kScreen, OutputFormat::kText);
  // Spelled out, as the other expectations come from the converter itself: the screen clear
  // becomes a form feed, each box character three bytes of UTF-8, CR LF a single LF, and the
  // colour and pause codes vanish.
  EXPECT_EQ(text, "\f\n\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\nHeron Point\n");
  VxviewResult run = RunVxviewProgram({file});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, text);
  EXPECT_EQ(run.err, "");
  // "-" reads standard input; the HTML title is then "standard input".
  run = RunVxviewProgram({"--to", "html", "-"}, file);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, ConvertedInProcess(kScreen, OutputFormat::kHtml, "standard input"));
  // The title defaults to the file's name, without its directory.
  run = RunVxviewProgram({"--to", "html", file});
  EXPECT_NE(run.out.find("<title>VARNEX.BBS</title>"), std::string::npos);
  // "-o -" writes to standard output; no file named "-" is made.
  run = RunVxviewProgram({"--to", "pipe", "-o", "-", file}, "/dev/null", "", dir.path().string());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, ConvertedInProcess(kScreen, OutputFormat::kPipe));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "-"));
}

TEST(VxviewProgram, OutputFileIsReplacedAsAWhole) {
  ScratchDir dir;
  const std::string file = dir.Write("VARNEX.BBS", kScreen);
  const std::string target = dir.Write("varnex.ans", "old bulletin");
  ::chmod(target.c_str(), 0640);
  VxviewResult run = RunVxviewProgram({"--to", "ansi", "-o", target, file});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadFile(target), ConvertedInProcess(kScreen, OutputFormat::kAnsi));
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // 0640 is neither the 0600 usual for temporary files nor the common default 0644, so it must
  // have been taken over from the old file.
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";

  // A read failure (standard input is a directory) leaves the old file and no temporary one.
  run = RunVxviewProgram({"--to", "pipe", "-o", target, "-"}, dir.path().string());
  EXPECT_EQ(run.exit_code, 74);
  EXPECT_EQ(run.err, "vxview: standard input: Is a directory\n");
  EXPECT_EQ(ReadFile(target), ConvertedInProcess(kScreen, OutputFormat::kAnsi));
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
  // The two are VARNEX.BBS and varnex.ans. The iterator also lists names that start with a dot, so
  // a leftover temporary file would be counted.
  EXPECT_EQ(entries, 2u);

  // A directory that does not exist.
  run = RunVxviewProgram({"--to", "text", "-o", dir.file("none/out.txt"), file});
  // The message names the target as the user gave it, not a temporary file's name.
  EXPECT_EQ(run.exit_code, 74);
  EXPECT_EQ(run.err, "vxview: " + dir.file("none/out.txt") + ": No such file or directory\n");
}

TEST(VxviewProgram, WriteFailure) {
  ScratchDir dir;
  const std::string file = dir.Write("VARNEX.BBS", kScreen);
  // /dev/full opens normally and fails on writing, so the program must check its writes, including
  // what is flushed last.
  const VxviewResult run = RunVxviewProgram({"--to", "html", file}, "/dev/null", "/dev/full");
  EXPECT_EQ(run.exit_code, 74);
  EXPECT_EQ(run.err, "vxview: standard output: No space left on device\n");
}

}  // namespace
}  // namespace varnex::testing

namespace varnex::testing {
namespace {

// A conversion to -o ended by a signal leaves the old file and no temporary one.
TEST(VxviewProgram, SignalDuringOutputLeavesTheOldFile) {
  ScratchDir dir;
  // A FIFO lets the test stop the conversion halfway: vxview waits for input as long as the
  // writing end is open and sends nothing more.
  const std::string fifo = dir.file("input.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Made once for all three signals, since each round must leave it as it was.
  const std::string target = dir.Write("varnex.txt", "old bulletin");
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    // argv points into these strings, so words must stay alive and unchanged until the program is
    // started.
    std::vector<std::string> words = {VXVIEW_EXE, "--to", "text", "-o", target, fifo};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, VXVIEW_EXE, nullptr, nullptr, argv.data(), environ), 0);
    // The input is open and half written: vxview has made its temporary and waits for more.
    const int writer = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_GT(::write(writer, "@1F@half a line", 15), 0);
    bool temporary = false;
    // Waits up to 1000 times 10 ms, about 10 seconds, and ends as soon as the temporary file shows
    // up. A signal sent earlier would prove nothing about its removal.
    for (int i = 0; i < 1000 && !temporary; ++i) {
      for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        temporary |= entry.path().filename().string().starts_with(".varnex.txt.");
      }
      if (!temporary) ::usleep(10000);
    }
    // EXPECT and not ASSERT: the test must go on to signal and reap the child, which would
    // otherwise stay behind, waiting for input.
    EXPECT_TRUE(temporary);
    ::kill(pid, signal_number);
    int status = 0;
    // The child is reaped before the writing end is closed. Closing first would give it an end of
    // file, and it could finish normally and replace the target.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(writer);
    // The child must die of the signal itself, so that its parent can see the interruption.
    // Cleaning up and then exiting with a code would fail here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number;
    EXPECT_EQ(ReadFile(target), "old bulletin");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".varnex.txt.")) << entry.path();
    }
  }
}

}  // namespace
}  // namespace varnex::testing
