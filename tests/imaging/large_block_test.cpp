#include "imaging/detail/large_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace large_block_test {

using namespace rasteron::detail;

// Around the size where huge pages start: every byte is usable, large pixel
// blocks sit on a 2 MiB boundary, zeroed blocks are zero, sizes that wrap
// are refused.
TEST(LargeBlock, AlignedUsableAndZeroed) {
  for (size_t bytes : {size_t{1}, kLargeBlock - 1, kLargeBlock, kLargeBlock + 12345}) {
    SCOPED_TRACE(bytes);
    void* p = AllocBlock(bytes);
    ASSERT_NE(p, nullptr);
    if (bytes >= kLargeBlock) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (uintptr_t{2} << 20), 0u);
    }
    std::memset(p, 0xA5, bytes);
    std::free(p);

    ZeroedBlock z;
    ASSERT_TRUE(z.Alloc(bytes / 2, 2));
    ASSERT_TRUE(z.Alloc(bytes, 1));  // a second allocation replaces the first
    auto* b = static_cast<unsigned char*>(z.Data());
    EXPECT_EQ(std::count(b, b + bytes, 0), static_cast<ptrdiff_t>(bytes));
    std::memset(b, 0xA5, bytes);
  }
  EXPECT_EQ(AllocBlock(SIZE_MAX - 1), nullptr);
  ZeroedBlock z;
  EXPECT_FALSE(z.Alloc(SIZE_MAX / 2, 4));
  EXPECT_EQ(z.Data(), nullptr);
}

}  // namespace large_block_test
