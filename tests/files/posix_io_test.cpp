#include "files/posix_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

#include "common/scratch_dir.h"

namespace varnex {
namespace {

// A non-blocking pipe holds far less than is written: WriteFully waits for room until the
// reader has taken every byte, in order.
TEST(WriteFully, WaitsWhileANonBlockingDescriptorIsFull) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::fcntl(fds[1], F_SETFL, O_NONBLOCK), 0);
  std::string bytes(1 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  std::string received;
  std::thread reader([&] {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) received.append(buffer, static_cast<std::size_t>(n));
  });
  EXPECT_TRUE(WriteFully(fds[1], bytes));
  ::close(fds[1]);
  reader.join();
  ::close(fds[0]);
  EXPECT_EQ(received, bytes);
}

TEST(WriteFully, FailsWithErrnoOnABadDescriptor) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  ::close(fds[1]);
  errno = 0;
  EXPECT_FALSE(WriteFully(fds[1], "x"));
  EXPECT_EQ(errno, EBADF);
  EXPECT_TRUE(WriteFully(fds[1], ""));  // nothing to write, nothing attempted
}

// Only regular files are opened, and nothing waits: a pipe without a writer, a device or a
// directory is refused (by the name alone, before any open), a regular file comes back in
// blocking mode.
TEST(OpenRegularFile, RegularFilesOnlyAndNeverWaiting) {
  testing::ScratchDir dir;
  dir.Write("plain.log", "line\r\n");
  ::mkfifo(dir.file("pipe.log").c_str(), 0644);
  std::filesystem::create_symlink("/dev/zero", dir / "zero.log");
  std::filesystem::create_symlink("plain.log", dir / "link.log");
  std::filesystem::create_directory(dir / "dir.log");
  struct Case {
    const char* name;
    int error;
  };
  const Case cases[] = {
      {"plain.log", 0}, {"link.log", 0},          {"pipe.log", EINVAL},
      {"zero.log", EINVAL}, {"dir.log", EISDIR}, {"missing.log", ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errno = 0;
    const int fd = OpenRegularFile(dir.file(c.name).c_str(), O_RDONLY);
    if (c.error != 0) {
      EXPECT_EQ(fd, -1);
      EXPECT_EQ(errno, c.error);
      continue;
    }
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    char bytes[16];
    EXPECT_EQ(::read(fd, bytes, sizeof bytes), 6);
    ::close(fd);
  }
}

TEST(NotRegularFileError, ByTheTypeOfFile) {
  EXPECT_EQ(NotRegularFileError(S_IFREG | 0644), 0);
  EXPECT_EQ(NotRegularFileError(S_IFDIR | 0755), EISDIR);
  for (mode_t type : {S_IFIFO, S_IFCHR, S_IFBLK, S_IFSOCK}) EXPECT_EQ(NotRegularFileError(type | 0644), EINVAL);
}

}  // namespace
}  // namespace varnex
