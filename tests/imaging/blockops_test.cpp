#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "imaging/buffer.h"
#include "tests/imaging/buffer_util.h"

namespace blockops_test {

using namespace rasteron;
using namespace testutil;

namespace {

// What Copy must do, pixel by pixel, reading from an untouched source.
void ModelCopy(Buffer& dst, const std::vector<unsigned>& src_pixels, const Rect& src_clip, Pair<int> pos,
               unsigned key) {
  const int sw = src_clip.right - src_clip.left + 1;
  for (int y = dst.clip.top; y <= dst.clip.bottom; ++y)
    for (int x = dst.clip.left; x <= dst.clip.right; ++x) {
      const int sx = x - pos.x, sy = y - pos.y;
      if (sx < src_clip.left || sx > src_clip.right || sy < src_clip.top || sy > src_clip.bottom) continue;
      const unsigned v = src_pixels[(sy - src_clip.top) * sw + (sx - src_clip.left)];
      if (key == 0xFFFFFFFFu || v != key) Set(dst, x, y, v);
    }
}

}  // namespace

// Copying a view onto an overlapping part of the same memory, in every
// direction, gives what a copy from an untouched source gives; views 8 and 7
// pixels wide, so keyed rows end on a whole group of four and between groups.
TEST(Copy, OverlappingViewsInEveryDirection) {
  const Pair<int> shifts[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {3, -2}, {-2, 3}, {5, 0}, {-6, 1}};
  for (int right : {10, 9})
    for (unsigned key : {0xFFFFFFFFu, 7u}) {
      for (Pair<int> s : shifts) {
        Owned whole(14, 11);
        for (int y = 0; y < 11; ++y)
          for (int x = 0; x < 14; ++x) Set(whole.buf, x, y, key == 7u ? (x * 3 + y) % 9 : Hash(x, y));
        Owned expected(14, 11);
        Buffer src_view(whole.buf, Rect(3, 2, right, 8), true);
        const std::vector<unsigned> src_pixels = Snapshot(src_view);
        std::copy(whole.memory.begin(), whole.memory.end(), expected.memory.begin());
        ModelCopy(expected.buf, src_pixels, src_view.clip, s, key);

        whole.buf.Copy(src_view, s, key);
        EXPECT_EQ(whole.memory, expected.memory)
            << "shift " << s.x << "," << s.y << " key " << key << " right " << right;
      }
    }
}

// Two views of one block with their own coordinates: the copy direction
// follows the addresses, not the coordinates.
TEST(Copy, OverlappingViewsWithOwnCoordinates) {
  for (int dx : {-1, 1}) {
    Owned whole(9, 4);
    FillHash(whole.buf);
    std::vector<unsigned> before = whole.memory;
    Buffer a(whole.buf, Rect(2, 0, 6, 3), false);  // pixels 2..6, clip 0..4
    Buffer b(whole.buf, Rect(2 + dx, 0, 6 + dx, 3), false);
    b.Copy(a, PointZero, 0xFFFFFFFFu);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(Get(whole.buf, 2 + dx + x, y), before[y * 9 + 2 + x]);
  }
}

TEST(Copy, KeyRuleAndClipping) {
  struct Case {
    unsigned key;
    Pair<int> pos;
  } cases[] = {
      {0xFFFFFFFFu, {0, 0}},    // no key: even 0xFFFFFFFF pixels are copied
      {0x00FF0000u, {2, 1}},    // a colour of the source is skipped
      {0xFF00FF00u, {-3, -2}},  // compared in all 32 bits
      {0xFFFFFFFFu, {20, 0}},   // wholly outside: nothing
      {0xFFFFFFFFu, {-5, 4}},
  };
  const unsigned colours[] = {0xFFFFFFFFu, 0x00FF0000u, 0xFF00FF00u, 0x0000FF00u, 0x12345678u};
  for (const Case& c : cases) {
    Owned src(6, 5, -2, 3);  // coordinates start at (-2, 3)
    for (int y = 3; y < 8; ++y)
      for (int x = -2; x < 4; ++x) Set(src.buf, x, y, colours[(x + 2 + y) % 5]);
    Owned dst(8, 9, 0, 2);
    FillHash(dst.buf, 1);
    Owned expected(8, 9, 0, 2);
    std::copy(dst.memory.begin(), dst.memory.end(), expected.memory.begin());
    ModelCopy(expected.buf, src.memory, src.buf.clip, c.pos, c.key);
    dst.buf.Copy(src.buf, c.pos, c.key);
    EXPECT_EQ(dst.memory, expected.memory) << "key " << std::hex << c.key;
  }
}

TEST(Swap, ExchangesTheCommonRectangle) {
  Owned a(6, 5);
  Owned b(5, 5, 3, 2);  // overlaps a's (3..5, 2..4)
  FillHash(a.buf, 1);
  FillHash(b.buf, 2);
  a.buf.Swap(b.buf);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool common = x >= 3 && y >= 2;
      EXPECT_EQ(Get(a.buf, x, y), Hash(x, y, common ? 2 : 1)) << x << "," << y;
    }
  for (int y = 2; y < 7; ++y)
    for (int x = 3; x < 8; ++x) {
      const bool common = x <= 5 && y <= 4;
      EXPECT_EQ(Get(b.buf, x, y), Hash(x, y, common ? 1 : 2)) << x << "," << y;
    }
}

