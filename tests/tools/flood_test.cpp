// Region marking over a Buffer: the marked set against a breadth-first
// reference on random images, and the cases that show the rules (match
// against the start colour, connectivity, the view's edges).
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/flood/flood.h"

namespace tools::flood::flood_test {
namespace {

using rasteron::Buffer;
using rasteron::Rect;

// The set the marking must produce, found the plain way.
std::vector<bool> Reference(const Buffer& view, int sx, int sy, int tol, bool diagonal) {
  const Rect& c = view.clip;
  const int w = view.Width(), h = view.Height();
  std::vector<bool> in(std::size_t(w) * h, false);
  const std::uint32_t e = *view.PixelAt(sx, sy);
  std::deque<std::pair<int, int>> queue{{sx, sy}};
  in[std::size_t(sy - c.top) * w + (sx - c.left)] = true;
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop_front();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx == 0 && dy == 0) || (!diagonal && dx != 0 && dy != 0)) continue;
        const int nx = x + dx, ny = y + dy;
        if (nx < c.left || nx > c.right || ny < c.top || ny > c.bottom) continue;
        const std::size_t i = std::size_t(ny - c.top) * w + (nx - c.left);
        if (in[i] || ColourDistance(*view.PixelAt(nx, ny), e) > tol) continue;
        in[i] = true;
        queue.push_back({nx, ny});
      }
  }
  return in;
}

TEST(FloodTest, MarksExactlyTheConnectedSetOfTheBreadthFirstReference) {
  std::mt19937 random(4711);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int round = 0; round < 1000; ++round) {
    // A few base colours with small variations, so that tolerances matter,
    // and flag bits other than the mark that the marking must ignore.
    const int w = pick(1, 40), h = pick(1, 40);
    std::vector<std::uint32_t> palette(pick(1, 4));
    for (auto& p : palette) p = std::uint32_t(pick(0, 0xFFFFFF));
    Buffer image;
    image.Alloc({w, h});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint32_t p = palette[pick(0, int(palette.size()) - 1)];
        if (pick(0, 3) == 0) p ^= std::uint32_t(pick(0, 7)) << (8 * pick(0, 2));
        if (pick(0, 9) == 0) p |= 0x1000000;
        if (pick(0, 9) == 0) p |= 0x4000000;
        *image.PixelAt(x, y) = p;
      }
    const int tol = std::vector<int>{0, 0, 3, 12, 40, 765}[pick(0, 5)];
    const bool diagonal = pick(0, 1) == 1;
    // Every other round through a view on part of the image.
    Buffer view;
    Rect r(0, 0, w - 1, h - 1);
    if (round % 2) r = Rect(pick(0, w - 1), pick(0, h - 1), w - 1, h - 1);
    view.Alloc(image, r, true);
    const int sx = pick(r.left, r.right), sy = pick(r.top, r.bottom);
    Buffer before;
    before.Alloc({w, h});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) *before.PixelAt(x, y) = *image.PixelAt(x, y);

    const std::vector<bool> expected = Reference(view, sx, sy, tol, diagonal);
    const Rect box = MarkRegion(view, sx, sy, tol, diagonal);
    Rect expectedBox(0x7FFFFFFF, 0x7FFFFFFF, -1, -1);
    const std::string where = "round " + std::to_string(round);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool inView = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
        const bool want = inView && expected[std::size_t(y - r.top) * view.Width() + (x - r.left)];
        const std::uint32_t p = *image.PixelAt(x, y);
        ASSERT_EQ((p & RegionBit) != 0, want) << where << " at " << x << "," << y;
        ASSERT_EQ(p & ~RegionBit, *before.PixelAt(x, y)) << where;  // nothing else changes
        if (want) {
          expectedBox.left = std::min(expectedBox.left, x);
          expectedBox.top = std::min(expectedBox.top, y);
          expectedBox.right = std::max(expectedBox.right, x);
          expectedBox.bottom = std::max(expectedBox.bottom, y);
        }
      }
    ASSERT_EQ(box, expectedBox) << where;
    ASSERT_EQ(FillMarked(view, 0x123456), expectedBox) << where;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(*image.PixelAt(x, y) & RegionBit, 0u) << where;
  }
}

