// RGB pixels to the JPEG writer's level-shifted Y, Cb and Cr samples, through
// integer tables with 7 fraction bits.
#include <array>

#include "imaging/jpeg/jpeg_encoder.h"
#include "imaging/jpeg/jpeg_encoder_detail.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rasteron {

namespace {

// trunc(k * v * 128 + 0.5), with k in units of 1/100000 so the work is exact:
// C++ division truncates toward zero.
constexpr std::array<int16_t, 256> Table(long k) {
  std::array<int16_t, 256> t{};
  for (int v = 0; v < 256; ++v) t[v] = static_cast<int16_t>((k * v * 128 + 50000) / 100000);
  return t;
}

constexpr auto kYr = Table(29900), kYg = Table(58700), kYb = Table(11400);
constexpr auto kCbr = Table(-16874), kCbg = Table(-33126);
constexpr auto kCrg = Table(-41869), kCrb = Table(-8131);
static_assert(kYr[255] + kYg[255] + kYb[255] + 64 < (256 << 7), "white stays white");

inline int Sample(int sum) { return ((sum >> 7) & 255) - 128; }

#if defined(__x86_64__)

// Each table as arithmetic: entry v = (A * v + B) >> S for every v from 0 to
// 255, except that the tables of negative weights give 0 at v = 0 where the
// formula gives 1. The constants were searched for and are checked against the
// tables below.
struct Linear {
  int a, b, s;
  bool zero_fix;
  constexpr int At(int v) const { return ((a * v + b) >> s) - (zero_fix && v == 0); }
};
constexpr Linear kLYr{78381, 1026, 11, false}, kLYg{153879, 962, 11, false}, kLYb{59769, 2017, 12, false};
constexpr Linear kLCbr{-176937, 12318, 13, true}, kLCbg{-347351, 12244, 13, true};
constexpr Linear kLCrg{-109757, 3052, 11, true}, kLCrb{-21315, 3081, 11, true};

constexpr bool Matches(const Linear& l, const std::array<int16_t, 256>& t) {
  for (int v = 0; v < 256; ++v)
    if (l.At(v) != t[v]) return false;
  return true;
}
static_assert(Matches(kLYr, kYr) && Matches(kLYg, kYg) && Matches(kLYb, kYb));
static_assert(Matches(kLCbr, kCbr) && Matches(kLCbg, kCbg) && Matches(kLCrg, kCrg) && Matches(kLCrb, kCrb));

#define AVX2 __attribute__((target("avx2")))

AVX2 inline __m256i Term(__m256i v, const Linear& l) {
  const __m256i t =
      _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(v, _mm256_set1_epi32(l.a)), _mm256_set1_epi32(l.b)), l.s);
  if (!l.zero_fix) return t;
  return _mm256_add_epi32(t, _mm256_cmpeq_epi32(v, _mm256_setzero_si256()));  // -1 where v is 0
}

// ((sum >> 7) AND 255) - 128 as eight 16-bit samples.
AVX2 inline __m128i Samples(__m256i sum) {
  const __m256i v =
      _mm256_sub_epi32(_mm256_and_si256(_mm256_srai_epi32(sum, 7), _mm256_set1_epi32(255)), _mm256_set1_epi32(128));
  return _mm_packs_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}

AVX2 void RowToSamplesAVX2(const uint32_t* pixels, int n, int16_t* y, int16_t* cb, int16_t* cr) {
  const __m256i m = _mm256_set1_epi32(255);
  for (int x = 0; x < n; x += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + x));
    const __m256i r = _mm256_and_si256(_mm256_srli_epi32(p, 16), m);
    const __m256i g = _mm256_and_si256(_mm256_srli_epi32(p, 8), m);
    const __m256i b = _mm256_and_si256(p, m);
    const size_t at = static_cast<size_t>(x) * 8;  // block x / 8, row start
    const __m256i ys = _mm256_add_epi32(_mm256_add_epi32(Term(r, kLYr), Term(g, kLYg)),
                                        _mm256_add_epi32(Term(b, kLYb), _mm256_set1_epi32(64)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(y + at), Samples(ys));
    if (!cb) continue;
    const __m256i half = _mm256_set1_epi32(16384);
    const __m256i cbs = _mm256_add_epi32(_mm256_add_epi32(Term(r, kLCbr), Term(g, kLCbg)),
                                         _mm256_add_epi32(_mm256_slli_epi32(b, 6), half));
    const __m256i crs = _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(r, 6), Term(g, kLCrg)),
                                         _mm256_add_epi32(Term(b, kLCrb), half));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cb + at), Samples(cbs));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cr + at), Samples(crs));
  }
}

#endif

using RowFn = void (*)(const uint32_t*, int, int16_t*, int16_t*, int16_t*);

RowFn PickRow() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return RowToSamplesAVX2;
#endif
  return JPEGRowToSamplesScalar;
}

RowFn kRow = PickRow();

}  // namespace

void JPEGRowToSamplesScalar(const uint32_t* pixels, int n, int16_t* y, int16_t* cb, int16_t* cr) {
  for (int x = 0; x < n; ++x) {
    const uint32_t p = pixels[x];
    const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
    const int at = (x >> 3) * 64 + (x & 7);
    y[at] = static_cast<int16_t>(Sample(kYr[r] + kYg[g] + kYb[b] + 64));
    if (cb) {
      cb[at] = static_cast<int16_t>(Sample(kCbr[r] + kCbg[g] + 64 * b + 16384));
      cr[at] = static_cast<int16_t>(Sample(64 * r + kCrg[g] + kCrb[b] + 16384));
    }
  }
}

void JPEGRowToSamples(const uint32_t* pixels, int n, int16_t* y, int16_t* cb, int16_t* cr) {
  JPEGRowToSamplesFast(pixels, n, y, cb, cr);
}

void JPEGYCCPortable(bool on) { kRow = on ? JPEGRowToSamplesScalar : PickRow(); }

void JPEGRowToSamplesFast(const uint32_t* pixels, int n, int16_t* y, int16_t* cb, int16_t* cr) {
  kRow(pixels, n, y, cb, cr);
}

}  // namespace rasteron
