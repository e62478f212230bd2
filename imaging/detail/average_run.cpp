/*
 * Averages four sub-samples per target pixel along a run, in SIMD blocks. AverageInterior picks
 * the keyed or plain variant, lets Blocks8 take whole groups of eight where the processor has
 * AVX2, then hands what is left to Blocks4, starting at the advanced position. Both keep one
 * vector of 16.16 x and y positions per sub-sample, turn them into source indices, fetch the
 * pixels, sum the channels and step on. Fewer than four pixels at the end stay unwritten, and the
 * return value tells the caller where to continue.
 */
#include "imaging/detail/average_run.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rasteron::detail {

#if defined(__x86_64__)

namespace {

// Every position inside a source of at most 32767 x 32767 pixels fits 31
// bits in 16.16, and so does every step between two positions inside it:
// the lanes work in 32 bits. A lane's source index comes from one multiply-add
// of the 16-bit halves (column, row) with (1, stride).
constexpr ptrdiff_t kWidestStride = 32767;

// Keeps the value modulo 2^32. Starts, offsets and steps may wrap on their own, but the sum of a
// position inside the source still comes out right.
inline int32_t Low32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Avg4 lane by lane: red and blue share a lane's word pair with room for the
// carries, green another; the top byte becomes 0.
struct Sums4 {
  // Each channel starts at 2, which rounds the later division by 4 to nearest: 1 + 2 + 2 + 2 + 2 =
  // 9 gives 2. A channel reaches at most 4 * 255 + 2 = 1022, ten bits, so blue cannot run into red
  // 16 bits above it.
  __m128i rb = _mm_set1_epi32(0x00020002), g = _mm_set1_epi32(0x00000200);
  void Add(__m128i v) {
    rb = _mm_add_epi32(rb, _mm_and_si128(v, _mm_set1_epi32(0x00FF00FF)));
    g = _mm_add_epi32(g, _mm_and_si128(v, _mm_set1_epi32(0x0000FF00)));
  }
  __m128i Average() const {
    // The masks after the shift remove the two fraction bits that each channel pushes into the
    // bits below it.
    return _mm_or_si128(_mm_and_si128(_mm_srli_epi32(rb, 2), _mm_set1_epi32(0x00FF00FF)),
                        _mm_and_si128(_mm_srli_epi32(g, 2), _mm_set1_epi32(0x0000FF00)));
  }
};

// Four pixels a block; the sixteen source pixels are loaded one by one.
template <bool Keyed>
int64_t Blocks4(unsigned* d, int64_t n, const AverageRun& run, unsigned key) {
  const int32_t cx = Low32(run.col_x), cy = Low32(run.col_y);
  const __m128i lane_x = _mm_setr_epi32(0, cx, Low32(2 * run.col_x), Low32(3 * run.col_x));
  const __m128i lane_y = _mm_setr_epi32(0, cy, Low32(2 * run.col_y), Low32(3 * run.col_y));
  const __m128i step_x = _mm_set1_epi32(Low32(4 * run.col_x)), step_y = _mm_set1_epi32(Low32(4 * run.col_y));
  __m128i x[4], y[4];
  for (int q = 0; q < 4; ++q) {
    // Lane j of sub-sample q starts j pixels into the run, so adding four columns per block moves
    // every lane to its next pixel.
    x[q] = _mm_add_epi32(_mm_set1_epi32(Low32(run.x + run.off_x[q])), lane_x);
    y[q] = _mm_add_epi32(_mm_set1_epi32(Low32(run.y + run.off_y[q])), lane_y);
  }
  const __m128i rows = _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
  // Low half 1, high half the stride. With x = 0x00038000, y = 0x00020000 and stride 100, packed
  // is 0x00020003 and the multiply-add gives 3 * 1 + 2 * 100 = 203.
  const __m128i mul = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(run.stride) << 16 | 1u));
  const __m128i keys = _mm_set1_epi32(static_cast<int32_t>(key));
  const unsigned* base = run.base;
  alignas(16) int32_t at[16];
  int64_t k = 0;
  for (; k + 4 <= n; k += 4) {
    for (int q = 0; q < 4; ++q) {
      const __m128i packed = _mm_or_si128(_mm_and_si128(y[q], rows), _mm_srli_epi32(x[q], 16));
      _mm_store_si128(reinterpret_cast<__m128i*>(at + 4 * q), _mm_madd_epi16(packed, mul));
      x[q] = _mm_add_epi32(x[q], step_x);
      y[q] = _mm_add_epi32(y[q], step_y);
    }
    __m128i under = _mm_setzero_si128();
    // The target pixels are read before the block is stored, so all four sub-samples see the old
    // ones. Without a key the target is never read.
    if constexpr (Keyed) under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k));
    Sums4 sums;
    for (int q = 0; q < 4; ++q) {
      const int32_t* i = at + 4 * q;
      __m128i v = _mm_setr_epi32(static_cast<int32_t>(base[i[0]]), static_cast<int32_t>(base[i[1]]),
                                 static_cast<int32_t>(base[i[2]]), static_cast<int32_t>(base[i[3]]));
      if constexpr (Keyed) {
        // The comparison covers all 32 bits, so a pixel differing from the key only in its top
        // byte is not replaced.
        const __m128i hit = _mm_cmpeq_epi32(v, keys);
        v = _mm_or_si128(_mm_and_si128(hit, under), _mm_andnot_si128(hit, v));
      }
      sums.Add(v);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), sums.Average());
  }
  return k;
}