Buffer FromRows(const std::vector<std::string>& rows, std::uint32_t (*colour)(char)) {
  Buffer b;
  b.Alloc({int(rows[0].size()), int(rows.size())});
  for (int y = 0; y < int(rows.size()); ++y)
    for (int x = 0; x < int(rows[0].size()); ++x) *b.PixelAt(x, y) = colour(rows[y][x]);
  return b;
}

std::vector<std::string> Marks(const Buffer& b) {
  std::vector<std::string> rows;
  for (int y = b.clip.top; y <= b.clip.bottom; ++y) {
    std::string row;
    for (int x = b.clip.left; x <= b.clip.right; ++x) row += (*b.PixelAt(x, y) & RegionBit) ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

TEST(FloodTest, ACheckerboardFillsOneSquareWithoutDiagonalAndAllItsColourWithIt) {
  const auto colour = [](char ch) -> std::uint32_t { return ch == 'a' ? 0x000000 : 0xFFFFFF; };
  // Squares of 2 x 2 pixels.
  std::vector<std::string> rows;
  for (int y = 0; y < 6; ++y) {
    std::string row;
    for (int x = 0; x < 6; ++x) row += ((x / 2 + y / 2) % 2) ? 'b' : 'a';
    rows.push_back(row);
  }
  Buffer b = FromRows(rows, colour);
  MarkRegion(b, 2, 2, 0, false);
  EXPECT_EQ(Marks(b), (std::vector<std::string>{"......", "......", "..##..", "..##..", "......", "......"}));
  FillMarked(b, 0);
  MarkRegion(b, 2, 2, 0, true);
  EXPECT_EQ(Marks(b), (std::vector<std::string>{"##..##", "##..##", "..##..", "..##..", "##..##", "##..##"}));
}

TEST(FloodTest, AGradientStopsWhereTheDistanceToTheStartColourExceedsTheTolerance) {
  // Grey steps of 4 per column: neighbours differ by 12, the start by 12 per column.
  Buffer b;
  b.Alloc({20, 3});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 20; ++x) *b.PixelAt(x, y) = std::uint32_t(4 * x) * 0x010101;
  MarkRegion(b, 5, 1, 30, false);
  // Columns 3 .. 7 lie within 30 of column 5 (distance 12 per column, 24 at two).
  EXPECT_EQ(Marks(b),
            (std::vector<std::string>{"...#####............", "...#####............", "...#####............"}));
}

TEST(FloodTest, AStartOutsideTheViewMarksAndReadsNothing) {
  Buffer image;
  image.Alloc({8, 8});
  image.Box(image.clip, 0x808080);
  Buffer view;
  view.Alloc(image, Rect(2, 2, 5, 5), true);
  for (const auto& [x, y] : {std::pair{1, 3}, {6, 3}, {3, 1}, {3, 6}, {-100, 0}})
    EXPECT_TRUE(MarkRegion(view, x, y, 0, true).Empty()) << x << "," << y;
  EXPECT_EQ(Marks(image), std::vector<std::string>(8, "........"));
  // Inside, the marking stops at the view's edges.
  EXPECT_EQ(MarkRegion(view, 3, 3, 0, false), Rect(2, 2, 5, 5));
  EXPECT_EQ(Marks(image), (std::vector<std::string>{"........", "........", "..####..", "..####..", "..####..",
                                                    "..####..", "........", "........"}));
}

TEST(FloodTest, ASnakingRegionIsFoundWholeAndMarkedPixelsAreWalls) {
  // A corridor that runs up and down again: every turn needs the row above.
  Buffer b = FromRows({".#...#...", ".#.#.#.#.", ".#.#.#.#.", "...#...#."},
                      [](char ch) -> std::uint32_t { return ch == '#' ? 0xFF0000 : 0x00FF00; });
  *b.PixelAt(8, 0) |= RegionBit;  // already marked: not entered, not counted
  MarkRegion(b, 0, 0, 0, false);
  EXPECT_EQ(Marks(b), (std::vector<std::string>{"#.###.###", "#.#.#.#..", "#.#.#.#..", "###.###.."}));
}

}  // namespace
}  // namespace tools::flood::flood_test
