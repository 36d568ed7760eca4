#include "files/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

#include "common/scratch_dir.h"
#include "files/text_file.h"

namespace varnex {
namespace {

using testing::InDirectory;
using testing::ScratchDir;
using testing::WriteFile;

std::set<std::string> Entries(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  return names;
}

TEST(ResolveName, FindsFilesRegardlessOfLetterCase) {
  ScratchDir dir;
  WriteFile(dir.file("SR.LOG"), "log");
  WriteFile(dir.file("areas.bbs"), "areas");
  std::filesystem::create_directories(dir.path() / "board" / "LOGS");
  WriteFile(dir.file("board/LOGS/Mail.Log"), "mail");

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
    EXPECT_EQ(ResolveName(dir.file(c.given)), dir.file(c.found)) << c.given;
    EXPECT_TRUE(std::filesystem::exists(ResolveName(dir.file(c.given)))) << c.given;
  }
}

TEST(ResolveName, EveryComponentOfEveryShapeOfPath) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.path() / "Board" / "Logs");
  WriteFile(dir.file("Board/Logs/SR.LOG"), "log");
  const std::string top = std::filesystem::canonical(dir.path()).string();
  const std::string leaf = top.substr(top.rfind('/') + 1);
  std::string upper_leaf = leaf;
  for (char& c : upper_leaf) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const std::string parent = top.substr(0, top.rfind('/') + 1);
  const struct {
    std::string given;
    std::string found;
  } cases[] = {
      // From the root: the directory's own name in other letters too.
      {parent + upper_leaf + "/BOARD/logs/sr.log", top + "/Board/Logs/SR.LOG"},
      {top + "/board/LOGS/Sr.Log", top + "/Board/Logs/SR.LOG"},
      // Relative, with "." and ".." and doubled or trailing slashes kept as they stand.
      {"board/logs/sr.log", "Board/Logs/SR.LOG"},
      {"./BOARD/./logs/sr.log", "./Board/./Logs/SR.LOG"},
      {"board/../BOARD/logs/sr.log", "Board/../Board/Logs/SR.LOG"},
      {"board//logs/sr.log", "Board//Logs/SR.LOG"},
      {"BOARD/LOGS/", "Board/Logs/"},
  };
  InDirectory here(dir.path());
  for (const auto& c : cases) EXPECT_EQ(ResolveName(c.given), c.found) << c.given;
}

// The spelling as given is tried first, then the others in byte order; the first through which
// the whole name leads to an entry wins, even when an earlier component's first spelling leads
// nowhere.
TEST(ResolveName, SpellingThatLeadsNowhereGivesWayToTheNext) {
  ScratchDir dir;
  WriteFile(dir.file("logs"), "a file, not the directory");
  std::filesystem::create_directory(dir.path() / "Logs");  // empty
  std::filesystem::create_directory(dir.path() / "LOGS");
  WriteFile(dir.file("LOGS/sr.log"), "log");
  InDirectory here(dir.path());
  EXPECT_EQ(ResolveName("logs/SR.LOG"), "LOGS/sr.log");
  EXPECT_EQ(ResolveName("Logs/sr.log"), "LOGS/sr.log");
  EXPECT_EQ(ResolveName("lOgS/Sr.Log"), "LOGS/sr.log");
  // Nothing anywhere: the first spelling of what exists, the rest as given.
  EXPECT_EQ(ResolveName("LOGS/new.log"), "LOGS/new.log");
  EXPECT_EQ(ResolveName("lOgS/new.log"), "LOGS/new.log");
}

TEST(ResolveName, ExactNameWinsOverOtherCases) {
  ScratchDir dir;
  WriteFile(dir.file("sr.log"), "small");
  WriteFile(dir.file("SR.LOG"), "capitals");
  EXPECT_EQ(ResolveName(dir.file("sr.log")), dir.file("sr.log"));
  EXPECT_EQ(ResolveName(dir.file("SR.LOG")), dir.file("SR.LOG"));
  // Neither spelling given exactly: the first of the matches in byte order, whatever the
  // directory's own order.
  EXPECT_EQ(ResolveName(dir.file("Sr.log")), dir.file("SR.LOG"));
}

