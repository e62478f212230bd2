/*
 * Turns 8 x 8 blocks of coefficients into samples by running one 8-point transform twice. Each
 * pass reads rows and writes columns, so the second pass also restores the orientation. Blocks
 * holding only a DC skip both passes when samples are wanted. A portable and an AVX2 form exist,
 * and one is picked at load time through a function pointer; they must wrap, round and cut at the
 * same steps, or pixels would differ between machines.
 */
#include "imaging/jpeg/jpeg_idct.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rasteron {

namespace {

// The arithmetic is 32-bit with wrap-around (unsigned so that overflow in
// damaged data is defined) and arithmetic right shifts.
inline uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }
// Adds half of 2^17 before the shift, so it rounds to nearest, then keeps the low 16 bits without
// saturating. For a DC of 80, 80 * 46341 gives 28 in the first pass and 28 * 46341 gives 10 in the
// second.
inline int16_t R17(uint32_t a) { return static_cast<int16_t>(static_cast<int32_t>(a + 65536u) >> 17); }

// One pass: each row of `in` is transformed and written as a column of `out`.
void Pass(const int16_t* in, int16_t* out) {
  for (int i = 0; i < 8; ++i) {
    const int16_t* x = in + i * 8;
    // A shortcut with the same result as the full path: with x1 to x7 zero, e0, e1 and the odd
    // terms vanish (8192 >> 14 is 0), which leaves g = l = x0 * 46341 in all eight outputs.
    if ((x[1] | x[2] | x[3] | x[4] | x[5] | x[6] | x[7]) == 0) {
      const int16_t v = R17(U(x[0]) * 46341u);
      for (int j = 0; j < 8; ++j) out[j * 8 + i] = v;
      continue;
    }
    const uint32_t e0 = U(x[2]) * 60547u + U(x[6]) * 25080u;
    const uint32_t e1 = U(x[2]) * 25080u - U(x[6]) * 60547u;
    const uint32_t g = (U(x[0]) + U(x[4])) * 46341u;
    const uint32_t l = (U(x[0]) - U(x[4])) * 46341u;
    // The cast wraps large input: 10000 becomes 40000, then -25536. PassAVX2 reproduces this with
    // its pair of shifts by 18 and 16.
    const int32_t t = static_cast<int16_t>(4 * x[1]);
    const int32_t r = static_cast<int16_t>(4 * x[7]);
    // 46341 / 2^14 is about 2.83, or 4 * 0.707, so h and w0 carry the same factor 4 as t and r and
    // can be added to them.
    const int32_t h = static_cast<int32_t>((U(x[3]) + U(x[5])) * 46341u + 8192u) >> 14;
    const int32_t w0 = static_cast<int32_t>((U(x[3]) - U(x[5])) * 46341u + 8192u) >> 14;
    const uint32_t u = U(t) + U(h), w = U(r) + U(w0), s = U(t) - U(h), z = U(r) - U(w0);
    const uint32_t B = u * 16069u + w * 3196u;
    const uint32_t C = u * 3196u - w * 16069u;
    const uint32_t D = s * 9102u + z * 13623u;
    const uint32_t E = s * 13623u - z * 9102u;
    // Outputs j and 7 - j share the even part (g or l with e0 or e1) and differ only in the sign
    // of the odd part (B, C, D or E).
    out[0 * 8 + i] = R17(g + e0 + B);
    out[7 * 8 + i] = R17(g + e0 - B);
    out[1 * 8 + i] = R17(l + e1 + E);
    out[6 * 8 + i] = R17(l + e1 - E);
    out[2 * 8 + i] = R17(l - e1 + D);
    out[5 * 8 + i] = R17(l - e1 - D);
    out[3 * 8 + i] = R17(g - e0 + C);
    out[4 * 8 + i] = R17(g - e0 - C);
  }
}

