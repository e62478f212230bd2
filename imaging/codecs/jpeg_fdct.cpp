// The JPEG writer's forward DCT and quantisation. The transform is the
// reader's one run forward, with the same constants and rounding; the AVX2
// form gives the same integers as the scalar one.
#include <cstring>

#include "imaging/codecs/jpeg_encoder.h"
#include "imaging/codecs/jpeg_encoder_detail.h"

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

AVX2 inline __m256i Mul(__m256i a, int c) { return _mm256_mullo_epi32(a, _mm256_set1_epi32(c)); }
AVX2 inline __m256i Add(__m256i a, __m256i b) { return _mm256_add_epi32(a, b); }
AVX2 inline __m256i Sub(__m256i a, __m256i b) { return _mm256_sub_epi32(a, b); }

// (a + 65536) >> 17, cut to 16 bits with wrap-around as the scalar cast does.
AVX2 inline __m256i Round17(__m256i a) {
  const __m256i v = _mm256_srai_epi32(Add(a, _mm256_set1_epi32(65536)), 17);
  return _mm256_srai_epi32(_mm256_slli_epi32(v, 16), 16);
}

// Eight rows at once, one per 32-bit lane: col[j] holds x_j of every row;
// X[k] gets X_k of every row, which is row k of the transposed result.
AVX2 inline void PassAVX2(const __m128i col[8], __m256i X[8]) {
  __m256i x[8];
  for (int j = 0; j < 8; ++j) x[j] = _mm256_cvtepi16_epi32(col[j]);
  const __m256i s07 = Add(x[0], x[7]), s16 = Add(x[1], x[6]), s25 = Add(x[2], x[5]), s34 = Add(x[3], x[4]);
  const __m256i d07 = Sub(x[0], x[7]), d16 = Sub(x[1], x[6]), d25 = Sub(x[2], x[5]), d34 = Sub(x[3], x[4]);
  const __m256i a0 = Add(s07, s34), a1 = Add(s16, s25), b0 = Sub(s07, s34), b1 = Sub(s16, s25);
  X[0] = Round17(Mul(Add(a0, a1), 46341));
  X[4] = Round17(Mul(Sub(a0, a1), 46341));
  X[2] = Round17(Add(Mul(b0, 60547), Mul(b1, 25080)));
  X[6] = Round17(Sub(Mul(b0, 25080), Mul(b1, 60547)));
  const __m256i half14 = _mm256_set1_epi32(8192);
  const __m256i r = _mm256_slli_epi32(d34, 2), u = _mm256_slli_epi32(d07, 2);
  const __m256i p = _mm256_srai_epi32(Add(Mul(Add(d16, d25), 46341), half14), 14);
  const __m256i m = _mm256_srai_epi32(Add(Mul(Sub(d16, d25), 46341), half14), 14);
  const __m256i f = Add(u, p), g = Add(r, m), n = Sub(u, p), q = Sub(r, m);
  X[1] = Round17(Add(Mul(f, 16069), Mul(g, 3196)));
  X[7] = Round17(Sub(Mul(f, 3196), Mul(g, 16069)));
  X[5] = Round17(Add(Mul(q, 13623), Mul(n, 9102)));
  X[3] = Round17(Sub(Mul(n, 13623), Mul(q, 9102)));
}

// Two rows of eight 32-bit values (in 16-bit range) as one register of 16.
AVX2 inline __m256i Pack(__m256i a, __m256i b) {
  return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
}

// floor((|v| + q / 2) / q) with v's sign. |v| + q / 2 is below 2^22, where
// (n + 0.5) * fl(1 / q) in float stays more than its rounding error away from
// every integer, so truncation gives the integer quotient exactly.
AVX2 inline __m256i Quantize(__m256i v, const int32_t* q, const float* recip) {
  const __m256i qv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
  const __m256i n = Add(_mm256_abs_epi32(v), _mm256_srli_epi32(qv, 1));
  const __m256 f = _mm256_add_ps(_mm256_cvtepi32_ps(n), _mm256_set1_ps(0.5f));
  const __m256i t = _mm256_cvttps_epi32(_mm256_mul_ps(f, _mm256_loadu_ps(recip)));
  return _mm256_sign_epi32(t, v);
}

// Bits of the 16 words of two registers that are zero, as 32 bits in order.
AVX2 inline uint32_t ZeroBits(__m256i r01, __m256i r23) {
  const __m256i b = _mm256_permute4x64_epi64(_mm256_packs_epi16(r01, r23), 0xD8);
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, _mm256_setzero_si256())));
}

AVX2 uint64_t FDCTQuantizeAVX2(const int16_t* samples, const JPEGQuantizer& qz, int16_t* out) {
  __m128i v[8];
  __m256i X[8];
  for (int i = 0; i < 8; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + 8 * i));
  Transpose(v);
  PassAVX2(v, X);
  for (int k = 0; k < 8; k += 2) {
    const __m256i p = Pack(X[k], X[k + 1]);
    v[k] = _mm256_castsi256_si128(p);
    v[k + 1] = _mm256_extracti128_si256(p, 1);
  }
  Transpose(v);
  PassAVX2(v, X);
  __m256i rows[4];
  for (int k = 0; k < 8; k += 2) {
    rows[k / 2] = Pack(Quantize(X[k], qz.q + 8 * k, qz.recip + 8 * k),
                       Quantize(X[k + 1], qz.q + 8 * k + 8, qz.recip + 8 * k + 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * k), rows[k / 2]);
  }
  const uint64_t zero = ZeroBits(rows[0], rows[1]) | uint64_t{ZeroBits(rows[2], rows[3])} << 32;
  return ~zero;
}

#endif

using QuantizeFn = uint64_t (*)(const int16_t*, const JPEGQuantizer&, int16_t*);

QuantizeFn PickQuantize() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return FDCTQuantizeAVX2;
#endif
  return FDCTQuantizeScalar;
}

const QuantizeFn kQuantize = PickQuantize();

}  // namespace

void ForwardDCT(int16_t* block) {
  int16_t tmp[64];
  Pass(block, tmp);
  Pass(tmp, block);
}

void MakeJPEGQuantizer(const uint8_t table[64], JPEGQuantizer& out) {
  for (int k = 0; k < 64; ++k) {
    const int q = table[k] ? table[k] : 1;
    out.q[JPEGZigzag[k]] = q;
    out.recip[JPEGZigzag[k]] = 1.0f / static_cast<float>(q);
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
  return kQuantize(samples, q, out);
}

uint64_t JPEGFDCTQuantizeFast(const int16_t* samples, const JPEGQuantizer& q, int16_t* out) {
  return kQuantize(samples, q, out);
}

}  // namespace rasteron
