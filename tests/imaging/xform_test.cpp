#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "imaging/buffer.h"
#include "tests/imaging/buffer_util.h"

using namespace rasteron;
using namespace testutil;

// Counts every allocation of the test program, so a test can tell that a call
// allocated nothing.
namespace {
std::atomic<long> g_allocations{0};
}
// The replacement pair below is malloc/free on both sides.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr unsigned kNoKey = 0xFFFFFFFFu;

std::vector<Span> RenderRows(Buffer& b, std::vector<Pair<double>> corners, int mode, Pair<int>& origin, int& rows) {
  std::unique_ptr<Span[]> spans = b.Render(corners.data(), origin, rows, mode);
  if (!spans) return {};
  return std::vector<Span>(spans.get(), spans.get() + rows * (mode ? 2 : 1));
}

}  // namespace

TEST(Render, FigureOutsideTheClipAllocatesNothing) {
  Owned target(10, 8, 3, 2);
  const std::vector<Pair<double>> quads[] = {
      {{-5, 3}, {2, 3}, {2.9, 9}, {-5, 9}},        // left of the clip
      {{14, 3}, {20, 3}, {20, 5}, {13.6, 5}},      // right of it (13.6 rounds to 14)
      {{4, -6}, {9, -6}, {9, 2.2}, {4, 2.2}},      // above (samples 2.25, 2.5 not reached)
      {{4, 10.6}, {9, 10.6}, {9, 15}, {4, 15}},    // below
      {{5, 4.55}, {8, 4.55}, {8, 4.7}, {5, 4.7}},  // a sliver between the sample lines
  };
  for (int mode : {0, 1})
    for (const auto& q : quads) {
      Pair<int> origin(7, 7);
      int rows = 7;
      const long before = g_allocations.load();
      std::unique_ptr<Span[]> spans = target.buf.Render(q.data(), origin, rows, mode);
      EXPECT_EQ(g_allocations.load(), before);
      EXPECT_EQ(spans, nullptr);
      EXPECT_EQ(rows, 0);
    }
}

TEST(Render, UnitSquare) {
  Owned target(4, 4);
  const std::vector<Pair<double>> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Pair<int> origin(9, 9);
  int rows = 0;
  std::vector<Span> s = RenderRows(target.buf, square, 0, origin, rows);
  ASSERT_EQ(rows, 1);
  EXPECT_EQ(origin, Pair<int>(0, 0));
  EXPECT_EQ(s[0].first, 0);
  EXPECT_EQ(s[0].last, 0);
  // Averaging: both sub-rows cover both half columns.
  s = RenderRows(target.buf, square, 1, origin, rows);
  ASSERT_EQ(rows, 1);
  for (const Span& sp : s) {
    EXPECT_EQ(sp.first, 0);
    EXPECT_EQ(sp.last, 1);
  }
  // Half a pixel: only the sub-samples inside, (0.25, 0.25) and (0.75, 0.25).
  s = RenderRows(target.buf, {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.5}, {0.1, 0.5}}, 1, origin, rows);
  ASSERT_EQ(rows, 1);
  EXPECT_EQ(s[0].first, 0);
  EXPECT_EQ(s[0].last, 1);
  EXPECT_GT(s[1].first, s[1].last);
}

namespace {

// +1 inside, -1 outside, 0 within a hair of an edge, for a convex quadrilateral.
int Inside(const std::vector<Pair<double>>& q, double x, double y) {
  double area = 0;
  for (int k = 0; k < 4; ++k) area += q[k].x * q[(k + 1) % 4].y - q[(k + 1) % 4].x * q[k].y;
  const double orient = area > 0 ? 1 : -1;
  int result = 1;
  for (int k = 0; k < 4; ++k) {
    const Pair<double> a = q[k], b = q[(k + 1) % 4];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const double d = orient * ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)) / len;
    if (d < -1e-3) return -1;
    if (d < 1e-3) result = 0;
  }
  return result;
}

}  // namespace

