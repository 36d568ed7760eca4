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
#include "gzip_data.h"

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

// A pinned file is read as it was when it was pinned, by every reader made from it and
// however often: renamed away and another file put under its name (a rotation), removed, or
// grown. Gzip data pinned is read as the text it holds. A pin of what is not there, or is
// no regular file, fails as the reader's open does.
TEST(TextFileReaderOpen, PinnedFileReadAsItWasWhenPinned) {
  ScratchDir dir;
  const std::string name = dir.file("hpt.log");
  struct Change {
    const char* what;
    void (*apply)(const std::string& name);
  };
  const Change changes[] = {
      {"renamed, another in its place",
       [](const std::string& n) {
         std::filesystem::rename(n, n + ".1");
         testing::WriteFile(n, "new\n");
       }},
      {"removed", [](const std::string& n) { std::filesystem::remove(n); }},
      {"grown",
       [](const std::string& n) {
         std::ofstream more(n, std::ios::binary | std::ios::app);
         more << "grown\n";
       }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    testing::WriteFile(name, "a\nb\n");
    const PinnedFile pinned(name);
    {
      TextFileReader first(pinned, LineEnds::kLf, Gzip::kDecompress);
      EXPECT_EQ(first.ReadLine(), "a");
    }
    change.apply(name);
    for (int reading = 0; reading < 2; ++reading) {
      TextFileReader reader(pinned, LineEnds::kLf, Gzip::kDecompress);
      EXPECT_EQ(LinesToTheEnd(reader), (std::vector<std::string>{"a", "b"}));
      EXPECT_EQ(reader.name(), name);
    }
    std::filesystem::remove(name);
    std::filesystem::remove(name + ".1");
  }

  testing::WriteFile(name + ".2.gz", testing::Gzipped("old\n"));
  const PinnedFile packed(name + ".2.gz");
  std::filesystem::remove(name + ".2.gz");
  TextFileReader reader(packed, LineEnds::kLf, Gzip::kDecompress);
  EXPECT_TRUE(reader.decompressing());
  EXPECT_EQ(LinesToTheEnd(reader), (std::vector<std::string>{"old"}));

  // The same file under two names is the same file; a copy is not.
  testing::WriteFile(name, "a\n");
  std::filesystem::create_hard_link(name, name + ".1");
  testing::WriteFile(name + ".2", "a\n");
  EXPECT_TRUE(PinnedFile(name).SameFileAs(PinnedFile(name + ".1")));
  EXPECT_FALSE(PinnedFile(name).SameFileAs(PinnedFile(name + ".2")));

  ASSERT_EQ(::mkfifo(dir.file("fifo.log").c_str(), 0644), 0);
  const std::pair<std::string, int> refused[] = {{dir.file("none.log"), ENOENT}, {dir.file("fifo.log"), EINVAL}};
  for (const auto& [path, code] : refused) {
    try {
      const PinnedFile pin(path);
      ADD_FAILURE() << path << " pinned";
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), code) << path;
      EXPECT_EQ(error.file(), path);
    }
  }
}

}  // namespace
}  // namespace varnex
