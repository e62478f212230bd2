// The JPEG writer's forward DCT and quantisation. The transform has the
// reader's constants and rounding; the AVX2 form gives the same integers as
// the scalar one.
#include <cstring>

#include "imaging/jpeg/jpeg_encoder.h"
#include "imaging/jpeg/jpeg_encoder_detail.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rasteron {

namespace {

// 32-bit arithmetic with wrap-around (unsigned, so nothing is undefined) and
// arithmetic right shifts.
inline uint32_t U(int32_t v) { return static_cast<uint32_t>(v); }
inline int32_t Sar(uint32_t a, int n) { return static_cast<int32_t>(a) >> n; }
inline int16_t R17(uint32_t a) { return static_cast<int16_t>(Sar(a + 65536u, 17)); }

// One pass: each row of `in` is transformed and written as a column of `out`.
void Pass(const int16_t* in, int16_t* out) {
  for (int i = 0; i < 8; ++i) {
    const int16_t* x = in + i * 8;
    const int32_t s07 = x[0] + x[7], s16 = x[1] + x[6], s25 = x[2] + x[5], s34 = x[3] + x[4];
    const int32_t d07 = x[0] - x[7], d16 = x[1] - x[6], d25 = x[2] - x[5], d34 = x[3] - x[4];
    const int32_t a0 = s07 + s34, a1 = s16 + s25, b0 = s07 - s34, b1 = s16 - s25;
    int16_t* o = out + i;
    o[0 * 8] = R17(U(a0 + a1) * 46341u);
    o[4 * 8] = R17(U(a0 - a1) * 46341u);
    o[2 * 8] = R17(U(b0) * 60547u + U(b1) * 25080u);
    o[6 * 8] = R17(U(b0) * 25080u - U(b1) * 60547u);
    const uint32_t r = 4 * U(d34), u = 4 * U(d07);
    const uint32_t p = U(Sar(U(d16 + d25) * 46341u + 8192u, 14));
    const uint32_t m = U(Sar(U(d16 - d25) * 46341u + 8192u, 14));
    const uint32_t f = u + p, g = r + m, n = u - p, q = r - m;
    o[1 * 8] = R17(f * 16069u + g * 3196u);
    o[7 * 8] = R17(f * 3196u - g * 16069u);
    o[5 * 8] = R17(q * 13623u + n * 9102u);
    o[3 * 8] = R17(n * 13623u - q * 9102u);
  }
}

#if defined(__x86_64__)

#define AVX2 __attribute__((target("avx2")))

// Two blocks side by side: the low 128 bits of each register hold block a,
// the high ones block b. Every step works within the 128-bit halves.
AVX2 inline void Transpose(__m256i r[8]) {
  const __m256i a0 = _mm256_unpacklo_epi16(r[0], r[1]), a1 = _mm256_unpackhi_epi16(r[0], r[1]);
  const __m256i a2 = _mm256_unpacklo_epi16(r[2], r[3]), a3 = _mm256_unpackhi_epi16(r[2], r[3]);
  const __m256i a4 = _mm256_unpacklo_epi16(r[4], r[5]), a5 = _mm256_unpackhi_epi16(r[4], r[5]);
  const __m256i a6 = _mm256_unpacklo_epi16(r[6], r[7]), a7 = _mm256_unpackhi_epi16(r[6], r[7]);
  const __m256i b0 = _mm256_unpacklo_epi32(a0, a2), b1 = _mm256_unpackhi_epi32(a0, a2);
  const __m256i b2 = _mm256_unpacklo_epi32(a1, a3), b3 = _mm256_unpackhi_epi32(a1, a3);
  const __m256i b4 = _mm256_unpacklo_epi32(a4, a6), b5 = _mm256_unpackhi_epi32(a4, a6);
  const __m256i b6 = _mm256_unpacklo_epi32(a5, a7), b7 = _mm256_unpackhi_epi32(a5, a7);
  r[0] = _mm256_unpacklo_epi64(b0, b4);
  r[1] = _mm256_unpackhi_epi64(b0, b4);
  r[2] = _mm256_unpacklo_epi64(b1, b5);
  r[3] = _mm256_unpackhi_epi64(b1, b5);
  r[4] = _mm256_unpacklo_epi64(b2, b6);
  r[5] = _mm256_unpackhi_epi64(b2, b6);
  r[6] = _mm256_unpacklo_epi64(b3, b7);
  r[7] = _mm256_unpackhi_epi64(b3, b7);
}

// A pair of 16-bit constants for _mm256_madd_epi16: lo multiplies the low
// word of each 32-bit lane, hi the high one.
constexpr int K(int lo, int hi) { return static_cast<int>(static_cast<uint32_t>(hi) << 16 | (lo & 0xFFFF)); }

// Word pairs (x, y) as 32-bit lanes, low and high halves.
struct Pairs {
  __m256i lo, hi;
};
AVX2 inline Pairs Interleave(__m256i x, __m256i y) {
  return {_mm256_unpacklo_epi16(x, y), _mm256_unpackhi_epi16(x, y)};
}
AVX2 inline __m256i Madd(__m256i p, int k) { return _mm256_madd_epi16(p, _mm256_set1_epi32(k)); }
// 32-bit results back to words; the values fit, so saturation never acts.
AVX2 inline __m256i Words(__m256i lo, __m256i hi) { return _mm256_packs_epi32(lo, hi); }
AVX2 inline __m256i R17(__m256i v) { return _mm256_srai_epi32(_mm256_add_epi32(v, _mm256_set1_epi32(65536)), 17); }
AVX2 inline __m256i R14(__m256i v) { return _mm256_srai_epi32(_mm256_add_epi32(v, _mm256_set1_epi32(8192)), 14); }

// One pass over 16 rows (8 of each block), a row per 16-bit lane: x[j] holds
// x_j of every row; X[k] gets X_k of every row. The products are those of the
// scalar pass, made from 16-bit factors: 46341 = 23170 + 23171, and
// 60547 = 65536 - 4989, whose 65536 part is the word shifted into place. Every
// sum and difference stays within 16 bits for samples of -128..127 (below
// 8300 in magnitude).
AVX2 inline void Pass(const __m256i x[8], __m256i X[8]) {
  const __m256i s07 = _mm256_add_epi16(x[0], x[7]), d07 = _mm256_sub_epi16(x[0], x[7]);
  const __m256i s16 = _mm256_add_epi16(x[1], x[6]), d16 = _mm256_sub_epi16(x[1], x[6]);
  const __m256i s25 = _mm256_add_epi16(x[2], x[5]), d25 = _mm256_sub_epi16(x[2], x[5]);
  const __m256i s34 = _mm256_add_epi16(x[3], x[4]), d34 = _mm256_sub_epi16(x[3], x[4]);
  const __m256i a0 = _mm256_add_epi16(s07, s34), b0 = _mm256_sub_epi16(s07, s34);
  const __m256i a1 = _mm256_add_epi16(s16, s25), b1 = _mm256_sub_epi16(s16, s25);
  constexpr int kC4 = K(23170, 23171);

  const __m256i t0 = _mm256_add_epi16(a0, a1), t4 = _mm256_sub_epi16(a0, a1);
  const Pairs p0 = Interleave(t0, t0), p4 = Interleave(t4, t4);
  X[0] = Words(R17(Madd(p0.lo, kC4)), R17(Madd(p0.hi, kC4)));
  X[4] = Words(R17(Madd(p4.lo, kC4)), R17(Madd(p4.hi, kC4)));

  const Pairs b = Interleave(b0, b1);
  const __m256i high = _mm256_set1_epi32(static_cast<int>(0xFFFF0000u));
  X[2] = Words(R17(_mm256_add_epi32(Madd(b.lo, K(-4989, 25080)), _mm256_slli_epi32(b.lo, 16))),
               R17(_mm256_add_epi32(Madd(b.hi, K(-4989, 25080)), _mm256_slli_epi32(b.hi, 16))));
  X[6] = Words(R17(_mm256_sub_epi32(Madd(b.lo, K(25080, 4989)), _mm256_and_si256(b.lo, high))),
               R17(_mm256_sub_epi32(Madd(b.hi, K(25080, 4989)), _mm256_and_si256(b.hi, high))));

  const __m256i tp = _mm256_add_epi16(d16, d25), tm = _mm256_sub_epi16(d16, d25);
  const Pairs pp = Interleave(tp, tp), pm = Interleave(tm, tm);
  const __m256i p = Words(R14(Madd(pp.lo, kC4)), R14(Madd(pp.hi, kC4)));
  const __m256i m = Words(R14(Madd(pm.lo, kC4)), R14(Madd(pm.hi, kC4)));
  const __m256i r = _mm256_slli_epi16(d34, 2), u = _mm256_slli_epi16(d07, 2);
  const __m256i f = _mm256_add_epi16(u, p), g = _mm256_add_epi16(r, m);
  const __m256i n = _mm256_sub_epi16(u, p), o = _mm256_sub_epi16(r, m);
  const Pairs fg = Interleave(f, g), on = Interleave(o, n);
  X[1] = Words(R17(Madd(fg.lo, K(16069, 3196))), R17(Madd(fg.hi, K(16069, 3196))));
  X[7] = Words(R17(Madd(fg.lo, K(3196, -16069))), R17(Madd(fg.hi, K(3196, -16069))));
  X[5] = Words(R17(Madd(on.lo, K(13623, 9102))), R17(Madd(on.hi, K(13623, 9102))));
  X[3] = Words(R17(Madd(on.lo, K(-9102, 13623))), R17(Madd(on.hi, K(-9102, 13623))));
}

AVX2 inline __m256i Load2(const uint16_t* a, const uint16_t* b) {
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(b), reinterpret_cast<const __m128i*>(a));
}