// CopyLine copies exactly the source pixels Line draws (inside the source)
// whose targets lie inside the target.
TEST(CopyLine, VisitsThePixelsLineDraws) {
  std::mt19937 rng(12345);
  auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int iter = 0; iter < 400; ++iter) {
    Owned src(23, 17, -4, 2);
    FillHash(src.buf, 3);
    for (unsigned& v : src.memory) v |= 1;  // never 0, so copied pixels show
    Owned dst(19, 15, 1, -3);
    Pair<int> p1(coord(-12, 30), coord(-8, 26)), p2(coord(-12, 30), coord(-8, 26));
    if (iter % 7 == 0) p2.x = p1.x;
    if (iter % 11 == 0) p2.y = p1.y;
    const Pair<int> offset(coord(-6, 6), coord(-6, 6));

    Owned marks(23, 17, -4, 2);  // the source clip, with Line's pixels marked
    marks.buf.Line(p1, p2, 1);
    dst.buf.CopyLine(src.buf, p1, p2, offset);
    for (int y = dst.buf.clip.top; y <= dst.buf.clip.bottom; ++y)
      for (int x = dst.buf.clip.left; x <= dst.buf.clip.right; ++x) {
        const int sx = x - offset.x, sy = y - offset.y;
        const bool on_line = sx >= -4 && sx <= 18 && sy >= 2 && sy <= 18 && Get(marks.buf, sx, sy);
        ASSERT_EQ(Get(dst.buf, x, y), on_line ? Get(src.buf, sx, sy) : 0u)
            << "line " << p1.x << "," << p1.y << " -> " << p2.x << "," << p2.y << " offset " << offset.x << ","
            << offset.y << " at " << x << "," << y;
      }
  }
}

// ---- outlines ---------------------------------------------------------------------

namespace {

// The outline rules by their definition: a pixel changes when one of its 8
// neighbours inside the clip is region, judged on the picture before the pass.
std::vector<unsigned> ModelOutline(const std::vector<unsigned>& in, int w, int h, unsigned a, unsigned b, bool eq) {
  std::vector<unsigned> out = in;
  auto region = [&](unsigned v) { return eq ? v == a : (v != a && v != b); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned v = in[y * w + x];
      if (eq ? v == a : !(v == a || v == b)) continue;
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if ((dx || dy) && nx >= 0 && nx < w && ny >= 0 && ny < h && region(in[ny * w + nx])) near = true;
        }
      if (near) out[y * w + x] = b;
    }
  return out;
}

}  // namespace

TEST(Outline, SinglePixels) {
  const unsigned A = 0x00AA0000u, B = 0x000000BBu, O = 0x00000077u;
  struct Case {
    bool eq;
    int px, py;  // the odd pixel
    unsigned field, odd;
    int changed;  // pixels that become B
  } cases[] = {
      {true, 2, 2, O, A, 8},   // a pixel of a in the middle: its 8 neighbours
      {true, 0, 0, O, A, 3},   // in a corner: 3
      {false, 2, 2, A, O, 8},  // a pixel of another colour in a field of a
      {false, 2, 4, A, O, 5},  // in the bottom row's middle: 5
  };
  for (const Case& c : cases) {
    Owned buf(5, 5);
    Fill(buf.buf, c.field);
    Set(buf.buf, c.px, c.py, c.odd);
    if (c.eq) buf.buf.OutlineEQ(A, B);
    else buf.buf.OutlineNE(A, B);
    int changed = 0;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) {
        const unsigned v = Get(buf.buf, x, y);
        const bool neighbour = std::abs(x - c.px) <= 1 && std::abs(y - c.py) <= 1 && (x != c.px || y != c.py);
        if (x == c.px && y == c.py) EXPECT_EQ(v, c.odd);
        else EXPECT_EQ(v, neighbour ? B : c.field) << x << "," << y;
        changed += v == B;
      }
    EXPECT_EQ(changed, c.changed);
  }
}

// Random pictures of a few colours, on views whose rows lie inside a wider
// block, against the rule itself; includes one-row and one-column buffers and
// the outline colour equal to the region colour.
TEST(Outline, MatchesTheNeighbourRule) {
  std::mt19937 rng(777);
  const Pair<int> sizes[] = {{1, 1}, {7, 1}, {1, 6}, {2, 2}, {9, 7}, {16, 5}};
  const unsigned palette[] = {1, 2, 3};
  for (bool eq : {true, false})
    for (Pair<int> s : sizes)
      for (int iter = 0; iter < 30; ++iter) {
        const unsigned a = palette[iter % 3];
        const unsigned b = iter % 5 == 0 ? a : palette[(iter + 1) % 3];
        Owned block(s.x + 4, s.y + 2);
        for (unsigned& v : block.memory) v = 0xEEEEEEEEu;
        Buffer view(block.buf, Rect(2, 1, s.x + 1, s.y), false);
        std::vector<unsigned> in;
        for (int y = 0; y < s.y; ++y)
          for (int x = 0; x < s.x; ++x) {
            const unsigned v = palette[rng() % 3];
            Set(view, x, y, v);
            in.push_back(v);
          }
        if (eq) view.OutlineEQ(a, b);
        else view.OutlineNE(a, b);
        ASSERT_EQ(Snapshot(view), ModelOutline(in, s.x, s.y, a, b, eq))
            << (eq ? "EQ " : "NE ") << s.x << "x" << s.y << " a=" << a << " b=" << b;
        for (int y = 0; y < s.y + 2; ++y)  // nothing outside the view changed
          for (int x = 0; x < s.x + 4; ++x)
            if (x < 2 || x > s.x + 1 || y < 1 || y > s.y) {
              ASSERT_EQ(Get(block.buf, x, y), 0xEEEEEEEEu);
            }
      }
}

}  // namespace blockops_test
