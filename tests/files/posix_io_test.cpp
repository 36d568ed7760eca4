#include "files/posix_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace varnex {
namespace {

TEST(SleepMilliseconds, WaitsAboutThatLong) {
  auto start = std::chrono::steady_clock::now();
  SleepMilliseconds(0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
  start = std::chrono::steady_clock::now();
  SleepMilliseconds(30);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(30));
  EXPECT_LT(took, std::chrono::milliseconds(500));
}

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

}  // namespace
}  // namespace varnex