// Row k of both blocks quantised: floor((|v| + q / 2) / q) with v's sign.
template <bool kSmall>
AVX2 inline __m256i Quantize(__m256i v, const JPEGQuantizer& qa, const JPEGQuantizer& qb, int at) {
  const __m256i n = _mm256_add_epi16(_mm256_abs_epi16(v), Load2(qa.half + at, qb.half + at));
  __m256i t =
      _mm256_mulhi_epu16(_mm256_mulhi_epu16(n, Load2(qa.mul + at, qb.mul + at)), Load2(qa.scale + at, qb.scale + at));
  if constexpr (kSmall) {
    t = _mm256_blendv_epi8(t, n, Load2(qa.is1 + at, qb.is1 + at));
    t = _mm256_blendv_epi8(t, _mm256_srli_epi16(n, 1), Load2(qa.is2 + at, qb.is2 + at));
  }
  return _mm256_sign_epi16(t, v);
}

template <bool kSmall>
AVX2 void FDCTQuantize2AVX2(const int16_t* a, const int16_t* b, const JPEGQuantizer& qa, const JPEGQuantizer& qb,
                            int16_t* out_a, int16_t* out_b, uint64_t masks[2]) {
  __m256i x[8], X[8];
  for (int i = 0; i < 8; ++i)
    x[i] =
        _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(b + 8 * i), reinterpret_cast<const __m128i*>(a + 8 * i));
  Transpose(x);
  Pass(x, X);
  Transpose(X);
  Pass(X, x);
  for (int k = 0; k < 8; ++k) {
    x[k] = Quantize<kSmall>(x[k], qa, qb, 8 * k);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out_a + 8 * k), _mm256_castsi256_si128(x[k]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out_b + 8 * k), _mm256_extracti128_si256(x[k], 1));
  }
  // Zero words as bits: bytes of rows k, k + 1 of a, then of b, per pack.
  uint64_t za = 0, zb = 0;
  const __m256i zero = _mm256_setzero_si256();
  for (int k = 0; k < 8; k += 2) {
    const uint32_t z =
        static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_packs_epi16(x[k], x[k + 1]), zero)));
    za |= uint64_t{z & 0xFFFF} << (8 * k);
    zb |= uint64_t{z >> 16} << (8 * k);
  }
  masks[0] = ~za;
  masks[1] = ~zb;
}

