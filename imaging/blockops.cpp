// Block copy, exchange, copying along a line and the outline passes.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/buffer.h"
#include "imaging/detail/line_walk.h"
#include "imaging/detail/pixel_avg.h"

namespace rasteron {

using detail::kNoKey;
using detail::Rect64;

namespace {

Rect64 Intersect(const Rect64& a, const Rect& b) {
  return {std::max<int64_t>(a.left, b.left), std::max<int64_t>(a.top, b.top), std::min<int64_t>(a.right, b.right),
          std::min<int64_t>(a.bottom, b.bottom)};
}

// Keyed copy of one row, four pixels at a time: each group is read whole
// before it is written, so overlapping views still see every source pixel
// before it is overwritten when copying away from it (forwards towards lower
// addresses, backwards towards higher ones).
inline __m128i KeyedGroup(const unsigned* d, const unsigned* s, __m128i key) {
  const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  const __m128i keep = _mm_cmpeq_epi32(sv, key);
  return _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, sv));
}

void KeyedRowForwards(unsigned* d, const unsigned* s, int w, unsigned key) {
  const __m128i k = _mm_set1_epi32(static_cast<int>(key));
  int x = 0;
  for (; x + 4 <= w; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), KeyedGroup(d + x, s + x, k));
  for (; x < w; ++x)
    if (s[x] != key) d[x] = s[x];
}

void KeyedRowBackwards(unsigned* d, const unsigned* s, int w, unsigned key) {
  const __m128i k = _mm_set1_epi32(static_cast<int>(key));
  int x = w;
  for (; x >= 4; x -= 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x - 4), KeyedGroup(d + x - 4, s + x - 4, k));
  while (x-- > 0)
    if (s[x] != key) d[x] = s[x];
}

}  // namespace

void Buffer::Copy(const Buffer& src, Pair<int> pos, unsigned key) {
  if (!pixels || !src.pixels) return;
  const Rect64 moved{int64_t{src.clip.left} + pos.x, int64_t{src.clip.top} + pos.y, int64_t{src.clip.right} + pos.x,
                     int64_t{src.clip.bottom} + pos.y};
  const Rect64 t = Intersect(moved, clip);
  if (t.Empty()) return;
  const int w = static_cast<int>(t.right - t.left + 1);
  const int h = static_cast<int>(t.bottom - t.top + 1);
  unsigned* d = PixelAt(static_cast<int>(t.left), static_cast<int>(t.top));
  const unsigned* s = src.PixelAt(static_cast<int>(t.left - pos.x), static_cast<int>(t.top - pos.y));
  if (d == s && stride == src.stride) return;  // the same pixels onto themselves

  // Copying towards higher addresses runs backwards, so that overlapping views
  // of one block read each source pixel before it is overwritten.
  const bool backwards = reinterpret_cast<uintptr_t>(d) > reinterpret_cast<uintptr_t>(s);
  const ptrdiff_t ds = stride, ss = src.stride;
  if (key == kNoKey) {
    const size_t bytes = static_cast<size_t>(w) * sizeof(unsigned);
    if (backwards) {
      d += (h - 1) * ds;
      s += (h - 1) * ss;
      for (int y = 0; y < h; ++y, d -= ds, s -= ss) std::memmove(d, s, bytes);
    } else {
      for (int y = 0; y < h; ++y, d += ds, s += ss) std::memmove(d, s, bytes);
    }
    return;
  }
  if (backwards) {
    d += (h - 1) * ds;
    s += (h - 1) * ss;
    for (int y = 0; y < h; ++y, d -= ds, s -= ss) KeyedRowBackwards(d, s, w, key);
  } else {
    for (int y = 0; y < h; ++y, d += ds, s += ss) KeyedRowForwards(d, s, w, key);
  }
}

void Buffer::Swap(Buffer& other) {
  if (!pixels || !other.pixels || &other == this) return;
  const Rect64 t = Intersect(Rect64{clip.left, clip.top, clip.right, clip.bottom}, other.clip);
  if (t.Empty()) return;
  const int w = static_cast<int>(t.right - t.left + 1);
  unsigned* a = PixelAt(static_cast<int>(t.left), static_cast<int>(t.top));
  unsigned* b = other.PixelAt(static_cast<int>(t.left), static_cast<int>(t.top));
  for (int64_t y = t.top; y <= t.bottom; ++y, a += stride, b += other.stride) std::swap_ranges(a, a + w, b);
}

