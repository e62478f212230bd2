/*
 * Checks which pixels a buffer's line drawing sets, reading them back one at a time instead of
 * comparing against stored images. One test lists the exact pixels of short lines, one compares a
 * clipped view with a larger unclipped one over many random lines, and one uses end points near
 * the limits of int. Each test clears the area it reads to 0 and then draws in a non-zero colour,
 * since a pixel counts as drawn when it is not 0.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

#include "imaging/buffer.h"

namespace line_test {

using namespace rasteron;

namespace {

// Scans the inclusive clip rectangle row by row, so points come out in the view's own coordinates
// and a pixel drawn twice appears once.
std::vector<std::pair<int, int>> Drawn(Buffer& b) {
  std::vector<std::pair<int, int>> out;
  for (int y = b.clip.top; y <= b.clip.bottom; ++y)
    for (int x = b.clip.left; x <= b.clip.right; ++x)
      if (*b.PixelAt(x, y)) out.emplace_back(x, y);
  return out;
}

}  // namespace

TEST(Line, ExactPixels) {
  using P = std::vector<std::pair<int, int>>;
  // Both end pixels belong to the line, and a tie goes towards the second point: at x = 2 the line
  // from 0,0 to 4,1 passes y = 0.5 and gets row 1, while the reverse line gets row 0.
  struct Case {
    Pair<int> a, b;
    P pixels;
  } cases[] = {
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
      {{4, 1}, {0, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
      {{0, 0}, {1, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
      {{2, 0}, {2, 3}, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}},
      {{3, 5}, {0, 5}, {{0, 5}, {1, 5}, {2, 5}, {3, 5}}},
      {{-5, 1}, {-1, 4}, {}},  // both ends left of the clip
  };
  for (const auto& c : cases) {
    Buffer b;
    b.Alloc(Pair<int>(8, 8));
    b.Box(b.clip, 0);
    b.Line(c.a, c.b, 1);
    P got = Drawn(b);
    P want = c.pixels;
    std::sort(got.begin(), got.end(),
              [](auto l, auto r) { return std::pair(l.second, l.first) < std::pair(r.second, r.first); });
    std::sort(want.begin(), want.end(),
              [](auto l, auto r) { return std::pair(l.second, l.first) < std::pair(r.second, r.first); });
    EXPECT_EQ(got, want) << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y;
  }
}

// A line on a clipped view draws exactly the pixels the unclipped line draws
// inside the clip, whatever the end points.
TEST(Line, ClippingMatchesUnclippedLine) {
  constexpr int kBig = 400, kOff = 150;  // big buffer coordinates run -150..249
  Buffer big;
  big.Alloc(Pair<int>(kBig, kBig));
  Buffer big_view;  // the same pixels with coordinates -150..249
  big_view.Alloc(Pair<int>(kBig, kBig), big.pixels, kBig);
  big_view.clip = Rect(-kOff, -kOff, kBig - kOff - 1, kBig - kOff - 1);
  Buffer small;
  small.Alloc(Pair<int>(40, 30));
  // A view whose coordinates run 10..49 x 5..34.
  Buffer clipped(small, Rect(-10, -5, 39, 29), false);
  // The view's origin is the rectangle's corner, so pixel 0,0 of the small buffer is at 10,5 here,
  // and the clip covers only pixels that exist.
  ASSERT_EQ(clipped.clip, Rect(10, 5, 49, 34));

  std::mt19937 rng(12345);
  // All end points must stay within -150..249 so that the big view never clips: diagonals, the
  // widest derived case, reach from -100 to 80 + 80 = 160.
  std::uniform_int_distribution<int> near(-20, 80), far(-140, 240), kind(0, 3);
  for (int n = 0; n < 100000; ++n) {
    Pair<int> a, b;
    switch (kind(rng)) {
      case 0:
        a = {near(rng), near(rng)};
        b = {near(rng), near(rng)};
        break;
      case 1:
        a = {far(rng), far(rng)};
        b = {far(rng), far(rng)};
        break;
      case 2: {  // exact diagonals
        a = {near(rng), near(rng)};
        const int d = near(rng);
        b = {a.x + d, a.y + (n & 1 ? d : -d)};
        break;
      }
      default: {  // steep
        a = {near(rng), far(rng)};
        b = {a.x + (n % 7) - 3, far(rng)};
      }
    }
    // The top bit keeps the colour non-zero, and n + 1 makes it differ for each line.
    const unsigned color = 0x80000000u | static_cast<unsigned>(n + 1);
    big_view.Box(clipped.clip, 0);  // only the compared window needs clearing
    small.Box(small.clip, 0);
    big_view.Line(a, b, color);
    clipped.Line(a, b, color);
    for (int y = 5; y <= 34; ++y)
      for (int x = 10; x <= 49; ++x)
        if (*clipped.PixelAt(x, y) != *big_view.PixelAt(x, y))
          FAIL() << "line " << a.x << "," << a.y << " -> " << b.x << "," << b.y << " differs at " << x << "," << y;
  }
}

TEST(Line, FarCoordinatesDoNotOverflow) {
  Buffer b;
  b.Alloc(Pair<int>(16, 16));
  b.Box(b.clip, 0);
  // The difference of the coordinates is 4000000000, beyond a 32-bit int.
  b.Line(Pair<int>(-2000000000, -2000000000), Pair<int>(2000000000, 2000000000), 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(*b.PixelAt(i, i), 1u);
  // Exactly 16 pixels means nothing off the diagonal was set.
  EXPECT_EQ(Drawn(b).size(), 16u);
}

}  // namespace line_test