#define AVX2 __attribute__((target("avx2")))

// Eight pixels a block, each sub-sample's eight source pixels gathered at once.
template <bool Keyed>
AVX2 int64_t Blocks8(unsigned* d, int64_t n, const AverageRun& run, unsigned key) {
  const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i lane_x = _mm256_mullo_epi32(steps, _mm256_set1_epi32(Low32(run.col_x)));
  const __m256i lane_y = _mm256_mullo_epi32(steps, _mm256_set1_epi32(Low32(run.col_y)));
  const __m256i step_x = _mm256_set1_epi32(Low32(8 * run.col_x)), step_y = _mm256_set1_epi32(Low32(8 * run.col_y));
  __m256i x[4], y[4];
  for (int q = 0; q < 4; ++q) {
    x[q] = _mm256_add_epi32(_mm256_set1_epi32(Low32(run.x + run.off_x[q])), lane_x);
    y[q] = _mm256_add_epi32(_mm256_set1_epi32(Low32(run.y + run.off_y[q])), lane_y);
  }
  const __m256i rows = _mm256_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
  const __m256i mul = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(run.stride) << 16 | 1u));
  const __m256i keys = _mm256_set1_epi32(static_cast<int32_t>(key));
  const __m256i rb_mask = _mm256_set1_epi32(0x00FF00FF), g_mask = _mm256_set1_epi32(0x0000FF00);
  const int* base = reinterpret_cast<const int*>(run.base);
  int64_t k = 0;
  for (; k + 8 <= n; k += 8) {
    __m256i under = _mm256_setzero_si256();
    if constexpr (Keyed) under = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + k));
    __m256i rb = _mm256_set1_epi32(0x00020002), g = _mm256_set1_epi32(0x00000200);
    for (int q = 0; q < 4; ++q) {
      const __m256i packed = _mm256_or_si256(_mm256_and_si256(y[q], rows), _mm256_srli_epi32(x[q], 16));
      // The scale of 4 turns pixel indices into byte offsets.
      __m256i v = _mm256_i32gather_epi32(base, _mm256_madd_epi16(packed, mul), 4);
      x[q] = _mm256_add_epi32(x[q], step_x);
      y[q] = _mm256_add_epi32(y[q], step_y);
      // The comparison sets whole lanes to ones or zeros, so the bytewise blend never mixes two
      // pixels.
      if constexpr (Keyed) v = _mm256_blendv_epi8(v, under, _mm256_cmpeq_epi32(v, keys));
      rb = _mm256_add_epi32(rb, _mm256_and_si256(v, rb_mask));
      g = _mm256_add_epi32(g, _mm256_and_si256(v, g_mask));
    }
    const __m256i avg = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(rb, 2), rb_mask),
                                        _mm256_and_si256(_mm256_srli_epi32(g, 2), g_mask));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + k), avg);
  }
  return k;
}

#undef AVX2

bool Gathers() {
  // Asked once and remembered. Blocks8 must run only when this is true, since its instructions
  // would fault on a processor without AVX2.
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

}  // namespace

int64_t AverageInterior(unsigned* d, int64_t n, const AverageRun& run, unsigned key) {
  // The multiply-add takes signed 16-bit halves, so a wider stride would turn negative. At the
  // limit the largest index, 32767 * 32767 + 32767, still fits 31 bits.
  if (run.stride < 1 || run.stride > kWidestStride) return 0;
  const bool keyed = key != 0xFFFFFFFFu;
  int64_t done = 0;
  if (Gathers() && n >= 8) done = keyed ? Blocks8<true>(d, n, run, key) : Blocks8<false>(d, n, run, key);
  if (n - done < 4) return done;
  // Blocks4 counts from the start of its run, so the copy is moved on by the pixels done, in 64
  // bits before any truncation. With n = 23 and AVX2, 16 pixels come from Blocks8, 4 from Blocks4,
  // and 20 is returned.
  AverageRun rest = run;
  rest.x += done * run.col_x;
  rest.y += done * run.col_y;
  return done + (keyed ? Blocks4<true>(d + done, n - done, rest, key) : Blocks4<false>(d + done, n - done, rest, key));
}

#else

// Without the x86-64 instructions nothing is written, and 0 leaves the whole run to the caller.
int64_t AverageInterior(unsigned*, int64_t, const AverageRun&, unsigned) { return 0; }

#endif

}  // namespace rasteron::detail
