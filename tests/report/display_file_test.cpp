#include "report/display_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "expected_lines.h"
#include "files/io_error.h"
#include "report/box_lines.h"
#include "report_fixture.h"

namespace varnex {
namespace {

using namespace varnex::testing;

TEST(DisplayFile, OpeningLinesAreThePageHeaderAndTheSummaryBoxTop) {
  ScratchDir dir;
  auto file = CreateDisplayFile(dir.file("VARNEX.BBS"));
  file->Close();
  const std::string bytes = ReadFile(dir.file("VARNEX.BBS"));

  EXPECT_EQ(bytes, Lines(ExpectedOpening()));
  // What is left when both sections are skipped: exactly eight lines, the last one ended.
  const std::vector<std::string> lines = SplitLines(bytes);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(lines[0], "@CLS@");
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(lines[static_cast<std::size_t>(i)].size(), 83u) << "line " << i + 1;
    EXPECT_EQ(VisibleWidth(lines[static_cast<std::size_t>(i)]), 79u) << "line " << i + 1;
  }
}

TEST(DisplayFile, BoxLinesAreTheFormatsTextsAndWidths) {
  struct Case {
    const char* name;
    std::string actual, expected;
    std::size_t width;
  };
  const Case cases[] = {
      {"PageHeaderTop", PageHeaderTop(), ExpectedPageHeader()[1], 79},
      {"PageHeaderTitle", PageHeaderTitle(), ExpectedPageHeader()[2], 79},
      {"PageHeaderBottom", PageHeaderBottom(), ExpectedPageHeader()[3], 79},
      {"SummaryBoxTop", SummaryBoxTop(), ExpSummaryBoxTop(), 77},
      {"SummaryBoxBlank", SummaryBoxBlank(), ExpSummaryBoxBlank(), 77},
      {"SummaryBoxBottom", SummaryBoxBottom(), ExpSummaryBoxBottom(), 77},
      {"ConferenceBoxTop", ConferenceBoxTop(), ExpConferenceBoxTop(), 76},
      {"ConferenceBoxBlank", ConferenceBoxBlank(), ExpConferenceBoxBlank(), 76},
      {"ConferenceBoxBottom", ConferenceBoxBottom(), ExpConferenceBoxBottom(), 76},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.actual, c.expected) << c.name;
    EXPECT_EQ(VisibleWidth(c.expected), c.width) << c.name;
  }
}

TEST(DisplayFile, ReplacesAnExistingFileFoundIgnoringLetterCase) {
  ScratchDir dir;
  {
    std::ofstream old(dir.file("varnex.bbs"), std::ios::binary);
    old << std::string(5000, 'x');
  }
  auto file = CreateDisplayFile(dir.file("VARNEX.BBS"));
  file->Close();

  EXPECT_EQ(ReadFile(dir.file("varnex.bbs")), Lines(ExpectedOpening()));
  // No second file beside the existing one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(DisplayFile, CreationFailureRaisesIoErrorWithTheSystemsErrorNumber) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "REPORTS");
  ASSERT_EQ(::mkfifo(dir.file("PIPE.BBS").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/null", dir.path() / "NULL.BBS");
  struct Case {
    std::string name;
    int code;
  };
  const Case cases[] = {
      {dir.file("NO_SUCH_DIR/VARNEX.BBS"), ENOENT},
      {dir.file("REPORTS"), EISDIR},     // the name is taken by a directory
      {dir.file("PIPE.BBS"), EINVAL},    // a pipe without a reader: refused, not waited on
      {dir.file("NULL.BBS"), EINVAL},    // a link to a device
  };
  for (const Case& c : cases) {
    try {
      CreateDisplayFile(c.name);
      ADD_FAILURE() << c.name << " was created";
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), c.code) << c.name;
      EXPECT_EQ(error.file(), c.name);
    }
  }
}

// A file that is not closed (the run was interrupted, or failed on the way) and a write that
// fails (a full disk; here the process's file size limit) leave the previous display file
// exactly as it was, and nothing beside it.
TEST(DisplayFile, UnfinishedOrFailedFileLeavesThePreviousOne) {
  ScratchDir dir;
  const std::string name = dir.file("VARNEX.BBS");
  const std::string previous = "@CLS@\r\nyesterday's whole bulletin\r\n";
  WriteFile(name, previous);
  {
    auto file = CreateDisplayFile(name);
    file->WriteLine("@1F@a figure");
  }
  EXPECT_EQ(ReadFile(name), previous);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit small{2000, 2000};
    ::setrlimit(RLIMIT_FSIZE, &small);
    int code = 0;
    try {
      auto file = CreateDisplayFile(name);
      for (int i = 0; i < 5000; ++i) file->WriteLine(SummaryBoxBlank());
      file->Close();
    } catch (const IoError& error) {
      code = error.code();
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), EFBIG);
  EXPECT_EQ(ReadFile(name), previous);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

}  // namespace
}  // namespace varnex
