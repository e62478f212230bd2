/*
 * Tests Buffer::Scale, which draws a source buffer into a target at a signed size, a position, a
 * colour key and a sampling mode. Small hand-worked pictures pin down mirroring, the automatic
 * mode, rounding, keying and the fixed-point step. ModelScale then restates the rule pixel by
 * pixel, and random cases compare its whole target memory with that of Scale. In these tests a
 * negative size mirrors that axis, and the key 0xFFFFFFFF turns keying off.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "imaging/buffer.h"
#include "tests/imaging/buffer_util.h"

namespace scale_test {

using namespace rasteron;
using namespace testutil;

namespace {

// Works from the clip corner, so it also suits buffers whose coordinates do not start at zero.
void Put2x2(Buffer& b, unsigned p00, unsigned p10, unsigned p01, unsigned p11) {
  Set(b, b.clip.left, b.clip.top, p00);
  Set(b, b.clip.left + 1, b.clip.top, p10);
  Set(b, b.clip.left, b.clip.top + 1, p01);
  Set(b, b.clip.left + 1, b.clip.top + 1, p11);
}

}  // namespace

TEST(Scale, DoublesAndMirrors) {
  const unsigned a = 0x11, b = 0x22, c = 0x33, d = 0x44;
  struct Case {
    Pair<int> size;
    std::vector<unsigned> want;  // row by row
  } cases[] = {
      {{4, 4}, {a, a, b, b, a, a, b, b, c, c, d, d, c, c, d, d}},
      {{-2, 2}, {b, a, d, c}},
      {{2, -2}, {c, d, a, b}},
      {{-2, -2}, {d, c, b, a}},
      {{-4, 2}, {b, b, a, a, d, d, c, c}},
  };
  for (const Case& k : cases) {
    // The source origin of 5,-3 shows that sampling counts from the source's clip corner, not from
    // 0,0.
    Owned src(2, 2, 5, -3);
    Put2x2(src.buf, a, b, c, d);
    const int w = std::abs(k.size.x), h = std::abs(k.size.y);
    // One spare pixel on every side, with the picture itself at 0,0, makes a write beyond the
    // requested size visible.
    Owned dst(w + 2, h + 2, -1, -1);
    dst.buf.Scale(src.buf, k.size, PointZero, 0xFFFFFFFFu, 0);
    std::vector<unsigned> got;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) got.push_back(Get(dst.buf, x, y));
    EXPECT_EQ(got, k.want) << k.size.x << "," << k.size.y;
    for (int x = -1; x <= w; ++x) EXPECT_EQ(Get(dst.buf, x, -1), 0u);  // border untouched
    for (int y = -1; y <= h; ++y) EXPECT_EQ(Get(dst.buf, w, y), 0u);
  }
}

// Mode -1 samples once while the scale lies strictly between 2/3 and 3/2 on
// both axes, and averages otherwise.
TEST(Scale, AutomaticMode) {
  // From 10, 14 is a scale of 1.4 and samples, while 15 is exactly 3/2 and averages, even when
  // only one axis reaches it. Likewise 7 samples and 6 averages. The sign plays no part: 10 to -10
  // counts as 1.
  struct Case {
    Pair<int> from, to;
    int expect_mode;
  } cases[] = {
      {{10, 10}, {14, 14}, 0}, {{10, 10}, {15, 15}, 1},  {{10, 10}, {14, 15}, 1},  {{10, 10}, {7, 7}, 0},
      {{10, 10}, {6, 6}, 1},   {{10, 10}, {10, -10}, 0}, {{10, 10}, {-15, 10}, 1},
  };
  for (const Case& c : cases) {
    Owned src(c.from.x, c.from.y);
    FillHash(src.buf);
    const int w = std::abs(c.to.x), h = std::abs(c.to.y);
    Owned automatic(w, h), sampled(w, h), averaged(w, h);
    automatic.buf.Scale(src.buf, c.to, PointZero, 0xFFFFFFFFu, -1);
    sampled.buf.Scale(src.buf, c.to, PointZero, 0xFFFFFFFFu, 0);
    averaged.buf.Scale(src.buf, c.to, PointZero, 0xFFFFFFFFu, 7);
    // If both modes gave the same pixels, the comparison below would prove nothing. At equal size
    // the four sub-samples hit one source pixel, so only the dropped top byte tells the modes
    // apart.
    ASSERT_NE(sampled.memory, averaged.memory);
    EXPECT_EQ(automatic.memory, c.expect_mode ? averaged.memory : sampled.memory)
        << c.from.x << "x" << c.from.y << " -> " << c.to.x << "x" << c.to.y;
  }
}

TEST(Scale, AveragingRoundsAndDropsTheTopByte) {
  Owned src(2, 2);
  Put2x2(src.buf, 0x00FF00FFu, 0x0000FF00u, 0x00FFFFFFu, 0);
  Owned dst(1, 1);
  dst.buf.Scale(src.buf, Pair<int>(1, 1), PointZero, 0xFFFFFFFFu, 1);
  // Each channel adds two 0xFF and two 0: (255 + 255 + 0 + 0 + 2) div 4 = 128. Without the added 2
  // it would be 127.
  EXPECT_EQ(Get(dst.buf, 0, 0), 0x00808080u);

  Put2x2(src.buf, 0xFF010203u, 0x80010203u, 0x01010203u, 0xFE010204u);
  dst.buf.Scale(src.buf, Pair<int>(1, 1), PointZero, 0xFFFFFFFFu, 1);
  EXPECT_EQ(Get(dst.buf, 0, 0), 0x00010203u);  // (3+3+3+4+2) div 4 = 3
}

TEST(Scale, KeyedSamples) {
  const unsigned K = 0x00ABCDEFu, under = 0x00102030u;
  Owned src(2, 2);
  Put2x2(src.buf, K, 0x00040404u, K, K);
  // Mode 0: keyed pixels leave the target as it was.
  Owned dst(2, 2);
  Fill(dst.buf, under);
  dst.buf.Scale(src.buf, Pair<int>(2, 2), PointZero, K, 0);
  EXPECT_EQ(Snapshot(dst.buf), (std::vector<unsigned>{under, 0x00040404u, under, under}));
  // Averaging: keyed sub-samples take the target's pixel.
  Owned one(1, 1);
  // Averaging reads this pixel for the three keyed sub-samples. Its colour channels add 0, and its
  // top byte must not reach the result.
  Set(one.buf, 0, 0, 0xFF000000u);
  one.buf.Scale(src.buf, Pair<int>(1, 1), PointZero, K, 1);
  EXPECT_EQ(Get(one.buf, 0, 0), 0x00010101u);  // (4 + 0 + 0 + 0 + 2) div 4 per channel
}

// The source position is floor((i + 1/2) * step) with a step truncated to
// 32.32 bits: 6 -> 9 has the step 0.6666666665, so target 1 lands at
// 0.99999999977 and takes source 0, not source 1.
TEST(Scale, TruncatedFixedPointStep) {
  Owned src(6, 1);
  for (int x = 0; x < 6; ++x) Set(src.buf, x, 0, 100 + x);
  Owned dst(9, 1);
  dst.buf.Scale(src.buf, Pair<int>(9, 1), PointZero, 0xFFFFFFFFu, 0);
  // Targets 4 and 7 fall just short of 3 and 5 in the same way, so 102 and 104 appear twice.
  EXPECT_EQ(Snapshot(dst.buf), (std::vector<unsigned>{100, 100, 101, 102, 102, 103, 104, 104, 105}));
}

TEST(Scale, NothingToDraw) {
  Owned src(3, 3);
  FillHash(src.buf);
  Buffer empty;
  for (Pair<int> size : {Pair<int>(0, 4), Pair<int>(4, 0)}) {
    Owned dst(4, 4);
    dst.buf.Scale(src.buf, size, PointZero, 0xFFFFFFFFu, 0);
    dst.buf.Scale(empty, Pair<int>(4, 4), PointZero, 0xFFFFFFFFu, 1);
    dst.buf.Scale(src.buf, Pair<int>(4, 4), Pair<int>(4, 0), 0xFFFFFFFFu, 1);  // beside the clip
    EXPECT_EQ(dst.memory, std::vector<unsigned>(16, 0));
  }
}

namespace {

// The sampling rule in closed form, per target pixel.
void ModelScale(Buffer& dst, const Buffer& src, Pair<int> size, Pair<int> pos, unsigned key, bool average) {
  using u128 = unsigned __int128;
  // Both divide below, so the caller must not pass a size of zero.
  const int64_t W = std::abs(size.x), H = std::abs(size.y);
  const uint64_t sw = src.Width(), sh = src.Height();
  // Whole part and remainder are divided separately: 5 to 2 gives 2 + 1/2. Truncation keeps the
  // step at or below the true ratio, so even the last position, (W - 1/2) * step, stays inside the
  // source and needs no clamping.
  const uint64_t step_x = (sw / W << 32) + ((sw % W) << 32) / W;
  const uint64_t step_y = (sh / H << 32) + ((sh % H) << 32) / H;
  for (int y = dst.clip.top; y <= dst.clip.bottom; ++y)
    for (int x = dst.clip.left; x <= dst.clip.right; ++x) {
      int64_t i = x - int64_t{pos.x}, j = y - int64_t{pos.y};
      if (i < 0 || i >= W || j < 0 || j >= H) continue;
      // The target index is flipped, not the source position, so truncation falls as in the
      // unmirrored picture. With W = 4, index 0 becomes 3.
      if (size.x < 0) i = W - 1 - i;
      if (size.y < 0) j = H - 1 - j;
      auto at = [&](uint64_t fx, uint64_t fy) {
        return Get(src, src.clip.left + static_cast<int>(fx >> 32), src.clip.top + static_cast<int>(fy >> 32));
      };
      const unsigned under = Get(dst, x, y);
      if (!average) {
        // (2i + 1) * step / 2 is (i + 1/2) * step in whole numbers. Going from 2 to 4 the step is
        // 0.5, so i = 1 lands at 0.75 and takes source 0, and i = 2 at 1.25 takes source 1.
        const unsigned v = at(static_cast<uint64_t>(u128(2 * i + 1) * step_x / 2),
                              static_cast<uint64_t>(u128(2 * j + 1) * step_y / 2));
        if (key == 0xFFFFFFFFu || v != key) Set(dst, x, y, v);
        continue;
      }
      // The sub-samples lie at 1/4 and 3/4 of the target pixel on each axis. From 2 to 1 the step
      // is 2, giving 0.5 and 1.5, so each source pixel counts once.
      const uint64_t ax = static_cast<uint64_t>(u128(4 * i + 1) * step_x / 4), bx = ax + step_x / 2;
      const uint64_t ay = static_cast<uint64_t>(u128(4 * j + 1) * step_y / 4), by = ay + step_y / 2;
      unsigned s[4] = {at(ax, ay), at(bx, ay), at(ax, by), at(bx, by)};
      // Starting at 2, half the divisor, rounds to nearest. The largest sum, 4 * 255 + 2, still
      // yields 255, so no channel spills into the next.
      unsigned sum[3] = {2, 2, 2};
      for (unsigned& v : s) {
        // The key is compared with all 32 bits, before the top byte is dropped.
        if (key != 0xFFFFFFFFu && v == key) v = under;
        for (int ch = 0; ch < 3; ++ch) sum[ch] += (v >> (8 * ch)) & 0xFF;
      }
      Set(dst, x, y, (sum[0] / 4) | (sum[1] / 4) << 8 | (sum[2] / 4) << 16);
    }
}

}  // namespace

// Random sizes, mirrors, positions partly outside the target, keys and both
// modes, against the rule in closed form.
TEST(Scale, MatchesTheSamplingRule) {
  // The fixed seed makes a failing case repeatable.
  std::mt19937 rng(99);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int iter = 0; iter < 300; ++iter) {
    Owned src(pick(1, 13), pick(1, 13), pick(-5, 5), pick(-5, 5));
    for (int y = src.buf.clip.top; y <= src.buf.clip.bottom; ++y)
      for (int x = src.buf.clip.left; x <= src.buf.clip.right; ++x)
        Set(src.buf, x, y, Hash(x, y) % 5 == 0 ? 0x00C0FFEEu : Hash(x, y));
    const Pair<int> size(pick(1, 31) * (pick(0, 1) ? 1 : -1), pick(1, 31) * (pick(0, 1) ? 1 : -1));
    const Pair<int> pos(pick(-8, 12), pick(-8, 12));
    const unsigned key = pick(0, 1) ? 0x00C0FFEEu : 0xFFFFFFFFu;
    const bool average = pick(0, 1);
    // Both targets start with the same pattern, so pixels that are keyed out or not covered must
    // match as well.
    Owned dst(20, 18, -2, 1), expected(20, 18, -2, 1);
    FillHash(dst.buf, 5);
    FillHash(expected.buf, 5);
    ModelScale(expected.buf, src.buf, size, pos, key, average);
    dst.buf.Scale(src.buf, size, pos, key, average ? 1 : 0);
    ASSERT_EQ(dst.memory, expected.memory)
        << src.buf.Width() << "x" << src.buf.Height() << " -> " << size.x << "x" << size.y << " at " << pos.x << ","
        << pos.y << (average ? " averaged" : " sampled");
  }
}

}  // namespace scale_test
