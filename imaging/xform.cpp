// Scan conversion of quadrilaterals and drawing a buffer through a linear
// transform.
#include <algorithm>
#include <cmath>
#include <limits>

#include "imaging/buffer.h"
#include "imaging/detail/average_run.h"
#include "imaging/detail/pixel_avg.h"

namespace rasteron {

using detail::Avg4;
using detail::kNoKey;

namespace {

using i128 = __int128;

// A non-horizontal edge with its upper end (x0, y0) and lower end (x1, y1), in
// single precision like the crossings, and the rows whose sample lines it
// crosses (before clipping).
struct Edge {
  float x0, y0, x1, y1, slope;
  int64_t row_lo, row_hi;
};

// floor(v) as a row or column, held within [lo, hi] so that any float fits.
int64_t FloorWithin(float v, int64_t lo, int64_t hi) {
  const double f = std::floor(static_cast<double>(v));
  if (!(f >= static_cast<double>(lo))) return lo;
  if (f > static_cast<double>(hi)) return hi;
  return static_cast<int64_t>(f);
}

// The crossings of one sample line: its span in pixel columns, clipped; empty
// when no edge crosses it.
struct Line {
  bool any = false;
  float min = 0, max = 0;
  void Add(float x) {
    if (!any) {
      min = max = x;
      any = true;
    } else {
      min = std::min(min, x);
      max = std::max(max, x);
    }
  }
};

class Scan {
public:
  Scan(const Rect& clip, int mode) : clip_(clip), average_(mode != 0), f_(mode == 0 ? 0.5f : 0.25f) {}

  // False when a corner is not a finite single-precision value.
  bool SetCorners(const Pair<double>* c) {
    count_ = 0;
    for (int k = 0; k < 4; ++k) {
      const Pair<double>& a = c[k];
      const Pair<double>& b = c[(k + 1) % 4];
      float ax = static_cast<float>(a.x), ay = static_cast<float>(a.y);
      float bx = static_cast<float>(b.x), by = static_cast<float>(b.y);
      if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by)) return false;
      if (ay == by) continue;  // horizontal edges cross no sample line
      if (by < ay) {
        std::swap(ax, bx);
        std::swap(ay, by);
      }
      Edge& e = edges_[count_++];
      e.x0 = ax;
      e.y0 = ay;
      e.x1 = bx;
      e.y1 = by;
      e.slope = (bx - ax) / (by - ay);
      e.row_lo = FloorWithin(ay + f_, int64_t{clip_.top} - 1, int64_t{clip_.bottom} + 1);
      e.row_hi = FloorWithin(by - f_, int64_t{clip_.top} - 1, int64_t{clip_.bottom} + 1);
    }
    return true;
  }

  // Rows that any edge reaches, inside the clip; false when none.
  bool RowRange(int64_t& lo, int64_t& hi) const {
    lo = std::numeric_limits<int64_t>::max();
    hi = std::numeric_limits<int64_t>::min();
    for (int k = 0; k < count_; ++k) {
      lo = std::min(lo, std::max<int64_t>(edges_[k].row_lo, clip_.top));
      hi = std::max(hi, std::min<int64_t>(edges_[k].row_hi, clip_.bottom));
    }
    return lo <= hi;
  }