// Works in int, so adding 128 cannot overflow: -200 gives 0, 200 gives 255.
inline uint8_t Level(int16_t s) {
  const int v = s + 128;
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// On a little-endian machine the low 16 bits of the first word are block[0], so the mask drops
// just the DC. The other 63 coefficients are or-ed together four at a time.
bool DCOnly(const int16_t* block) {
  uint64_t acc = 0, w;
  std::memcpy(&w, block, 8);
  acc = w & ~uint64_t{0xFFFF};
  for (int i = 1; i < 16; ++i) {
    std::memcpy(&w, block + 4 * i, 8);
    acc |= w;
  }
  return acc == 0;
}

void FillSamples(uint8_t v, uint8_t* out, int stride) {
  for (int y = 0; y < 8; ++y) std::memset(out + y * stride, v, 8);
}

// A block with only a DC gives one value everywhere: the pass of a row whose
// other coefficients are 0 yields R17(x0 * 46341) in every position.
uint8_t DCValue(int16_t dc) { return Level(R17(U(R17(U(dc) * 46341u)) * 46341u)); }

#if defined(__x86_64__)

// Lets single functions use AVX2 while the rest is built for the baseline processor. They may run
// only after the check in PickSamples.
#define AVX2 __attribute__((target("avx2")))

// Interleaves by 16, 32 and 64 bits. After the second step b0 holds columns 0 and 1 of rows 0 to 3
// and b4 the same columns of rows 4 to 7; the last step joins them into whole columns.
AVX2 inline void Transpose(__m128i r[8]) {
  const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
  const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
  const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
  const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
  const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
  const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
  r[0] = _mm_unpacklo_epi64(b0, b4);
  r[1] = _mm_unpackhi_epi64(b0, b4);
  r[2] = _mm_unpacklo_epi64(b1, b5);
  r[3] = _mm_unpackhi_epi64(b1, b5);
  r[4] = _mm_unpacklo_epi64(b2, b6);
  r[5] = _mm_unpackhi_epi64(b2, b6);
  r[6] = _mm_unpacklo_epi64(b3, b7);
  r[7] = _mm_unpackhi_epi64(b3, b7);
}

// Keeps the low 32 bits of each product, as the unsigned multiplication in Pass does.
AVX2 inline __m256i Mul(__m256i a, int c) { return _mm256_mullo_epi32(a, _mm256_set1_epi32(c)); }

// (a + 65536) >> 17, then cut to 16 bits with wrap-around (no saturation).
AVX2 inline __m256i Round17(__m256i a) {
  const __m256i v = _mm256_srai_epi32(_mm256_add_epi32(a, _mm256_set1_epi32(65536)), 17);
  return _mm256_srai_epi32(_mm256_slli_epi32(v, 16), 16);
}

// Transposes 8 x 8 32-bit values held one row per register.
AVX2 inline void Transpose32(__m256i r[8]) {
  __m256i t[8], u[8];
  for (int i = 0; i < 8; i += 2) {
    t[i] = _mm256_unpacklo_epi32(r[i], r[i + 1]);
    t[i + 1] = _mm256_unpackhi_epi32(r[i], r[i + 1]);
  }
  for (int i = 0; i < 8; i += 4) {
    u[i] = _mm256_unpacklo_epi64(t[i], t[i + 2]);
    u[i + 1] = _mm256_unpackhi_epi64(t[i], t[i + 2]);
    u[i + 2] = _mm256_unpacklo_epi64(t[i + 1], t[i + 3]);
    u[i + 3] = _mm256_unpackhi_epi64(t[i + 1], t[i + 3]);
  }
  // The unpack steps work within 128-bit halves, so u[i] holds columns i and i + 4 of rows 0 to 3,
  // and u[i + 4] those of rows 4 to 7. 0x20 joins the low halves, 0x31 the high ones.
  for (int i = 0; i < 4; ++i) {
    r[i] = _mm256_permute2x128_si256(u[i], u[i + 4], 0x20);
    r[i + 4] = _mm256_permute2x128_si256(u[i], u[i + 4], 0x31);
  }
}

// Eight rows at once, one per 32-bit lane: x[k] holds x_k of every row (as
// 16-bit values widened) and becomes out_k of every row, i.e. the transposed
// write, cut to 16 bits with wrap-around and widened again.
AVX2 inline void PassAVX2(__m256i x[8]) {
  const __m256i x0 = x[0], x2 = x[2], x3 = x[3], x4 = x[4], x5 = x[5], x6 = x[6];
  // 4 * x1 and 4 * x7 formed as 16-bit values.
  const __m256i t = _mm256_srai_epi32(_mm256_slli_epi32(x[1], 18), 16);
  const __m256i r = _mm256_srai_epi32(_mm256_slli_epi32(x[7], 18), 16);
  const __m256i e0 = _mm256_add_epi32(Mul(x2, 60547), Mul(x6, 25080));
  const __m256i e1 = _mm256_sub_epi32(Mul(x2, 25080), Mul(x6, 60547));
  const __m256i g = Mul(_mm256_add_epi32(x0, x4), 46341);
  const __m256i l = Mul(_mm256_sub_epi32(x0, x4), 46341);
  const __m256i half14 = _mm256_set1_epi32(8192);
  const __m256i h = _mm256_srai_epi32(_mm256_add_epi32(Mul(_mm256_add_epi32(x3, x5), 46341), half14), 14);
  const __m256i w0 = _mm256_srai_epi32(_mm256_add_epi32(Mul(_mm256_sub_epi32(x3, x5), 46341), half14), 14);
  const __m256i u = _mm256_add_epi32(t, h), w = _mm256_add_epi32(r, w0);
  const __m256i s = _mm256_sub_epi32(t, h), z = _mm256_sub_epi32(r, w0);
  const __m256i B = _mm256_add_epi32(Mul(u, 16069), Mul(w, 3196));
  const __m256i C = _mm256_sub_epi32(Mul(u, 3196), Mul(w, 16069));
  const __m256i D = _mm256_add_epi32(Mul(s, 9102), Mul(z, 13623));
  const __m256i E = _mm256_sub_epi32(Mul(s, 13623), Mul(z, 9102));
  const __m256i ge = _mm256_add_epi32(g, e0), gme = _mm256_sub_epi32(g, e0);
  const __m256i le = _mm256_add_epi32(l, e1), lme = _mm256_sub_epi32(l, e1);
  x[0] = Round17(_mm256_add_epi32(ge, B));
  x[7] = Round17(_mm256_sub_epi32(ge, B));
  x[1] = Round17(_mm256_add_epi32(le, E));
  x[6] = Round17(_mm256_sub_epi32(le, E));
  x[2] = Round17(_mm256_add_epi32(lme, D));
  x[5] = Round17(_mm256_sub_epi32(lme, D));
  x[3] = Round17(_mm256_add_epi32(gme, C));
  x[4] = Round17(_mm256_sub_epi32(gme, C));
}

AVX2 void SamplesAVX2(const int16_t* block, uint8_t* out, int stride) {
  __m128i v[8];
  for (int i = 0; i < 8; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 8 * i));
  // Every coefficient but the DC, or-ed together.
  const __m128i rest =
      _mm_or_si128(_mm_or_si128(_mm_or_si128(v[1], v[2]), _mm_or_si128(v[3], v[4])),
                   _mm_or_si128(_mm_or_si128(v[5], v[6]), _mm_or_si128(v[7], _mm_srli_si128(v[0], 2))));
  if (_mm_testz_si128(rest, rest)) {
    FillSamples(DCValue(block[0]), out, stride);
    return;
  }
  // PassAVX2 wants coefficient k of all rows in register k, while the block is loaded one row per
  // register.
  Transpose(v);
  __m256i x[8];
  for (int k = 0; k < 8; ++k) x[k] = _mm256_cvtepi16_epi32(v[k]);
  PassAVX2(x);
  // The first pass leaves one row of the intermediate block per register, so it is transposed
  // again to give the second pass the same layout.
  Transpose32(x);
  PassAVX2(x);
  // x[j] is row j of the result, in 16-bit range: level shift and limit.
  const __m256i bias = _mm256_set1_epi16(128);
  for (int j = 0; j < 8; j += 2) {
    // Packing interleaves the halves of the two rows, and 0xD8 puts them back in order. The
    // addition must saturate: 32700 + 128 stays at 32767 and ends as 255 like in Level, where
    // wrapping would make it negative and give 0.
    const __m256i p = _mm256_adds_epi16(_mm256_permute4x64_epi64(_mm256_packs_epi32(x[j], x[j + 1]), 0xD8), bias);
    const __m128i b = _mm_packus_epi16(_mm256_castsi256_si128(p), _mm256_extracti128_si256(p, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j * stride), b);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (j + 1) * stride), _mm_unpackhi_epi64(b, b));
  }
}

