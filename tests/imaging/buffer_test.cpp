/*
 * Exercises Buffer: who owns its pixels, how clip and stride follow from allocations, views and
 * copies, and what drawing and recolouring leave in memory. The BufferTest cases run on a counting
 * malloc wrapper that the fixture installs before and removes after each test, so ownership can be
 * checked by the number of releases. The BufferDraw and BufferRewrite cases use the allocator in
 * force and look at pixels only. In the checks, own is 0 for the holder that must release, -1 for
 * such a holder whose pixels were shifted to an 8-byte boundary, and 1 for a borrower.
 */
#include "imaging/buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace buffer_test {

using namespace rasteron;

namespace {

// Counts releases and can hand out blocks that are 4 more than a multiple of 8.
struct CountingAllocator {
  static inline int frees = 0;
  // Release reads this flag again to undo the shift, so it must not change while a block is out.
  // AllocSetsClipAndAlignment flips it only after the previous round's buffer has been freed.
  static inline bool misalign = false;
  static void* Allocate(size_t bytes) {
    // The 8 extra bytes leave room for the shift by 4, so the caller still gets every byte it
    // asked for.
    auto* block = static_cast<unsigned char*>(std::malloc(bytes + 8));
    return misalign ? block + 4 : block;  // malloc's blocks are 16-aligned
  }
  static void Release(void* p) {
    ++frees;
    auto* block = static_cast<unsigned char*>(p);
    std::free(misalign ? block - 4 : block);
  }
};

// Buffers local to a test body are destroyed before TearDown runs, so they are gone by the time
// the former allocator returns.
class BufferTest : public ::testing::Test {
protected:
  void SetUp() override {
    CountingAllocator::frees = 0;
    CountingAllocator::misalign = false;
    old_ = Buffer::SetAllocator({&CountingAllocator::Allocate, &CountingAllocator::Release});
  }
  void TearDown() override { Buffer::SetAllocator(old_); }
  BufferAllocator old_{};
};

// Box takes a set bit 31 as an order to XOR (see XorRule), so the bit is masked off to get a plain
// store.
void Fill(Buffer& b, unsigned v) { b.Box(b.clip, v & 0x7FFFFFFF); }

}  // namespace

// Each size has a zero or negative side. The 2 by 2 allocation comes first so that the second
// Alloc has real pixels to drop and fields to reset.
TEST_F(BufferTest, EmptyAllocations) {
  const Pair<int> sizes[] = {{0, 5}, {5, -1}, {0, 0}, {-3, 4}};
  for (auto s : sizes) {
    Buffer b;
    b.Alloc(Pair<int>(2, 2));
    b.Alloc(s);
    EXPECT_EQ(b.pixels, nullptr);
    EXPECT_EQ(b.clip, EmptyRect);
    EXPECT_EQ(b.own, 0);
    EXPECT_EQ(b.stride, 0);
  }
}

TEST_F(BufferTest, AllocSetsClipAndAlignment) {
  for (bool misalign : {false, true}) {
    CountingAllocator::misalign = misalign;
    Buffer b;
    b.Alloc(Pair<int>(7, 3));
    ASSERT_NE(b.pixels, nullptr);
    // A misaligned block starts 4 past a multiple of 8, so the buffer skips one 4-byte pixel and
    // records that as -1. Free has to step back by the same pixel, or Release would pass std::free
    // a pointer malloc never returned.
    EXPECT_EQ(b.own, misalign ? -1 : 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.pixels) % 8, 0u);
    EXPECT_EQ(b.stride, 7);
    // Clip edges are inclusive: 7 by 3 pixels end at right 6 and bottom 2.
    EXPECT_EQ(b.clip, Rect(0, 0, 6, 2));
    Fill(b, 0x123456);  // every pixel is writable (ASan)
    CountingAllocator::frees = 0;
    b.Free();
    EXPECT_EQ(CountingAllocator::frees, 1);
  }
}