  // The span(s) of row y: one in mode 0, else the upper and lower sub-row.
  // Returns whether any is non-empty, and lowers min_col to the smallest pixel
  // column among them.
  bool Row(int64_t y, Span* out, int64_t& min_col) const {
    bool any = false;
    const int lines = average_ ? 2 : 1;
    for (int j = 0; j < lines; ++j) {
      out[j] = Span{};
      const float s = static_cast<float>(y) + (average_ ? (j ? 0.75f : 0.25f) : 0.5f);
      Line line;
      for (int k = 0; k < count_; ++k) {
        const Edge& e = edges_[k];
        if (y < e.row_lo || y > e.row_hi) continue;
        // Sub-lines of the end rows count only within the edge's extent.
        if (average_ && j == 0 && y == e.row_lo && s < e.y0) continue;
        if (average_ && j == 1 && y == e.row_hi && s > e.y1) continue;
        float x = e.x0 + e.slope * (s - e.y0);
        if (std::isnan(x)) x = e.x0;  // an edge too steep for single precision
        line.Add(x);
      }
      if (!line.any) continue;
      const int64_t first = FloorWithin(line.min + f_, clip_.left, int64_t{clip_.right} + 1);
      const int64_t last = FloorWithin(line.max - f_, int64_t{clip_.left} - 1, clip_.right);
      if (first > last) continue;
      if (!average_) {
        out[j] = Span{static_cast<int>(first), static_cast<int>(last)};
      } else {
        // Half-pixel columns: the left half of the first pixel only when its
        // sample lies right of min, the right half of the last only when its
        // sample lies left of max.
        const int64_t sub_first = 2 * first + (static_cast<float>(first) + 0.25f <= line.min ? 1 : 0);
        const int64_t sub_last = 2 * last + (static_cast<float>(last) + 0.75f < line.max ? 1 : 0);
        if (sub_first > sub_last) continue;
        out[j] = Span{static_cast<int>(sub_first), static_cast<int>(sub_last)};
      }
      any = true;
      min_col = std::min(min_col, first);
    }
    return any;
  }

  bool Averaging() const { return average_; }

private:
  Rect clip_;
  bool average_;
  float f_;
  Edge edges_[4];
  int count_ = 0;
};

}  // namespace

std::unique_ptr<Span[]> Buffer::Render(const Pair<double>* corners, Pair<int>& origin, int& rows, int mode) {
  origin = Pair<int>(0, 0);
  rows = 0;
  if (clip.Empty() || !corners) return nullptr;
  // Half-pixel columns must fit an int.
  constexpr int kSubLimit = 1 << 29;
  if (mode != 0 && (clip.left < -kSubLimit || clip.right >= kSubLimit)) return nullptr;
  Scan scan(clip, mode);
  if (!scan.SetCorners(corners)) return nullptr;
  int64_t lo, hi;
  if (!scan.RowRange(lo, hi)) return nullptr;

  // Find the first and last covered rows before allocating anything.
  const int per_row = scan.Averaging() ? 2 : 1;
  Span probe[2];
  int64_t min_col = std::numeric_limits<int64_t>::max();
  while (lo <= hi && !scan.Row(lo, probe, min_col)) ++lo;
  if (lo > hi) return nullptr;
  while (!scan.Row(hi, probe, min_col)) --hi;

  const int64_t count = hi - lo + 1;
  std::unique_ptr<Span[]> spans(new Span[static_cast<size_t>(count * per_row)]);
  min_col = std::numeric_limits<int64_t>::max();
  for (int64_t y = lo; y <= hi; ++y) {
    int64_t row_min = std::numeric_limits<int64_t>::max();
    if (scan.Row(y, &spans[static_cast<size_t>((y - lo) * per_row)], row_min)) min_col = std::min(min_col, row_min);
  }
  origin = Pair<int>(static_cast<int>(min_col), static_cast<int>(lo));
  rows = static_cast<int>(count);
  return spans;
}

// ---- XFormLin -------------------------------------------------------------------

