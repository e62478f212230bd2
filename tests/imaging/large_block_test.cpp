#include "imaging/detail/large_block.h"

#include <gtest/gtest.h>

#include "imaging/buffer.h"
#include "imaging/kept_blocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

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
    ReleaseBlock(p);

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

// A released large block is kept and serves the next request of about its
// size (no larger, at least half), whichever allocator the buffers use by
// then; a request none serves gives back the kept blocks too small for it
// and leaves the larger ones; trimming gives back the rest.
TEST(LargeBlock, ReleasedBlocksServeTheNextOfTheirSize) {
  const size_t mb = size_t{1} << 20;
  TrimBlockPool();
  ReleaseBlock(AllocBlock(20 * mb));
  if (PooledBlockBytes() == 0) GTEST_SKIP() << "this build keeps no blocks (sanitizer)";
  EXPECT_EQ(PooledBlockBytes(), 20 * mb);
  EXPECT_EQ(TrimBlockPool(), 20 * mb);

  // Requests are whole 2 MiB: 7 MiB asks for 8, a third of the kept 20 MiB.
  struct Case {
    size_t request;
    bool reused;
    size_t keptAfter;
  } cases[] = {
      {20 * mb, true, 0}, {11 * mb, true, 0}, {10 * mb, true, 0}, {7 * mb, false, 20 * mb}, {21 * mb, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    auto* a = static_cast<unsigned char*>(AllocBlock(20 * mb));
    ASSERT_NE(a, nullptr);
    std::memset(a, 0x5A, 20 * mb);
    ReleaseBlock(a);
    auto* b = static_cast<unsigned char*>(AllocBlock(c.request));
    ASSERT_NE(b, nullptr);
    // Fresh pages come zeroed; a kept block keeps what it held.
    EXPECT_EQ(b[0] == 0x5A && b[c.request - 1] == 0x5A, c.reused);
    EXPECT_EQ(PooledBlockBytes(), c.keptAfter);
    std::memset(b, 1, c.request);
    ReleaseBlock(b);
    TrimBlockPool();
  }

  // A buffer's pooled block goes back to the pool under another allocator;
  // that allocator's own blocks go to it.
  static int released = 0;
  rasteron::Buffer image;
  image.Alloc({2560, 2048});  // 20 MiB and the 16 bytes: a block of 22 MiB
  ASSERT_NE(image.pixels, nullptr);
  const rasteron::BufferAllocator old = rasteron::Buffer::SetAllocator({[](size_t n) { return std::malloc(n); },
                                                                        [](void* p) {
                                                                          ++released;
                                                                          std::free(p);
                                                                        }});
  rasteron::Buffer small;
  small.Alloc({10, 10});
  small.Free();
  image.Free();
  rasteron::Buffer::SetAllocator(old);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(PooledBlockBytes(), 22 * mb);
  EXPECT_EQ(TrimBlockPool(), 22 * mb);
  EXPECT_EQ(PooledBlockBytes(), 0u);
}

// How many of the pages of [p, p + bytes) are in memory.
size_t ResidentPages(void* p, size_t bytes) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> in((bytes + page - 1) / page);
  if (mincore(p, bytes, in.data()) != 0) return 0;
  return size_t(std::count_if(in.begin(), in.end(), [](unsigned char v) { return v & 1; }));
}