AVX2 void FDCTQuantize2Dispatch(const int16_t* a, const int16_t* b, const JPEGQuantizer& qa, const JPEGQuantizer& qb,
                                int16_t* out_a, int16_t* out_b, uint64_t masks[2]) {
  if (qa.small || qb.small) FDCTQuantize2AVX2<true>(a, b, qa, qb, out_a, out_b, masks);
  else FDCTQuantize2AVX2<false>(a, b, qa, qb, out_a, out_b, masks);
}

#endif

void FDCTQuantize2Scalar(const int16_t* a, const int16_t* b, const JPEGQuantizer& qa, const JPEGQuantizer& qb,
                         int16_t* out_a, int16_t* out_b, uint64_t masks[2]) {
  masks[0] = FDCTQuantizeScalar(a, qa, out_a);
  masks[1] = FDCTQuantizeScalar(b, qb, out_b);
}

using Quantize2Fn = void (*)(const int16_t*, const int16_t*, const JPEGQuantizer&, const JPEGQuantizer&, int16_t*,
                             int16_t*, uint64_t*);

Quantize2Fn PickQuantize() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return FDCTQuantize2Dispatch;
#endif
  return FDCTQuantize2Scalar;
}

Quantize2Fn kQuantize2 = PickQuantize();

}  // namespace