// Convex quadrilaterals against sample points: a row (or sub-row) span holds
// exactly the pixels (or half pixels) whose sample point is inside.
TEST(Render, SpansHoldTheSamplesInside) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> u(0, 1);
  for (int iter = 0; iter < 300; ++iter) {
    const int mode = iter % 2;
    Owned target(24, 20, -3, -2);
    const Rect& clip = target.buf.clip;
    const double cx = -6 + 34 * u(rng), cy = -6 + 28 * u(rng), rx = 1 + 14 * u(rng), ry = 1 + 14 * u(rng);
    double angles[4];
    for (double& a : angles) a = 2 * M_PI * u(rng);
    std::sort(angles, angles + 4);
    std::vector<Pair<double>> q;
    for (double a : angles) q.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
    if (iter % 3 == 0) std::reverse(q.begin(), q.end());

    Pair<int> origin;
    int rows = 0;
    const std::vector<Span> spans = RenderRows(target.buf, q, mode, origin, rows);
    // The brute-force answer per sample line: the sample columns inside.
    const int lines = mode ? 2 : 1, per_pixel = mode ? 2 : 1;
    int first_row = INT32_MAX, last_row = INT32_MIN, min_col = INT32_MAX;
    bool ambiguous_somewhere = false;
    std::vector<std::vector<int>> inside((clip.bottom - clip.top + 1) * lines);
    for (int y = clip.top; y <= clip.bottom; ++y)
      for (int j = 0; j < lines; ++j) {
        const double s = y + (mode ? (j ? 0.75 : 0.25) : 0.5);
        for (int c = clip.left * per_pixel; c <= clip.right * per_pixel + per_pixel - 1; ++c) {
          // Half column c samples at c/2 + 1/4: x + 1/4 or x + 3/4 of pixel x.
          const double px = mode ? c / 2.0 + 0.25 : c + 0.5;
          const int in = Inside(q, px, s);
          if (in == 0) ambiguous_somewhere = true;
          if (in > 0) {
            inside[(y - clip.top) * lines + j].push_back(c);
            first_row = std::min(first_row, y);
            last_row = std::max(last_row, y);
            min_col = std::min(min_col, mode ? (c >> 1) : c);
          }
        }
      }
    if (ambiguous_somewhere) continue;
    if (first_row == INT32_MAX) {
      EXPECT_TRUE(spans.empty()) << "iter " << iter;
      continue;
    }
    ASSERT_EQ(origin.y, first_row) << "iter " << iter;
    ASSERT_EQ(rows, last_row - first_row + 1) << "iter " << iter;
    ASSERT_EQ(origin.x, min_col) << "iter " << iter;
    for (int r = 0; r < rows; ++r)
      for (int j = 0; j < lines; ++j) {
        const std::vector<int>& want = inside[(first_row + r - clip.top) * lines + j];
        const Span sp = spans[r * lines + j];
        if (want.empty()) {
          EXPECT_GT(sp.first, sp.last) << "iter " << iter << " row " << r;
        } else {
          EXPECT_EQ(sp.first, want.front()) << "iter " << iter << " row " << r << " line " << j;
          EXPECT_EQ(sp.last, want.back()) << "iter " << iter << " row " << r << " line " << j;
        }
      }
  }
}

// ---- XFormLin ---------------------------------------------------------------------

TEST(XFormLin, IdentityIsAnExactCopy) {
  for (int mode : {0, -1}) {
    Owned src(7, 5, -2, 4);  // coordinates start at (-2, 4)
    FillHash(src.buf);
    Owned dst(12, 12, 0, 0);
    FillHash(dst.buf, 9);
    Owned expected(12, 12, 0, 0);
    std::copy(dst.memory.begin(), dst.memory.end(), expected.memory.begin());
    const Pair<int> offset(3, -2);
    for (int y = 4; y < 9; ++y)
      for (int x = -2; x < 5; ++x) Set(expected.buf, x + offset.x, y + offset.y, Get(src.buf, x, y));
    dst.buf.XFormLin(src.buf, Matrix2DUnit, offset, kNoKey, mode);
    EXPECT_EQ(dst.memory, expected.memory) << "mode " << mode;
  }
}

