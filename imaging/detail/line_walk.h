// Library-internal: the clipped walk of a sloped line with the 32-bit carry
// stepping of Buffer::Line, for operations that visit a line's pixels in two
// buffers at once.
#pragma once

#include <algorithm>
#include <cstdint>

#include "imaging/geometry.h"

namespace rasteron::detail {

// Inclusive rectangle in 64 bits, so that a clip moved by an offset cannot wrap.
struct Rect64 {
  int64_t left, top, right, bottom;
  bool Empty() const { return right < left || bottom < top; }
};

// The part of a line that lies inside a rectangle: the first pixel inside, the
// number of pixels, and the stepping state at that pixel.
struct LineWalk {
  int64_t x = 0, y = 0;
  int64_t count = 0;
  uint32_t acc = 0, step = 0;
  bool x_major = true;
  int sx = 1, sy = 1;
};

// For a line that is neither horizontal nor vertical: the pixels Line(p1, p2)
// would draw inside c, or false when it draws none there.
inline bool ClipLineWalk(Pair<int> p1, Pair<int> p2, const Rect64& c, LineWalk& w) {
  using u128 = unsigned __int128;
  auto out_code = [&](Pair<int> p) {
    return (p.x < c.left ? 1 : 0) | (p.x > c.right ? 2 : 0) | (p.y < c.top ? 4 : 0) | (p.y > c.bottom ? 8 : 0);
  };
  if (c.Empty() || (out_code(p1) & out_code(p2))) return false;

  const int64_t dx = static_cast<int64_t>(p2.x) - p1.x;
  const int64_t dy = static_cast<int64_t>(p2.y) - p1.y;
  const uint64_t adx = static_cast<uint64_t>(dx < 0 ? -dx : dx);
  const uint64_t ady = static_cast<uint64_t>(dy < 0 ? -dy : dy);
  const bool x_major = adx >= ady;
  const uint64_t major = x_major ? adx : ady;
  const uint64_t minor = x_major ? ady : adx;
  uint32_t step, acc0;
  if (adx == ady) {
    step = 0xFFFFFFFFu;  // every step carries: an exact diagonal
    acc0 = 0xFFFFFFFEu;
  } else {
    step = static_cast<uint32_t>((minor << 32) / major);
    acc0 = 0x80000000u;
  }
  // Minor offset of pixel i: the carries out of 32 bits after i steps.
  auto carries = [&](uint64_t i) {
    return static_cast<int64_t>((static_cast<u128>(acc0) + static_cast<u128>(i) * step) >> 32);
  };

  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  const int64_t m0 = x_major ? p1.x : p1.y, n0 = x_major ? p1.y : p1.x;
  const int s_major = x_major ? sx : sy, s_minor = x_major ? sy : sx;
  const int64_t major_lo = x_major ? c.left : c.top, major_hi = x_major ? c.right : c.bottom;
  const int64_t minor_lo = x_major ? c.top : c.left, minor_hi = x_major ? c.bottom : c.right;

  // Keep the indices i whose pixel lies inside on both axes.
  int64_t i0 = 0, i1 = static_cast<int64_t>(major);
  if (s_major > 0) {
    i0 = std::max(i0, major_lo - m0);
    i1 = std::min(i1, major_hi - m0);
  } else {
    i0 = std::max(i0, m0 - major_hi);
    i1 = std::min(i1, m0 - major_lo);
  }
  const int64_t k_lo = s_minor > 0 ? minor_lo - n0 : n0 - minor_hi;
  const int64_t k_hi = s_minor > 0 ? minor_hi - n0 : n0 - minor_lo;
  if (k_hi < 0) return false;
  if (k_lo > 0) {
    // First index whose minor offset reaches k_lo.
    const u128 need = (static_cast<u128>(k_lo) << 32) - acc0;
    i0 = std::max(i0, static_cast<int64_t>((need + step - 1) / step));
  }
  {
    // Last index whose minor offset stays within k_hi.
    const u128 limit = (static_cast<u128>(k_hi + 1) << 32) - acc0 - 1;
    const u128 last = limit / step;
    if (last < static_cast<u128>(i1)) i1 = static_cast<int64_t>(last);
  }
  if (i1 < i0) return false;

  const int64_t major_pos = m0 + s_major * i0;
  const int64_t minor_pos = n0 + s_minor * carries(static_cast<uint64_t>(i0));
  w.x = x_major ? major_pos : minor_pos;
  w.y = x_major ? minor_pos : major_pos;
  w.count = i1 - i0 + 1;
  w.acc = static_cast<uint32_t>(acc0 + static_cast<uint64_t>(i0) * step);
  w.step = step;
  w.x_major = x_major;
  w.sx = sx;
  w.sy = sy;
  return true;
}

}  // namespace rasteron::detail