TEST_F(BufferTest, OversizedAllocationIsRefused) {
  // The limit outlives this buffer, so the previous value is kept and put back below.
  const uint64_t old = Buffer::SetAllocLimit(1000);
  Buffer b;
  b.Alloc(Pair<int>(16, 16));  // 1024 bytes of pixels
  EXPECT_EQ(b.pixels, nullptr);
  b.Alloc(Pair<int>(10, 25));  // exactly 1000
  EXPECT_NE(b.pixels, nullptr);
  Buffer::SetAllocLimit(old);
  Buffer huge;
  // The product of the sides is 1 modulo 2^32, so 32-bit arithmetic would see a request for just 4
  // bytes.
  huge.Alloc(Pair<int>(0x7FFFFFFF, 0x7FFFFFFF));  // would wrap in 32 bits
  EXPECT_EQ(huge.pixels, nullptr);
  EXPECT_EQ(huge.clip, EmptyRect);
}

TEST_F(BufferTest, Views) {
  Buffer parent;
  parent.Alloc(Pair<int>(10, 10));
  // The rectangle is cut to the parent. With keep the view uses the parent's coordinates; without
  // it the rectangle's own corner becomes (0, 0), so (3,4,6,20) is cut to (3,4,6,9) and then
  // shifted to (0,0,3,5).
  struct Case {
    Rect r;
    bool keep;
    Rect clip;
    Pair<int> origin;  // parent pixel under the view's clip corner
  } cases[] = {
      {WholeParent, false, {0, 0, 9, 9}, {0, 0}},      {WholeParent, true, {0, 0, 9, 9}, {0, 0}},
      {{-2, -2, 1, 1}, false, {2, 2, 3, 3}, {0, 0}},   {{-2, -2, 1, 1}, true, {0, 0, 1, 1}, {0, 0}},
      {{3, 4, 6, 20}, false, {0, 0, 3, 5}, {3, 4}},    {{3, 4, 6, 20}, true, {3, 4, 6, 9}, {3, 4}},
      {{10, 0, 12, 3}, false, {0, 0, -1, -1}, {0, 0}},
  };
  for (const auto& c : cases) {
    Buffer v(parent, c.r, c.keep);
    EXPECT_EQ(v.clip, c.clip);
    if (c.clip.Empty()) {
      EXPECT_EQ(v.pixels, nullptr);
      EXPECT_EQ(v.own, 0);
      continue;
    }
    EXPECT_EQ(v.own, 1);
    EXPECT_EQ(v.stride, 10);
    // The pixel pointer belongs to the clip's top left corner, not to coordinate (0, 0), which may
    // lie outside the view.
    EXPECT_EQ(v.pixels, parent.PixelAt(c.origin.x, c.origin.y));
  }
  // A view of (-2,-2,1,1): its pixel (2,2) is the parent's (0,0).
  Buffer v(parent, Rect(-2, -2, 1, 1), false);
  EXPECT_EQ(v.PixelAt(2, 2), parent.PixelAt(0, 0));
  v.Free();
  parent.Free();
  // The views release nothing, whether freed or destroyed; the one release is the parent's.
  EXPECT_EQ(CountingAllocator::frees, 1);
}

TEST_F(BufferTest, CopyAndAssignmentMovePixels) {
  Buffer a;
  a.Alloc(Pair<int>(4, 4));
  unsigned* px = a.pixels;
  {
    Buffer b;
    // Assignment hands ownership over: b must now release, and a stays usable as a borrower of the
    // same memory. The copy into c passes it on again, so freeing a and b releases nothing and the
    // block goes when c is destroyed at the closing brace.
    b = a;
    EXPECT_EQ(b.pixels, px);
    EXPECT_EQ(b.own, 0);
    EXPECT_EQ(a.own, 1);
    EXPECT_EQ(a.pixels, px);
    Buffer c(b);
    EXPECT_EQ(b.own, 1);
    EXPECT_EQ(c.own, 0);
    a.Free();
    b.Free();
    EXPECT_EQ(CountingAllocator::frees, 0);
  }
  EXPECT_EQ(CountingAllocator::frees, 1);
}

TEST_F(BufferTest, SelfAssignmentKeepsPixels) {
  Buffer a;
  a.Alloc(Pair<int>(3, 3));
  Fill(a, 7);
  Buffer& alias = a;
  // Freeing the target first would lose the pixels, and demoting the source to a borrower would
  // leave the block without an owner.
  a = alias;
  EXPECT_EQ(a.own, 0);
  ASSERT_NE(a.pixels, nullptr);
  EXPECT_EQ(*a.PixelAt(2, 2), 7u);
  EXPECT_EQ(CountingAllocator::frees, 0);
}