namespace {

// v in 16.16 fixed point, truncated towards zero; held within +-2^52 so that
// steps times any row or column count fit 128 bits with room to spare.
int64_t Fix(double v) {
  constexpr double kLimit = 4503599627370496.0;  // 2^52
  const double f = std::trunc(v * 65536.0);
  if (f >= kLimit) return static_cast<int64_t>(kLimit);
  if (f <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(f);
}

i128 FloorDiv(i128 a, i128 b) {  // b > 0
  i128 q = a / b;
  if ((a % b) != 0 && a < 0) --q;
  return q;
}

// The k in [k0, k1] for which 0 <= a + k*d <= hi, narrowed in place.
void Narrow(i128 a, i128 d, i128 hi, int64_t& k0, int64_t& k1) {
  // Every row asks this for each sub-sample: 64-bit division where it is exact.
  constexpr i128 kNear = i128{1} << 61;
  if (a > -kNear && a < kNear && hi < kNear && d != 0 && d > -kNear && d < kNear) {
    const int64_t a64 = static_cast<int64_t>(a), d64 = static_cast<int64_t>(d), hi64 = static_cast<int64_t>(hi);
    auto floor_div = [](int64_t x, int64_t y) {  // y > 0
      const int64_t q = x / y;
      return (x % y != 0 && x < 0) ? q - 1 : q;
    };
    int64_t lo_k, hi_k;
    if (d64 > 0) {
      lo_k = -floor_div(a64, d64);
      hi_k = floor_div(hi64 - a64, d64);
    } else {
      lo_k = -floor_div(hi64 - a64, -d64);
      hi_k = floor_div(a64, -d64);
    }
    if (lo_k > k0) k0 = lo_k > k1 ? k1 + 1 : lo_k;
    if (hi_k < k1) k1 = hi_k < k0 ? k0 - 1 : hi_k;
    return;
  }
  i128 lo_k, hi_k;
  if (d == 0) {
    if (a < 0 || a > hi) k1 = k0 - 1;
    return;
  }
  if (d > 0) {
    lo_k = -FloorDiv(a, d);  // ceil(-a / d)
    hi_k = FloorDiv(hi - a, d);
  } else {
    lo_k = -FloorDiv(hi - a, -d);  // ceil((a - hi) / -d)
    hi_k = FloorDiv(a, -d);
  }
  if (lo_k > k0) k0 = lo_k > k1 ? k1 + 1 : static_cast<int64_t>(lo_k);
  if (hi_k < k1) k1 = hi_k < k0 ? k0 - 1 : static_cast<int64_t>(hi_k);
}

// Source sampling in 16.16 fixed point, positions counted from the source's
// clip top-left. Every sample is kept inside the source: stepping with
// truncated steps drifts, and near the edges it would leave it.
struct Sampler {
  const unsigned* base;
  ptrdiff_t stride;
  i128 hi_x, hi_y;  // largest valid fixed-point position on each axis

  unsigned At(int64_t fx, int64_t fy) const {  // a position known to be inside
    return base[static_cast<ptrdiff_t>(fy >> 16) * stride + static_cast<ptrdiff_t>(fx >> 16)];
  }
  unsigned Clamped(i128 fx, i128 fy) const {
    fx = fx < 0 ? 0 : fx > hi_x ? hi_x : fx;
    fy = fy < 0 ? 0 : fy > hi_y ? hi_y : fy;
    return At(static_cast<int64_t>(fx), static_cast<int64_t>(fy));
  }
};

}  // namespace

void Buffer::XFormLin(const Buffer& src, const Matrix2D& m, Pair<int> offset, unsigned key, int mode) {
  if (!pixels || !src.pixels) return;
  const int64_t sw = int64_t{src.clip.right} - src.clip.left + 1;
  const int64_t sh = int64_t{src.clip.bottom} - src.clip.top + 1;
  // 16.16 positions hold coordinates up to 32767.
  if (sw < 1 || sh < 1 || sw > 32767 || sh > 32767) return;
  const double det = m.xx * m.yy - m.xy * m.yx;
  if (det == 0 || !std::isfinite(det)) return;  // a flat image: nothing to draw
  const double ixx = m.yy / det, ixy = -m.xy / det, iyx = -m.yx / det, iyy = m.xx / det;
  if (!std::isfinite(ixx) || !std::isfinite(ixy) || !std::isfinite(iyx) || !std::isfinite(iyy)) return;
  if (mode < 0) {
    const double lx = std::sqrt(m.xx * m.xx + m.xy * m.xy);
    const double ly = std::sqrt(m.yx * m.yx + m.yy * m.yy);
    mode = (lx >= 1.5 || lx <= 0.67 || ly >= 1.5 || ly <= 0.67) ? 1 : 0;
  }
  const bool average = mode != 0;

  // The source's pixel-edge rectangle, inset by 0.05, mapped into this buffer.
  const double l = src.clip.left + 0.05, t = src.clip.top + 0.05;
  const double r = src.clip.right + 1 - 0.05, b = src.clip.bottom + 1 - 0.05;
  const double pts[4][2] = {{l, t}, {r, t}, {r, b}, {l, b}};
  Pair<double> corners[4];
  for (int k = 0; k < 4; ++k)
    corners[k] =
        Pair<double>(pts[k][0] * m.xx + pts[k][1] * m.yx + offset.x, pts[k][0] * m.xy + pts[k][1] * m.yy + offset.y);
  Pair<int> origin;
  int rows = 0;
  const std::unique_ptr<Span[]> spans = Render(corners, origin, rows, mode);
  if (!spans) return;

  // Start: the source point of the target point (origin + c, origin + c);
  // steps per column and per row. Positions are biased to the clip's corner.
  const double c = average ? 0.25 : 0.5;
  const double tx = origin.x + c - offset.x, ty = origin.y + c - offset.y;
  const i128 sx = i128{Fix(tx * ixx + ty * iyx)} - (i128{src.clip.left} << 16);
  const i128 sy = i128{Fix(tx * ixy + ty * iyy)} - (i128{src.clip.top} << 16);
  const int64_t col_x = Fix(ixx), col_y = Fix(ixy), row_x = Fix(iyx), row_y = Fix(iyy);
  const Sampler smp{src.pixels, src.stride, (i128{sw} << 16) - 1, (i128{sh} << 16) - 1};
  const bool keyed = key != kNoKey;

  if (!average) {
    for (int j = 0; j < rows; ++j) {
      const Span sp = spans[j];
      if (sp.first > sp.last) continue;
      const int64_t n = int64_t{sp.last} - sp.first + 1;
      const i128 ax = sx + i128{sp.first - origin.x} * col_x + i128{j} * row_x;
      const i128 ay = sy + i128{sp.first - origin.x} * col_y + i128{j} * row_y;
      int64_t k0 = 0, k1 = n - 1;
      Narrow(ax, col_x, smp.hi_x, k0, k1);
      Narrow(ay, col_y, smp.hi_y, k0, k1);
      unsigned* d = PixelAt(sp.first, origin.y + j);
      auto put = [&](int64_t k, unsigned v) {
        if (!keyed || v != key) d[k] = v;
      };
      // Ends where the stepped position has drifted out: the nearest edge pixel.
      for (int64_t k = 0; k < n && k < k0; ++k) put(k, smp.Clamped(ax + k * i128{col_x}, ay + k * i128{col_y}));
      if (k0 <= k1) {
        int64_t fx = static_cast<int64_t>(ax + k0 * i128{col_x});
        int64_t fy = static_cast<int64_t>(ay + k0 * i128{col_y});
        if (!keyed) {
          for (int64_t k = k0; k <= k1; ++k, fx += col_x, fy += col_y) d[k] = smp.At(fx, fy);
        } else {
          for (int64_t k = k0; k <= k1; ++k, fx += col_x, fy += col_y) {
            const unsigned v = smp.At(fx, fy);
            if (v != key) d[k] = v;
          }
        }
      }
      for (int64_t k = std::max(k1 + 1, k0); k < n; ++k)
        put(k, smp.Clamped(ax + k * i128{col_x}, ay + k * i128{col_y}));
    }
    return;
  }

  // Averaging: sub-samples at the two half-pixel columns of the two sub-rows.
  const int64_t half_cx = col_x / 2, half_cy = col_y / 2;  // truncated towards zero
  const int64_t half_rx = row_x / 2, half_ry = row_y / 2;
  const int64_t off_x[4] = {0, half_cx, half_rx, half_cx + half_rx};
  const int64_t off_y[4] = {0, half_cy, half_ry, half_cy + half_ry};
  for (int j = 0; j < rows; ++j) {
    const Span up = spans[2 * j], dn = spans[2 * j + 1];
    const bool has_up = up.first <= up.last, has_dn = dn.first <= dn.last;
    if (!has_up && !has_dn) continue;
    const int x0 = std::min(has_up ? up.first : dn.first, has_dn ? dn.first : up.first) >> 1;
    const int x1 = std::max(has_up ? up.last : dn.last, has_dn ? dn.last : up.last) >> 1;
    const int64_t n = int64_t{x1} - x0 + 1;
    const i128 ax = sx + i128{x0 - origin.x} * col_x + i128{j} * row_x;
    const i128 ay = sy + i128{x0 - origin.x} * col_y + i128{j} * row_y;
    int64_t k0 = 0, k1 = n - 1;
    for (int q = 0; q < 4; ++q) {
      Narrow(ax + off_x[q], col_x, smp.hi_x, k0, k1);
      Narrow(ay + off_y[q], col_y, smp.hi_y, k0, k1);
    }
    unsigned* d = PixelAt(x0, origin.y + j);
    // fetch(q) gives the source pixel of sub-sample q of the current pixel.
    auto blend = [&](int64_t k, auto fetch) {
      const int64_t sub = 2 * (x0 + k);
      const bool in[4] = {
          has_up && sub >= up.first && sub <= up.last, has_up && sub + 1 >= up.first && sub + 1 <= up.last,
          has_dn && sub >= dn.first && sub <= dn.last, has_dn && sub + 1 >= dn.first && sub + 1 <= dn.last};
      // Sub-samples outside the figure, or keyed, show what lies under it.
      const unsigned under = d[k];
      unsigned v[4];
      for (int q = 0; q < 4; ++q) {
        v[q] = under;
        if (!in[q]) continue;
        const unsigned s = fetch(q);
        if (!keyed || s != key) v[q] = s;
      }
      d[k] = Avg4(v[0], v[1], v[2], v[3]);
    };
    auto clamped = [&](int64_t k) {
      const i128 px = ax + k * i128{col_x}, py = ay + k * i128{col_y};
      blend(k, [&](int q) { return smp.Clamped(px + off_x[q], py + off_y[q]); });
    };
    for (int64_t k = 0; k < n && k < k0; ++k) clamped(k);
    if (k0 <= k1) {
      // Pixels whose four sub-samples all lie inside both sub-row spans.
      int64_t f0 = k1 + 1, f1 = k1;
      if (has_up && has_dn) {
        const int64_t sub_lo = std::max(up.first, dn.first), sub_hi = std::min(up.last, dn.last);
        // Pixel x is inside when 2x >= sub_lo and 2x + 1 <= sub_hi (>> floors).
        f0 = std::max(k0, -((-sub_lo) >> 1) - x0);
        f1 = std::min(k1, ((sub_hi - 1) >> 1) - x0);
        if (f1 < f0) {
          f0 = k1 + 1;
          f1 = k1;
        }
      }
      int64_t px = static_cast<int64_t>(ax + k0 * i128{col_x});
      int64_t py = static_cast<int64_t>(ay + k0 * i128{col_y});
      auto inside = [&](int64_t k) { blend(k, [&](int q) { return smp.At(px + off_x[q], py + off_y[q]); }); };
      int64_t k = k0;
      for (; k < f0; ++k, px += col_x, py += col_y) inside(k);
      if (k <= f1) {
        const detail::AverageRun run{smp.base,
                                     smp.stride,
                                     px,
                                     py,
                                     col_x,
                                     col_y,
                                     {off_x[0], off_x[1], off_x[2], off_x[3]},
                                     {off_y[0], off_y[1], off_y[2], off_y[3]}};
        const int64_t done = detail::AverageInterior(d + k, f1 - k + 1, run, key);
        k += done;
        px += done * col_x;
        py += done * col_y;
      }
      for (; k <= f1; ++k, px += col_x, py += col_y) {
        unsigned v0 = smp.At(px, py), v1 = smp.At(px + off_x[1], py + off_y[1]);
        unsigned v2 = smp.At(px + off_x[2], py + off_y[2]), v3 = smp.At(px + off_x[3], py + off_y[3]);
        if (keyed) {
          const unsigned under = d[k];
          if (v0 == key) v0 = under;
          if (v1 == key) v1 = under;
          if (v2 == key) v2 = under;
          if (v3 == key) v3 = under;
        }
        d[k] = Avg4(v0, v1, v2, v3);
      }
      for (; k <= k1; ++k, px += col_x, py += col_y) inside(k);
    }
    for (int64_t k = std::max(k1 + 1, k0); k < n; ++k) clamped(k);
  }
}

}  // namespace rasteron