#endif

using SamplesFn = void (*)(const int16_t*, uint8_t*, int);

SamplesFn PickSamples() {
#if defined(__x86_64__)
  __builtin_cpu_init();  // this runs while the library loads, maybe before libgcc's own set-up
  if (__builtin_cpu_supports("avx2")) return SamplesAVX2;
#endif
  return InverseDCTSamplesScalar;
}

}  // namespace

// Filled during static initialisation, so initialisers in other source files must not rely on it
// being set.
void (*const JPEGSamples)(const int16_t*, uint8_t*, int) = PickSamples();

void InverseDCT(int16_t* block) {
  // Pass writes columns while it still has rows to read, so it cannot work in place; the second
  // pass brings the result back into the block.
  int16_t tmp[64];
  Pass(block, tmp);
  Pass(tmp, block);
}

void InverseDCTSamplesScalar(const int16_t* block, uint8_t* out, int stride) {
  if (DCOnly(block)) {
    FillSamples(DCValue(block[0]), out, stride);
    return;
  }
  int16_t tmp[64], res[64];
  Pass(block, tmp);
  Pass(tmp, res);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) out[y * stride + x] = Level(res[y * 8 + x]);
}

void InverseDCTSamples(const int16_t* block, uint8_t* out, int stride) { JPEGSamples(block, out, stride); }

}  // namespace rasteron