TEST_F(BufferTest, BorrowedMemory) {
  std::vector<unsigned> mem(20, 0);
  Buffer b;
  b.Alloc(Pair<int>(4, 3), mem.data(), 5);
  EXPECT_EQ(b.own, 1);
  EXPECT_EQ(b.stride, 5);
  EXPECT_EQ(b.clip, Rect(0, 0, 3, 2));
  // Row 2 starts at 2 * 5 = 10, so (1, 2) is element 11.
  b.PutPixel(Pair<int>(1, 2), 9);
  EXPECT_EQ(mem[11], 9u);
  // A null pointer with a stride yields an empty buffer, not a fresh allocation.
  b.Alloc(Pair<int>(4, 3), nullptr, 5);
  EXPECT_EQ(b.pixels, nullptr);
  // A stride of 0 is replaced by the width, 4.
  b.Alloc(Pair<int>(4, 3), mem.data(), 0);
  EXPECT_EQ(b.stride, 4);
  b.Free();
  EXPECT_EQ(CountingAllocator::frees, 0);
}

TEST(BufferDraw, XorRule) {
  Buffer b;
  b.Alloc(Pair<int>(3, 3));
  const unsigned seeds[] = {0x00000000, 0x81ABCDEF, 0x7F123456, 0xFF000000};
  for (unsigned seed : seeds) {
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) *b.PixelAt(x, y) = seed + x * 77 + y * 1013;
    // Reading nine pixels in one go relies on the stride being equal to the width of 3.
    std::vector<unsigned> before(b.pixels, b.pixels + 9);
    // Bit 31 of the colour selects XOR with its lower 31 bits, so drawing the same box twice
    // restores the pixels.
    b.Box(b.clip, 0x80FFFFFF);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(b.pixels[i], before[i] ^ 0x00FFFFFF);
    b.Box(b.clip, 0x80FFFFFF);
    b.Box(b.clip, 0xFFFFFFFF);
    for (int i = 0; i < 9; ++i) {
      EXPECT_EQ(b.pixels[i] & 0x80000000, before[i] & 0x80000000);  // bit 31 never changes
      EXPECT_EQ(b.pixels[i], before[i] ^ 0x7FFFFFFF);
    }
    b.Box(b.clip, 0xFFFFFFFF);
    EXPECT_EQ(std::vector<unsigned>(b.pixels, b.pixels + 9), before);
  }
}

TEST(BufferDraw, RectangleTouchesEachPixelOnce) {
  // One pixel, a column, a row, a 2 by 2 block with no interior, and a 5 by 4 block with one: the
  // shapes where edges coincide or share corners.
  const Rect rects[] = {{2, 2, 2, 2}, {2, 2, 2, 4}, {2, 2, 4, 2}, {2, 2, 3, 3}, {1, 1, 5, 4}};
  for (const Rect& r : rects) {
    Buffer b;
    b.Alloc(Pair<int>(8, 8));
    b.Box(b.clip, 0);
    // XOR with one bit per drawing: a pixel drawn twice would show 0 again.
    b.Rectangle(r, 0x80000001);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
        const bool border = inside && (x == r.left || x == r.right || y == r.top || y == r.bottom);
        EXPECT_EQ(*b.PixelAt(x, y), border ? 1u : 0u) << x << "," << y;
      }
  }
}

TEST(BufferDraw, ClippedPrimitives) {
  Buffer parent;
  parent.Alloc(Pair<int>(6, 6));
  parent.Box(parent.clip, 0);
  // Keeping the parent's coordinates lets the calls below and the final check use the same
  // numbers.
  Buffer v(parent, Rect(2, 2, 3, 3), true);
  v.Box(Rect(-100, -100, 100, 100), 5);
  v.VLine(2, -5, 50, 6);
  v.PutPixel(Pair<int>(1, 1), 9);
  v.Box(Rect(3, 3, 2, 2), 8);  // empty rectangle
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool in = x >= 2 && x <= 3 && y >= 2 && y <= 3;
      // The box leaves 5 in all four view pixels, then the vertical line overwrites column 2 with
      // 6. The outside pixel and the empty box change nothing.
      const unsigned want = !in ? 0 : x == 2 ? 6 : 5;
      EXPECT_EQ(*parent.PixelAt(x, y), want) << x << "," << y;
    }
}

