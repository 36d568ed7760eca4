// The configuration block inside the built VARNEX.EXE: the file holds its 10-byte signature
// exactly once (a second copy could be found and patched instead), followed by the defaults in
// the stored layout.

#include <gtest/gtest.h>

#include <algorithm>

#include "default_block.h"
#include "executable_image.h"

namespace varnex {
namespace {

using testing::Bytes;

std::size_t CountOccurrences(const Bytes& haystack, const Bytes& needle) {
  std::size_t count = 0;
  for (auto it = haystack.begin();
       (it = std::search(it, haystack.end(), needle.begin(), needle.end())) != haystack.end(); ++it) {
    ++count;
  }
  return count;
}

TEST(ExecutableBlockTest, BuiltExecutableHoldsTheSignatureOnceFollowedByTheDefaults) {
  const Bytes exe = testing::ReadBytes(VARNEX_EXE);
  const Bytes signature = testing::SignatureBytes();
  ASSERT_EQ(CountOccurrences(exe, signature), 1u) << "the block must lie in the executable exactly once";
  const auto at = std::search(exe.begin(), exe.end(), signature.begin(), signature.end());
  ASSERT_GE(exe.end() - at, 388);
  EXPECT_EQ(Bytes(at, at + 388), testing::ExpectedDefaultBlock());
}

}  // namespace
}  // namespace varnex