void ForwardDCT(int16_t* block) {
  int16_t tmp[64];
  Pass(block, tmp);
  Pass(tmp, block);
}

void MakeJPEGQuantizer(const uint8_t table[64], JPEGQuantizer& out) {
  out.small = false;
  for (int k = 0; k < 64; ++k) {
    const int i = JPEGZigzag[k];
    const int q = table[k] ? table[k] : 1;
    out.q[i] = q;
    out.half[i] = static_cast<uint16_t>(q / 2);
    // With 2^s <= q < 2^(s + 1): mul = ceil(2^(16 + s) / q) < 2^16, and
    // floor(n * mul / 2^16) / 2^s is floor(n / q) for every n below 2^15. A
    // power of two takes n / 2 first, then the rest of its shift.
    const int s = 31 - __builtin_clz(static_cast<unsigned>(q));
    const bool pow2 = (q & (q - 1)) == 0;
    out.mul[i] = static_cast<uint16_t>(pow2 ? 0x8000 : ((uint32_t{1} << (16 + s)) + q - 1) / q);
    out.scale[i] = static_cast<uint16_t>(pow2 ? (s >= 2 ? 1u << (17 - s) : 0) : 1u << (16 - s));
    out.is1[i] = q == 1 ? 0xFFFF : 0;
    out.is2[i] = q == 2 ? 0xFFFF : 0;
    out.small |= q <= 2;
  }
}

uint64_t FDCTQuantizeScalar(const int16_t* samples, const JPEGQuantizer& qz, int16_t* out) {
  int16_t c[64];
  std::memcpy(c, samples, sizeof c);
  ForwardDCT(c);
  uint64_t mask = 0;
  for (int i = 0; i < 64; ++i) {
    const int32_t v = c[i], q = qz.q[i];
    const int32_t r = v < 0 ? -((q / 2 - v) / q) : (v + q / 2) / q;
    out[i] = static_cast<int16_t>(r);
    if (r) mask |= uint64_t{1} << i;
  }
  return mask;
}

uint64_t FDCTQuantize(const int16_t* samples, const JPEGQuantizer& q, int16_t* out) {
  int16_t spare[64];
  uint64_t masks[2];
  kQuantize2(samples, samples, q, q, out, spare, masks);
  return masks[0];
}

void FDCTQuantize2(const int16_t* a, const int16_t* b, const JPEGQuantizer& qa, const JPEGQuantizer& qb, int16_t* out_a,
                   int16_t* out_b, uint64_t masks[2]) {
  kQuantize2(a, b, qa, qb, out_a, out_b, masks);
}

void JPEGFDCTPortable(bool on) { kQuantize2 = on ? FDCTQuantize2Scalar : PickQuantize(); }

void JPEGFDCTQuantize2Fast(const int16_t* a, const int16_t* b, const JPEGQuantizer& qa, const JPEGQuantizer& qb,
                           int16_t* out_a, int16_t* out_b, uint64_t masks[2]) {
  kQuantize2(a, b, qa, qb, out_a, out_b, masks);
}

}  // namespace rasteron
