// Resampling to a new size, with mirroring and 2 x 2 averaging.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "imaging/buffer.h"
#include "imaging/detail/pixel_avg.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rasteron {

using detail::Avg4;
using detail::kNoKey;

namespace {

using u128 = unsigned __int128;

// One axis of the resampling: the target range [lo, hi] inside the clip, and
// for each target position there the source offset(s) counted from the
// source's clip start. Positions step in 32.32 fixed point with carry.
struct Axis {
  int64_t lo = 0, hi = -1;
  bool mirror = false;
  std::vector<int> first, second;  // second: the other sub-sample when averaging

  // n: target extent, s: source extent, pos: target start, size: signed size.
  bool Set(int64_t n, int64_t s, int64_t pos, int size, int64_t clip_lo, int64_t clip_hi, bool average) {
    lo = std::max(pos, clip_lo);
    hi = std::min(pos + n - 1, clip_hi);
    if (hi < lo) return false;
    mirror = size < 0;
    const uint64_t us = static_cast<uint64_t>(s), un = static_cast<uint64_t>(n);
    const uint64_t step = ((us / un) << 32) + (((us % un) << 32) / un);
    const size_t count = static_cast<size_t>(hi - lo + 1);
    first.resize(count);
    if (average) second.resize(count);
    // Walk the target from the end the sample offsets start at.
    const int64_t o0 = mirror ? n - 1 - (hi - pos) : lo - pos;
    u128 p = average ? (static_cast<u128>(4 * o0 + 1) * step) / 4 : (static_cast<u128>(2 * o0 + 1) * step) / 2;
    const uint64_t half = step / 2;
    for (size_t k = 0; k < count; ++k, p += step) {
      const size_t at = mirror ? count - 1 - k : k;
      first[at] = static_cast<int>(p >> 32);
      if (average) second[at] = static_cast<int>((p + half) >> 32);
    }
    return true;
  }
};

// One averaged row without a key: target x takes the sub-samples at columns
// c1[x] and c2[x] of rows s1 and s2. Walked from x_begin towards x_end.
void AverageRow(unsigned* d, const unsigned* s1, const unsigned* s2, const int* c1, const int* c2, int w,
                bool backwards) {
  int x = 0, n = w;  // pixels [x, n) still to do, in walking order
#if defined(__SSE2__)
  // Four pixels at a time, channels widened to 16 bits: the same sums, the
  // same rounding and the same zero top byte as Avg4.
  const __m128i zero = _mm_setzero_si128(), two = _mm_set1_epi16(2);
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
  auto four = [&](int at) {
    const int a0 = c1[at], a1 = c1[at + 1], a2 = c1[at + 2], a3 = c1[at + 3];
    const int b0 = c2[at], b1 = c2[at + 1], b2 = c2[at + 2], b3 = c2[at + 3];
    const __m128i p = _mm_setr_epi32(static_cast<int>(s1[a0]), static_cast<int>(s1[a1]), static_cast<int>(s1[a2]),
                                     static_cast<int>(s1[a3]));
    const __m128i q = _mm_setr_epi32(static_cast<int>(s1[b0]), static_cast<int>(s1[b1]), static_cast<int>(s1[b2]),
                                     static_cast<int>(s1[b3]));
    const __m128i r = _mm_setr_epi32(static_cast<int>(s2[a0]), static_cast<int>(s2[a1]), static_cast<int>(s2[a2]),
                                     static_cast<int>(s2[a3]));
    const __m128i t = _mm_setr_epi32(static_cast<int>(s2[b0]), static_cast<int>(s2[b1]), static_cast<int>(s2[b2]),
                                     static_cast<int>(s2[b3]));
    __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero)),
                               _mm_add_epi16(_mm_unpacklo_epi8(r, zero), _mm_unpacklo_epi8(t, zero)));
    __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero)),
                               _mm_add_epi16(_mm_unpackhi_epi8(r, zero), _mm_unpackhi_epi8(t, zero)));
    lo = _mm_srli_epi16(_mm_add_epi16(lo, two), 2);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, two), 2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + at), _mm_and_si128(_mm_packus_epi16(lo, hi), rgb));
  };
  if (!backwards) {
    for (; x + 4 <= n; x += 4) four(x);
  } else {
    for (; n - 4 >= x; n -= 4) four(n - 4);
  }
#endif
  auto one = [&](int at) { d[at] = Avg4(s1[c1[at]], s1[c2[at]], s2[c1[at]], s2[c2[at]]); };
  if (!backwards) {
    for (; x < n; ++x) one(x);
  } else {
    while (n > x) one(--n);
  }
}

}  // namespace

void Buffer::Scale(const Buffer& src, Pair<int> size, Pair<int> pos, unsigned key, int mode) {
  if (!pixels || !src.pixels || size.x == 0 || size.y == 0) return;
  const int64_t W = std::abs(int64_t{size.x}), H = std::abs(int64_t{size.y});
  const int64_t sw = int64_t{src.clip.right} - src.clip.left + 1;
  const int64_t sh = int64_t{src.clip.bottom} - src.clip.top + 1;
  if (sw < 1 || sh < 1) return;
  if (mode < 0) mode = (2 * sw < 3 * W && 2 * sh < 3 * H && 2 * W < 3 * sw && 2 * H < 3 * sh) ? 0 : 1;
  const bool average = mode != 0;

  Axis ax, ay;
  if (!ax.Set(W, sw, pos.x, size.x, clip.left, clip.right, average)) return;
  if (!ay.Set(H, sh, pos.y, size.y, clip.top, clip.bottom, average)) return;

  const int w = static_cast<int>(ax.hi - ax.lo + 1), h = static_cast<int>(ay.hi - ay.lo + 1);
  const int* cx = ax.first.data();
  const int* cx2 = ax.second.data();
  const bool keyed = key != kNoKey;
  // On a mirrored axis the target is walked from its far end.
  const int dx = ax.mirror ? -1 : 1;
  const int x_begin = ax.mirror ? w - 1 : 0, x_end = ax.mirror ? -1 : w;
  for (int j = 0; j < h; ++j) {
    const int row = ay.mirror ? h - 1 - j : j;
    unsigned* d = PixelAt(static_cast<int>(ax.lo), static_cast<int>(ay.lo + row));
    const unsigned* s1 = src.pixels + static_cast<ptrdiff_t>(ay.first[row]) * src.stride;
    if (!average) {
      if (!keyed) {
        for (int x = x_begin; x != x_end; x += dx) d[x] = s1[cx[x]];
      } else {
        for (int x = x_begin; x != x_end; x += dx) {
          const unsigned v = s1[cx[x]];
          if (v != key) d[x] = v;
        }
      }
      continue;
    }
    const unsigned* s2 = src.pixels + static_cast<ptrdiff_t>(ay.second[row]) * src.stride;
    if (!keyed) {
      AverageRow(d, s1, s2, cx, cx2, w, ax.mirror);
    } else {
      for (int x = x_begin; x != x_end; x += dx) {
        // A keyed sub-sample lets the target's pixel show through.
        const unsigned under = d[x];
        unsigned a = s1[cx[x]], b = s1[cx2[x]], c = s2[cx[x]], e = s2[cx2[x]];
        if (a == key) a = under;
        if (b == key) b = under;
        if (c == key) c = under;
        if (e == key) e = under;
        d[x] = Avg4(a, b, c, e);
      }
    }
  }
}

}  // namespace rasteron