// Quarter turns and the transposition land every pixel exactly where it
// belongs, also with the sines and cosines of a computed angle.
TEST(XFormLin, QuarterTurnsAndTranspositionAreExact) {
  const Pair<int> sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {31, 17}, {64, 64}, {200, 37}, {512, 129}, {512, 512}};
  for (Pair<int> sz : sizes) {
    const int w = sz.x, h = sz.y;
    Owned src(w, h);
    FillHash(src.buf, 4);
    struct Turn {
      double angle;  // radians; NAN: the transposition
      Pair<int> offset;
      int tw, th;  // target size
    } turns[] = {
        {M_PI / 2, {h, 0}, h, w},
        {M_PI, {w, h}, w, h},
        {3 * M_PI / 2, {0, w}, h, w},
        {NAN, {0, 0}, h, w},
    };
    for (const Turn& t : turns) {
      const Matrix2D m = std::isnan(t.angle)
                             ? Matrix2D(0, 1, 1, 0)
                             : Matrix2D(std::cos(t.angle), std::sin(t.angle), -std::sin(t.angle), std::cos(t.angle));
      for (int mode : {0, -1}) {
        Owned dst(t.tw, t.th);
        dst.buf.XFormLin(src.buf, m, t.offset, kNoKey, mode);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            // Pixel centre (x + 1/2, y + 1/2) mapped by m and moved by offset.
            const double cx = (x + 0.5) * m.xx + (y + 0.5) * m.yx + t.offset.x;
            const double cy = (x + 0.5) * m.xy + (y + 0.5) * m.yy + t.offset.y;
            const int tx = static_cast<int>(std::floor(cx)), ty = static_cast<int>(std::floor(cy));
            ASSERT_EQ(Get(dst.buf, tx, ty), Get(src.buf, x, y))
                << w << "x" << h << " angle " << t.angle << " mode " << mode << " at " << x << "," << y;
          }
      }
    }
  }
}

TEST(XFormLin, KeyAndAutomaticAveraging) {
  const unsigned K = 0x00ABCDEFu, under = 0x00102030u;
  Owned src(4, 4);
  FillHash(src.buf, 2);
  Set(src.buf, 1, 1, K);
  Owned dst(4, 4);
  Fill(dst.buf, under);
  dst.buf.XFormLin(src.buf, Matrix2DUnit, PointZero, K, 0);
  EXPECT_EQ(Get(dst.buf, 1, 1), under);
  EXPECT_EQ(Get(dst.buf, 2, 1), Get(src.buf, 2, 1));

  // Enlarging by 2.2 averages (mode -1): the inside takes the source colour
  // with a top byte of 0; the keyed pixel's area and the edges blend with what
  // lies under the figure.
  Owned big(12, 12);
  Fill(big.buf, under);
  big.buf.XFormLin(src.buf, Matrix2D(2.2, 0, 0, 2.2), Pair<int>(1, 1), K, -1);
  auto avg = [](unsigned a, unsigned b) {  // two sub-samples of each
    unsigned r = 0;
    for (int ch = 0; ch < 24; ch += 8) r |= ((2 * ((a >> ch) & 0xFF) + 2 * ((b >> ch) & 0xFF) + 2) / 4) << ch;
    return r;
  };
  EXPECT_EQ(Get(big.buf, 6, 6), Get(src.buf, 2, 2) & 0x00FFFFFFu);
  EXPECT_EQ(Get(big.buf, 4, 4), under);  // inside the keyed pixel's area
  EXPECT_EQ(Get(big.buf, 0, 0), under);  // outside the figure
  // The right edge lies at 9.69: pixel 9's right half columns are outside.
  EXPECT_EQ(Get(big.buf, 9, 6), avg(Get(src.buf, 3, 2), under));
}

