/*
 * Checks how file names are matched to what is on disk whatever their letter case, and which names
 * count as existing files. Each test fills a scratch directory of its own, asks ResolveName or
 * FileExists about differently spelled names, and compares the answers with the spellings it
 * wrote. TextFileWriter is exercised as well, because a name that resolves wrongly there would
 * leave a second file behind. The tests need a file system that tells case apart.
 */
#include "support/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "scratch_dir.h"
#include "support/text_file.h"

namespace varnex {
namespace {

using testing::CurrentDirectory;
using testing::ScratchDir;
using testing::WriteBytes;

// Lists one level only, directories included, without "." and "..". The set makes comparisons
// independent of the order in which the directory is read, and an unreadable directory throws.
std::set<std::string> Entries(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

TEST(ResolveName, FindsFilesRegardlessOfLetterCase) {
  ScratchDir dir;
  WriteBytes(dir / "SR.LOG", "log");
  WriteBytes(dir / "areas.bbs", "areas");
  std::filesystem::create_directories(dir.path() / "board" / "LOGS");
  WriteBytes(dir / "board/LOGS/Mail.Log", "mail");

  const struct {
    const char* given;
    const char* found;
  } cases[] = {
      {"sr.log", "SR.LOG"},
      {"SR.LOG", "SR.LOG"},
      {"Sr.Log", "SR.LOG"},
      {"AREAS.BBS", "areas.bbs"},
      {"Board/logs/MAIL.LOG", "board/LOGS/Mail.Log"},  // directories differ in case too
      {"board/LOGS/mail.log", "board/LOGS/Mail.Log"},
      {"BOARD", "board"},
      {"./sr.log", "./SR.LOG"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveName(dir / c.given), dir / c.found) << c.given;
    // The comparison above only looks at text; this asks the file system whether the resolved
    // spelling really opens the way to an entry.
    EXPECT_TRUE(std::filesystem::exists(ResolveName(dir / c.given))) << c.given;
  }
}

// Both files must exist side by side: where case is ignored, the second write would land in the
// first file. For "Sr.log" the capitals win, since 'R' (0x52) sorts before 'r' (0x72).
TEST(ResolveName, ExactNameWinsOverOtherCases) {
  ScratchDir dir;
  WriteBytes(dir / "sr.log", "small");
  WriteBytes(dir / "SR.LOG", "capitals");
  EXPECT_EQ(ResolveName(dir / "sr.log"), dir / "sr.log");
  EXPECT_EQ(ResolveName(dir / "SR.LOG"), dir / "SR.LOG");
  // Neither spelling given exactly: the first of the matches in byte order, whatever the
  // directory's own order.
  EXPECT_EQ(ResolveName(dir / "Sr.log"), dir / "SR.LOG");
}

TEST(ResolveName, UnmatchedNameStaysAsGiven) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "board");
  EXPECT_EQ(ResolveName(dir / "New.Bbs"), dir / "New.Bbs");
  EXPECT_EQ(ResolveName(dir / "nodir/New.Bbs"), dir / "nodir/New.Bbs");
  // The directories that match are still found; only the rest stays as given.
  EXPECT_EQ(ResolveName(dir / "BOARD/New.Bbs"), dir / "board/New.Bbs");
  EXPECT_EQ(ResolveName(""), "");

  // A file created under such a name gets exactly that name.
  {
    TextFileWriter writer(dir / "New.Bbs");
    writer.WriteLine("x");
    writer.Close();
  }
  {
    TextFileWriter writer(dir / "BOARD/Inside.Bbs");
    writer.Close();
  }
  // The listing would also show a stray "BOARD" directory or a leftover temporary, so equality
  // proves more than that the file is there.
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"New.Bbs", "board"}));
  EXPECT_EQ(Entries(dir.path() / "board"), std::set<std::string>{"Inside.Bbs"});

  // Writing again under another spelling replaces that file instead of making a second one.
  {
    TextFileWriter writer(dir / "NEW.BBS");
    writer.WriteLine("again");
    writer.Close();
  }
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"New.Bbs", "board"}));
  // The old "x" is gone and the line ends in CR LF, while the name keeps its first spelling.
  EXPECT_EQ(testing::ReadBytes(dir / "New.Bbs"), "again\r\n");
}

TEST(ResolveName, RelativeNamesAreTakenInTheCurrentDirectory) {
  ScratchDir dir;
  WriteBytes(dir / "SR.LOG", "log");
  std::filesystem::create_directory(dir.path() / "Sub");
  WriteBytes(dir / "Sub/areas.bbs", "areas");
  // From here the names are relative, and the results must stay relative too, with no directory
  // put in front.
  CurrentDirectory here(dir.path());
  EXPECT_EQ(ResolveName("sr.log"), "SR.LOG");
  EXPECT_EQ(ResolveName("SUB/AREAS.BBS"), "Sub/areas.bbs");
  EXPECT_EQ(ResolveName("missing.log"), "missing.log");
  EXPECT_TRUE(FileExists("sr.log"));
  EXPECT_TRUE(FileExists("sub/Areas.Bbs"));
  EXPECT_FALSE(FileExists("missing.log"));
}

TEST(FileExists, OnlyFilesThatAreNoDirectories) {
  ScratchDir dir;
  WriteBytes(dir / "SR.LOG", "log");
  WriteBytes(dir / ".hidden", "");
  WriteBytes(dir / "readonly.bbs", "r");
  ::chmod((dir / "readonly.bbs").c_str(), 0444);
  std::filesystem::create_directory(dir.path() / "logs");

  const struct {
    std::string name;
    bool exists;
  } cases[] = {
      {dir / "SR.LOG", true},
      {dir / "sr.log", true},
      {dir / ".hidden", true},  // hidden and read-only files exist
      {dir / "readonly.bbs", true},
      {dir / "logs", false},  // a directory is no file
      {dir / "LOGS", false},
      {dir.path().string(), false},
      {dir / "missing.log", false},
      {dir / "SR.LOG/x", false},
      {"", false},
  };
  // The quotes keep the empty name visible in a failure message.
  for (const auto& c : cases) EXPECT_EQ(FileExists(c.name), c.exists) << "'" << c.name << "'";
}

}  // namespace
}  // namespace varnex