// An undo step cut down within its block gives the pages behind it back:
// they read as zeros. Released, such a block serves a request only after
// the blocks kept whole, and then with every page in memory again.
TEST(LargeBlock, BlocksWithPagesGivenBackServeLastAndComeBackWhole) {
  const size_t mb = size_t{1} << 20, page = size_t(sysconf(_SC_PAGESIZE));
  TrimBlockPool();
  auto* cut = static_cast<unsigned char*>(AllocBlock(20 * mb));
  auto* whole = static_cast<unsigned char*>(AllocBlock(20 * mb));
  ASSERT_NE(cut, nullptr);
  ASSERT_NE(whole, nullptr);
  std::memset(cut, 0x11, 20 * mb);
  std::memset(whole, 0x22, 20 * mb);
  // Not on a page boundary: only the whole pages after it go.
  GiveBackPages(cut + 4 * mb + 1, 16 * mb - 1);
  // Counted before the reads below, which map the pages they read.
  EXPECT_EQ(ResidentPages(cut, 20 * mb), (4 * mb + page) / page);
  EXPECT_EQ(cut[4 * mb], 0x11);
  EXPECT_EQ(cut[4 * mb + page], 0);
  EXPECT_EQ(cut[20 * mb - 1], 0);
  ReleaseBlock(cut);  // kept first: without the mark it would serve first
  ReleaseBlock(whole);
  if (PooledBlockBytes() == 0) GTEST_SKIP() << "this build keeps no blocks (sanitizer)";
  EXPECT_EQ(AllocBlock(20 * mb), whole);
  void* again = AllocBlock(20 * mb);
  EXPECT_EQ(again, cut);
  EXPECT_EQ(ResidentPages(again, 20 * mb), 20 * mb / page);
  ReleaseBlock(again);
  ReleaseBlock(whole);
  TrimBlockPool();
}

// A block prepared for a picture's size is made ready in the background,
// every page touched, and kept: the next buffer of that size gets it. With
// one ready, preparing again adds none; a picture too small for a pooled
// block prepares nothing.
TEST(LargeBlock, APreparedBlockIsReadyWholeForTheNextBufferOfItsSize) {
  const size_t mb = size_t{1} << 20, page = size_t(sysconf(_SC_PAGESIZE));
  TrimBlockPool();
  ReleaseBlock(AllocBlock(20 * mb));
  if (PooledBlockBytes() == 0) GTEST_SKIP() << "this build keeps no blocks (sanitizer)";
  TrimBlockPool();
  const auto waitForBlocks = [] {
    // Made in the background: waited for, at most 20 s.
    for (int i = 0; i < 2000 && PooledBlockBytes() == 0; ++i) usleep(10000);
  };
  rasteron::PrepareBlock(100, 100);
  usleep(50000);
  EXPECT_EQ(PooledBlockBytes(), 0u);

  rasteron::PrepareBlock(2560, 2048);  // 20 MiB of pixels
  waitForBlocks();
  const size_t kept = PooledBlockBytes();
  EXPECT_GE(kept, 20 * mb);
  rasteron::PrepareBlock(2560, 2048);
  usleep(50000);
  EXPECT_EQ(PooledBlockBytes(), kept);
  rasteron::Buffer picture;
  picture.Alloc({2560, 2048});
  ASSERT_NE(picture.pixels, nullptr);
  EXPECT_EQ(PooledBlockBytes(), 0u);
  EXPECT_EQ(ResidentPages(picture.pixels, 20 * mb), 20 * mb / page);
  picture.Free();
  TrimBlockPool();
}

// A fresh block comes whole and zeroed, every page in memory, whether it is
// meant for huge pages or not and whether or not it is large enough for
// helper threads to fault it in.
TEST(LargeBlock, AFreshBlockComesWholeAndZeroed) {
  const size_t mb = size_t{1} << 20, page = size_t(sysconf(_SC_PAGESIZE));
  TrimBlockPool();
  ReleaseBlock(AllocBlock(20 * mb));
  if (PooledBlockBytes() == 0) GTEST_SKIP() << "this build keeps no blocks (sanitizer)";
  struct Case {
    size_t bytes;
    bool huge;
  };
  for (const Case c :
       {Case{4 * mb, false}, Case{4 * mb, true}, Case{26 * mb + 12345, false}, Case{26 * mb + 12345, true}}) {
    SCOPED_TRACE(testing::Message() << c.bytes << (c.huge ? " huge" : ""));
    TrimBlockPool();
    rasteron::SetFreshBlocksHuge(c.huge);
    auto* p = static_cast<unsigned char*>(AllocBlock(c.bytes));
    rasteron::SetFreshBlocksHuge(false);
    ASSERT_NE(p, nullptr);
    const size_t whole = (c.bytes + page - 1) / page * page;
    EXPECT_EQ(ResidentPages(p, whole), whole / page);
    EXPECT_EQ(std::count(p, p + c.bytes, 0), static_cast<ptrdiff_t>(c.bytes));
    ReleaseBlock(p);
  }
  TrimBlockPool();
}

}  // namespace large_block_test
