// What the text reader agrees to open, and a file that changes while it is read: only regular
// files, never a wait on the open, and a read that ends whatever the file does meanwhile.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/scratch_dir.h"
#include "files/io_error.h"
#include "files/text_file.h"

namespace varnex {
namespace {

using testing::ScratchDir;

std::vector<std::string> LinesToTheEnd(TextFileReader& reader) {
  std::vector<std::string> lines;
  do {
    lines.emplace_back(reader.ReadLine());
  } while (!reader.AtEnd());
  return lines;
}

// A pipe without a writer, a device and a directory are refused at once with the system's
// error number for what they are; the pipe's writer would never come.
TEST(TextFileReaderOpen, OnlyRegularFiles) {
  ScratchDir dir;
  ASSERT_EQ(::mkfifo(dir.file("SR.LOG").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.log");
  std::filesystem::create_directory(dir.path() / "dir.log");
  dir.Write("target.log", "a\r\n");
  std::filesystem::create_symlink("target.log", dir.path() / "link.log");
  struct Case {
    std::string name;
    int code;
  };
  const Case cases[] = {
      {dir.file("SR.LOG"), EINVAL},
      {dir.file("sr.log"), EINVAL},  // found ignoring letter case, refused all the same
      {dir.file("zero.log"), EINVAL},
      {dir.file("dir.log"), EISDIR},
      {dir.file("link.log"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      TextFileReader reader(c.name);
      EXPECT_EQ(c.code, 0) << "opened";
      EXPECT_EQ(LinesToTheEnd(reader), std::vector<std::string>{"a"});
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), c.code);
      EXPECT_EQ(error.file(), c.name);
    }
  }
}

// A file that grows while it is read is read up to the size it had when it was opened (a
// writer that never stops would otherwise keep the read going for ever); one that shrinks is
// read to its new end.
TEST(TextFileReaderOpen, FileThatChangesWhileItIsRead) {
  ScratchDir dir;
  const std::string name = dir.file("SR.LOG");
  const std::string line(99, 'x');
  std::string first;
  for (int i = 0; i < 5000; ++i) first += line + "\r\n";  // about two blocks
  testing::WriteFile(name, first);

  {
    TextFileReader reader(name);
    EXPECT_EQ(reader.ReadLine(), line);
    {
      std::ofstream more(name, std::ios::binary | std::ios::app);
      for (int i = 0; i < 10000; ++i) more << "grown\r\n";
    }
    const std::vector<std::string> lines = LinesToTheEnd(reader);
    EXPECT_EQ(lines.size(), 4999u);
    EXPECT_EQ(lines.back(), line);
  }
  testing::WriteFile(name, first);
  {
    TextFileReader reader(name);
    EXPECT_EQ(reader.ReadLine(), line);
    ASSERT_EQ(::truncate(name.c_str(), 101 * 10), 0);
    const std::vector<std::string> lines = LinesToTheEnd(reader);
    EXPECT_LT(lines.size(), 4999u) << "the lines cut away are not read";
  }
}

}  // namespace
}  // namespace varnex