TEST(BufferRewrite, ColourOperations) {
  Buffer b;
  b.Alloc(Pair<int>(2, 2));
  // Each list must hold exactly four values, as the copy runs straight over the 2 by 2 pixels.
  auto set = [&](std::vector<unsigned> v) { std::copy(v.begin(), v.end(), b.pixels); };
  auto get = [&] { return std::vector<unsigned>(b.pixels, b.pixels + 4); };
  // Bool's first argument picks AND (1), OR (2), XOR (3) or shift (4); 5 changes nothing. A
  // negative shift goes right and fills with zeros, and a count of 36 acts as 4, turning
  // 0x80000001 into 0x10.
  struct Case {
    std::vector<unsigned> in;
    void (*op)(Buffer&);
    std::vector<unsigned> out;
  } cases[] = {
      {{1, 2, 1, 0x01000001}, [](Buffer& x) { x.ChColor(1, 3); }, {3, 2, 3, 0x01000001}},
      {{1, 2, 3, 1}, [](Buffer& x) { x.XChColor(1, 2); }, {2, 1, 3, 2}},
      {{0xFF00FF00, 0x12345678, 0, 1},
       [](Buffer& x) { x.Bool(4, static_cast<unsigned>(-8)); },
       {0x00FF00FF, 0x00123456, 0, 0}},
      {{0x80000001, 2, 3, 4}, [](Buffer& x) { x.Bool(4, 36); }, {0x10, 0x20, 0x30, 0x40}},
      {{5, 6, 7, 8}, [](Buffer& x) { x.Bool(4, 0); }, {5, 6, 7, 8}},
      {{5, 6, 7, 8}, [](Buffer& x) { x.Bool(5, 1); }, {5, 6, 7, 8}},
      {{0xFF, 0x0F, 0xF0, 0}, [](Buffer& x) { x.Bool(1, 0x3C); }, {0x3C, 0x0C, 0x30, 0}},
      {{0xF0, 0x0F, 0, 1}, [](Buffer& x) { x.Bool(2, 0x100); }, {0x1F0, 0x10F, 0x100, 0x101}},
      {{0xF0, 0x0F, 0, 1}, [](Buffer& x) { x.Bool(3, 0xFF); }, {0x0F, 0xF0, 0xFF, 0xFE}},
  };
  for (auto& c : cases) {
    set(c.in);
    c.op(b);
    EXPECT_EQ(get(), c.out);
  }
  set({0x00FFFFFF, 0x00123456, 0, 0x00FFFFFF});
  EXPECT_EQ(b.CheckMask(0xFF000000), 0);
  // The third pixel is 0 and the answer is still 1, so not every pixel needs a bit of the mask.
  EXPECT_EQ(b.CheckMask(0x00000002), 1);
  Buffer empty;
  EXPECT_EQ(empty.CheckMask(0xFFFFFFFF), 0);
  empty.ChColor(0, 1);  // nothing to do, nothing to crash
}

TEST(BufferRewrite, VClrPattern) {
  Buffer b;
  b.Alloc(Pair<int>(3, 2));
  for (int i = 0; i < 6; ++i) b.pixels[i] = 0xFF;
  b.VClr(17);
  EXPECT_EQ(*b.PixelAt(0, 0), 0x1000007Fu);
  // Against pixel (0, 0) the result gains 2 in bits 16 to 23 and 1 in bits 8 to 15, the pixel's x
  // and y.
  EXPECT_EQ(*b.PixelAt(2, 1), 0x1002017Fu);
}

TEST(Geometry, Constants) {
  EXPECT_EQ(Matrix2DUnit, Matrix2D(1, 0, 0, 1));
  EXPECT_EQ(PointOne, Pair<int>(1, 1));
  EXPECT_EQ(Vector2DUnitY, Pair<double>(0.0, 1.0));
  EXPECT_EQ(Buffer::GetDefaultX(), 256);
  EXPECT_EQ(Buffer::GetDefaultY(), 192);
}

}  // namespace buffer_test