TEST(XFormLin, DrawsNothingItCannotDraw) {
  Owned src(5, 5);
  FillHash(src.buf);
  Owned dst(8, 8);
  const Matrix2D flat[] = {{1, 2, 2, 4}, {0, 0, 0, 0}, {NAN, 0, 0, 1}, {INFINITY, 0, 0, 1}, {1e-300, 0, 0, 1e-300}};
  for (const Matrix2D& m : flat) {
    dst.buf.XFormLin(src.buf, m, PointZero, kNoKey, 0);
    dst.buf.XFormLin(src.buf, m, PointZero, kNoKey, 1);
  }
  // A source too wide for 16.16 positions.
  Buffer wide;
  wide.Alloc(Pair<int>(32768, 1));
  ASSERT_NE(wide.pixels, nullptr);
  wide.Box(wide.clip, 0x00FFFFFF);
  dst.buf.XFormLin(wide, Matrix2D(0.0001, 0, 0, 1), PointZero, kNoKey, 0);
  EXPECT_EQ(dst.memory, std::vector<unsigned>(64, 0));
  // 32767 is still drawn.
  Buffer view(wide, Rect(0, 0, 32766, 0), true);
  dst.buf.XFormLin(view, Matrix2D(1.0 / 4096, 0, 0, 1), PointZero, kNoKey, 0);
  EXPECT_EQ(Get(dst.buf, 0, 0), 0x00FFFFFFu);
}

// Positions step with truncated 16.16 steps, so far from the start they drift.
// A long sheared strip inside a frame of another colour: nothing of the frame
// may show in the target, in either mode.
TEST(XFormLin, DriftNeverLeavesTheSource) {
  constexpr int kLong = 8000;
  constexpr unsigned kFrame = 0x00FF0000u;  // red; nothing else here has red
  Owned frame(kLong + 2, 3);
  Fill(frame.buf, kFrame);
  Buffer strip(frame.buf, Rect(1, 1, kLong, 1), false);  // clip (0, 0, kLong - 1, 0)
  for (int x = 0; x < kLong; ++x) Set(strip, x, 0, 0x00000100u * (x % 200) + 0x37);
  // y' = y + x * t with t * 65536 = 655.99: each column loses 0.99 / 65536.
  const double t = 655.99 / 65536;
  const int height = static_cast<int>(kLong * t) + 3;
  for (int mode : {0, 1}) {
    Owned dst(kLong, height);
    dst.buf.XFormLin(strip, Matrix2D(1, t, 0, 1), PointZero, kNoKey, mode);
    int drawn_far = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < kLong; ++x) {
        const unsigned v = Get(dst.buf, x, y);
        ASSERT_EQ(v & 0x00FF0000u, 0u) << "frame read at " << x << "," << y << " mode " << mode;
        if (mode == 0 && v) {
          ASSERT_EQ(v, Get(strip, x, 0));
        }
        drawn_far += x > kLong - 100 && v != 0;
      }
    EXPECT_GT(drawn_far, 50);
  }
}