TEST(ResolveName, UnmatchedNameStaysAsGiven) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "board");
  EXPECT_EQ(ResolveName(dir.file("New.Bbs")), dir.file("New.Bbs"));
  EXPECT_EQ(ResolveName(dir.file("nodir/New.Bbs")), dir.file("nodir/New.Bbs"));
  // The directories that match are still found; only the rest stays as given.
  EXPECT_EQ(ResolveName(dir.file("BOARD/New.Bbs")), dir.file("board/New.Bbs"));
  EXPECT_EQ(ResolveName(""), "");

  // A file created under such a name gets exactly that name.
  {
    TextFileWriter writer(dir.file("New.Bbs"));
    writer.WriteLine("x");
    writer.Close();
  }
  {
    TextFileWriter writer(dir.file("BOARD/Inside.Bbs"));
    writer.Close();
  }
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"New.Bbs", "board"}));
  EXPECT_EQ(Entries(dir.path() / "board"), std::set<std::string>{"Inside.Bbs"});

  // Writing again under another spelling replaces that file instead of making a second one.
  {
    TextFileWriter writer(dir.file("NEW.BBS"));
    writer.WriteLine("again");
    writer.Close();
  }
  EXPECT_EQ(Entries(dir.path()), (std::set<std::string>{"New.Bbs", "board"}));
  EXPECT_EQ(testing::ReadFile(dir.file("New.Bbs")), "again\r\n");
}

TEST(ResolveName, RelativeNamesAreTakenInTheCurrentDirectory) {
  ScratchDir dir;
  WriteFile(dir.file("SR.LOG"), "log");
  std::filesystem::create_directory(dir.path() / "Sub");
  WriteFile(dir.file("Sub/areas.bbs"), "areas");
  InDirectory here(dir.path());
  EXPECT_EQ(ResolveName("sr.log"), "SR.LOG");
  EXPECT_EQ(ResolveName("SUB/AREAS.BBS"), "Sub/areas.bbs");
  EXPECT_EQ(ResolveName("missing.log"), "missing.log");
  EXPECT_TRUE(FileExists("sr.log"));
  EXPECT_TRUE(FileExists("sub/Areas.Bbs"));
  EXPECT_FALSE(FileExists("missing.log"));
}

TEST(ResolvedPath, NamesTheFileAsLookedForFromTheRoot) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "Sub");
  WriteFile(dir.file("SR.LOG"), "log");
  const std::string top = std::filesystem::canonical(dir.path()).string();
  InDirectory here(dir.path());
  EXPECT_EQ(ResolvedPath("sr.log"), top + "/SR.LOG");
  EXPECT_EQ(ResolvedPath("./sr.log"), top + "/SR.LOG");
  EXPECT_EQ(ResolvedPath("SUB/missing.log"), top + "/Sub/missing.log");
  EXPECT_EQ(ResolvedPath("/no-such-dir/x.log"), "/no-such-dir/x.log");
}

TEST(FileLookUpError, TheSystemsErrorNumberOfTheLookUp) {
  ScratchDir dir;
  WriteFile(dir.file("SR.LOG"), "log");
  std::filesystem::create_directory(dir.path() / "logs");
  ::mkfifo(dir.file("pipe.log").c_str(), 0644);
  const struct {
    std::string name;
    int error;
  } cases[] = {
      {dir.file("sr.log"), 0},
      {dir.file("missing.log"), ENOENT},
      {"", ENOENT},
      {dir.file("SR.LOG/x"), ENOTDIR},
      {dir.file("logs"), EISDIR},
      {dir.file("pipe.log"), EINVAL},
  };
  for (const auto& c : cases) EXPECT_EQ(FileLookUpError(c.name), c.error) << "'" << c.name << "'";
}

TEST(FileExists, OnlyRegularFiles) {
  ScratchDir dir;
  WriteFile(dir.file("SR.LOG"), "log");
  WriteFile(dir.file(".hidden"), "");
  WriteFile(dir.file("readonly.bbs"), "r");
  ::chmod((dir.file("readonly.bbs")).c_str(), 0444);
  std::filesystem::create_directory(dir.path() / "logs");
  ::mkfifo(dir.file("pipe.log").c_str(), 0644);
  std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.log");
  std::filesystem::create_symlink("SR.LOG", dir.path() / "link.log");

  const struct {
    std::string name;
    bool exists;
  } cases[] = {
      {dir.file("SR.LOG"), true},
      {dir.file("sr.log"), true},
      {dir.file(".hidden"), true},  // hidden and read-only files exist
      {dir.file("readonly.bbs"), true},
      {dir.file("logs"), false},  // a directory is no file
      {dir.file("LOGS"), false},
      {dir.path().string(), false},
      {dir.file("missing.log"), false},
      {dir.file("SR.LOG/x"), false},
      {dir.file("pipe.log"), false},  // nor is a pipe or a device
      {dir.file("zero.log"), false},
      {dir.file("link.log"), true},   // a link to a file is one
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExists(c.name), c.exists) << "'" << c.name << "'";
}

}  // namespace
}  // namespace varnex