void Buffer::CopyLine(const Buffer& src, Pair<int> p1, Pair<int> p2, Pair<int> offset) {
  if (!pixels || !src.pixels) return;
  if (p1.x == p2.x || p1.y == p2.y) {
    Buffer view;
    view.Alloc(const_cast<Buffer&>(src),
               Rect(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)), true);
    Copy(view, offset, kNoKey);
    return;
  }
  // Source pixels that are inside src and whose targets are inside this buffer.
  const Rect64 target_in_src{int64_t{clip.left} - offset.x, int64_t{clip.top} - offset.y,
                             int64_t{clip.right} - offset.x, int64_t{clip.bottom} - offset.y};
  detail::LineWalk w;
  if (!detail::ClipLineWalk(p1, p2, Intersect(target_in_src, src.clip), w)) return;

  const unsigned* s = src.PixelAt(static_cast<int>(w.x), static_cast<int>(w.y));
  unsigned* d = PixelAt(static_cast<int>(w.x + offset.x), static_cast<int>(w.y + offset.y));
  const ptrdiff_t s_major = w.x_major ? w.sx : w.sy * ptrdiff_t{src.stride};
  const ptrdiff_t s_minor = w.x_major ? w.sy * ptrdiff_t{src.stride} : w.sx;
  const ptrdiff_t d_major = w.x_major ? w.sx : w.sy * ptrdiff_t{stride};
  const ptrdiff_t d_minor = w.x_major ? w.sy * ptrdiff_t{stride} : w.sx;
  uint32_t acc = w.acc;
  for (int64_t n = w.count;;) {
    *d = *s;
    if (--n == 0) break;
    const uint32_t next = acc + w.step;
    s += s_major;
    d += d_major;
    if (next < acc) {
      s += s_minor;
      d += d_minor;
    }
    acc = next;
  }
}

// ---- outlines -------------------------------------------------------------------

namespace {

// Every pixel with a region pixel among its 8 neighbours (inside the clip) that
// is writable becomes b. Region flags are taken from each row before any write
// reaches it, so the written colour never widens the outline, even when it
// counts as region itself.
template <class IsRegion, class Writable>
void Outline(Buffer& buf, unsigned b, IsRegion is_region, Writable writable) {
  if (!buf.pixels || buf.clip.Empty()) return;
  const int w = buf.Width(), h = buf.Height();
  // Per row: 1 where the pixel or a horizontal neighbour is region.
  std::vector<uint8_t> rows(3 * static_cast<size_t>(w), 0);
  std::vector<uint8_t> flags(static_cast<size_t>(w) + 2, 0);
  uint8_t* above = rows.data();
  uint8_t* here = above + w;
  uint8_t* below = here + w;
  auto near_region = [&](const unsigned* row, uint8_t* out) {
    for (int x = 0; x < w; ++x) flags[x + 1] = is_region(row[x]) ? 1 : 0;
    for (int x = 0; x < w; ++x) out[x] = flags[x] | flags[x + 1] | flags[x + 2];
  };
  near_region(buf.pixels, here);
  for (int y = 0; y < h; ++y) {
    unsigned* row = buf.pixels + static_cast<ptrdiff_t>(y) * buf.stride;
    if (y + 1 < h) near_region(row + buf.stride, below);
    else std::fill_n(below, w, 0);
    for (int x = 0; x < w; ++x)
      if ((above[x] | here[x] | below[x]) && writable(row[x])) row[x] = b;
    std::swap(above, here);  // here becomes the next row's above
    std::swap(here, below);  // below becomes the next row's here
  }
}

}  // namespace

void Buffer::OutlineEQ(unsigned a, unsigned b) {
  auto region = [a](unsigned v) { return v == a; };
  auto writable = [a](unsigned v) { return v != a; };
  Outline(*this, b, region, writable);
}

void Buffer::OutlineNE(unsigned a, unsigned b) {
  auto region = [a, b](unsigned v) { return v != a && v != b; };
  auto writable = [a](unsigned v) { return v == a; };  // b stays b
  Outline(*this, b, region, writable);
}

}  // namespace rasteron