namespace {

// The sampling rule per pixel and sub-sample, in closed form over the spans
// that Render gives: positions in 16.16 from the start point, every sample
// held inside the source.
void ModelXForm(Buffer& dst, const Buffer& src, const Matrix2D& m, Pair<int> off, unsigned key, int mode) {
  const Rect& sc = src.clip;
  const double l = sc.left + 0.05, t = sc.top + 0.05, r = sc.right + 0.95, b = sc.bottom + 0.95;
  const double pts[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
  std::vector<Pair<double>> corners;
  for (auto& p : pts) corners.emplace_back(p[0] * m.xx + p[1] * m.yx + off.x, p[0] * m.xy + p[1] * m.yy + off.y);
  Pair<int> origin;
  int rows = 0;
  const std::vector<Span> spans = RenderRows(dst, corners, mode, origin, rows);
  const double det = m.xx * m.yy - m.xy * m.yx;
  const double ixx = m.yy / det, ixy = -m.xy / det, iyx = -m.yx / det, iyy = m.xx / det;
  const double c = mode ? 0.25 : 0.5;
  const double tx = origin.x + c - off.x, ty = origin.y + c - off.y;
  const int64_t sx = static_cast<int64_t>(std::trunc((tx * ixx + ty * iyx) * 65536));
  const int64_t sy = static_cast<int64_t>(std::trunc((tx * ixy + ty * iyy) * 65536));
  const int64_t cx = static_cast<int64_t>(std::trunc(ixx * 65536)), cy = static_cast<int64_t>(std::trunc(ixy * 65536));
  const int64_t rx = static_cast<int64_t>(std::trunc(iyx * 65536)), ry = static_cast<int64_t>(std::trunc(iyy * 65536));
  auto fetch = [&](int64_t fx, int64_t fy) {
    const int64_t x = std::clamp<int64_t>(fx >> 16, sc.left, sc.right);
    const int64_t y = std::clamp<int64_t>(fy >> 16, sc.top, sc.bottom);
    return Get(src, static_cast<int>(x), static_cast<int>(y));
  };
  for (int j = 0; j < rows; ++j) {
    const int y = origin.y + j;
    if (!mode) {
      for (int x = spans[j].first; x <= spans[j].last; ++x) {
        const unsigned v = fetch(sx + (x - origin.x) * cx + j * rx, sy + (x - origin.x) * cy + j * ry);
        if (key == kNoKey || v != key) Set(dst, x, y, v);
      }
      continue;
    }
    const Span up = spans[2 * j], dn = spans[2 * j + 1];
    int lo = INT32_MAX, hi = INT32_MIN;
    for (const Span& s : {up, dn})
      if (s.first <= s.last) {
        lo = std::min(lo, s.first >> 1);
        hi = std::max(hi, s.last >> 1);
      }
    for (int x = lo; x <= hi; ++x) {
      const unsigned under = Get(dst, x, y);
      unsigned sum[3] = {2, 2, 2};
      for (int q = 0; q < 4; ++q) {
        const int half_col = q & 1, half_row = q >> 1;
        const Span& s = half_row ? dn : up;
        const int sub = 2 * x + half_col;
        unsigned v = under;
        if (sub >= s.first && sub <= s.last) {
          v = fetch(sx + (x - origin.x) * cx + j * rx + half_col * (cx / 2) + half_row * (rx / 2),
                    sy + (x - origin.x) * cy + j * ry + half_col * (cy / 2) + half_row * (ry / 2));
          if (key != kNoKey && v == key) v = under;
        }
        for (int ch = 0; ch < 3; ++ch) sum[ch] += (v >> (8 * ch)) & 0xFF;
      }
      Set(dst, x, y, (sum[0] / 4) | (sum[1] / 4) << 8 | (sum[2] / 4) << 16);
    }
  }
}

}  // namespace

// Random turns, scales and shears in both modes, with and without a key,
// against the rule in closed form: small figures that are mostly edge, and
// wider ones whose rows run through the blocks of the inner run.
TEST(XFormLin, MatchesTheSamplingRule) {
  std::mt19937 rng(31337);
  std::uniform_real_distribution<double> u(0, 1);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  struct Case {
    int iterations, largest_source, target_w, target_h, largest_offset;
  };
  for (const Case& c : {Case{300, 12, 26, 24, 26}, Case{60, 70, 120, 100, 100}}) {
    for (int iter = 0; iter < c.iterations; ++iter) {
      Owned src(pick(1, c.largest_source), pick(1, c.largest_source), pick(-6, 4), pick(-6, 4));
      for (int y = src.buf.clip.top; y <= src.buf.clip.bottom; ++y)
        for (int x = src.buf.clip.left; x <= src.buf.clip.right; ++x)
          Set(src.buf, x, y, Hash(x, y) % 6 == 0 ? 0x00C0FFEEu : Hash(x, y));
      const double a = 2 * M_PI * u(rng), sx = 0.3 + 2.7 * u(rng), sy = 0.3 + 2.7 * u(rng), sh = u(rng) - 0.5;
      // Scale, shear, then turn.
      const double xx = sx, xy = 0, yx = sh * sy, yy = sy;
      const double ca = std::cos(a), sa = std::sin(a);
      const Matrix2D m(xx * ca - xy * sa, xx * sa + xy * ca, yx * ca - yy * sa, yx * sa + yy * ca);
      const Pair<int> off(pick(-4, c.largest_offset), pick(-4, c.largest_offset));
      const unsigned key = pick(0, 2) ? kNoKey : 0x00C0FFEEu;
      const int mode = iter % 2;
      Owned dst(c.target_w, c.target_h, -3, -1), expected(c.target_w, c.target_h, -3, -1);
      FillHash(dst.buf, 8);
      FillHash(expected.buf, 8);
      ModelXForm(expected.buf, src.buf, m, off, key, mode);
      dst.buf.XFormLin(src.buf, m, off, key, mode);
      ASSERT_EQ(dst.memory, expected.memory)
          << "source up to " << c.largest_source << ", iter " << iter << " mode " << mode;
    }
  }
}
