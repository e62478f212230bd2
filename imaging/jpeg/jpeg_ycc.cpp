// RGB pixels to the JPEG writer's level-shifted Y, Cb and Cr samples, through
// integer tables with 7 fraction bits.
#include <algorithm>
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
// formula gives 1; their other entries are all at most 0, so the formula
// limited to 0 from above is the table. The constants were searched for and
// are checked against the tables below.
struct Linear {
  int a, b, s;
  bool negative;
  constexpr int Formula(int v) const { return (a * v + b) >> s; }
  constexpr int At(int v) const { return negative ? std::min(Formula(v), 0) : Formula(v); }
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

// Every sum Sample takes lies in 0 .. 32767 (the rounding 64 or the centre
// 16384 included), so its AND 255 never acts and ((sum >> 7) & 255) - 128 is
// (sum - 16384) >> 7; the sums less 16384 fit 16-bit lanes. The test
// compares this form with the tables over every colour.
static_assert(kYr[255] + kYg[255] + kYb[255] + 64 <= 32767);
static_assert(kCbr[255] + kCbg[255] + 16384 >= 0 && 64 * 255 + 16384 <= 32767);
static_assert(kCrg[255] + kCrb[255] + 16384 >= 0);

// Y's rounding and level shift, 64 - 16384, taken into the blue term's B.
constexpr Linear kLYbShifted{kLYb.a, kLYb.b + (64 - 16384) * (1 << kLYb.s), kLYb.s, false};
static_assert(kLYbShifted.Formula(0) == kYb[0] + 64 - 16384 && kLYbShifted.Formula(255) == kYb[255] + 64 - 16384);

#define AVX2 __attribute__((target("avx2")))

// The constants of one term as vectors in memory, where the instructions
// take them from: there are more of them than vector registers.
struct alignas(32) TermConstants {
  int32_t a[8], b[8];
  constexpr explicit TermConstants(const Linear& l) : a{}, b{} {
    for (int i = 0; i < 8; ++i) a[i] = l.a, b[i] = l.b;
  }
};
struct alignas(32) Constants {
  int8_t red[32], green[32];
  int32_t blue[8];
  TermConstants yr, yg, yb, cbr, cbg, crg, crb;
};
constexpr Constants kConstants = {{2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1,
                                   2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1},
                                  {1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1,
                                   1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1},
                                  {255, 255, 255, 255, 255, 255, 255, 255},
                                  TermConstants(kLYr),
                                  TermConstants(kLYg),
                                  TermConstants(kLYbShifted),
                                  TermConstants(kLCbr),
                                  TermConstants(kLCbg),
                                  TermConstants(kLCrg),
                                  TermConstants(kLCrb)};

AVX2 inline __m256i Load(const void* p) { return _mm256_load_si256(static_cast<const __m256i*>(p)); }

template <int kShift, bool kNegative>
AVX2 inline __m256i Term(__m256i v, const TermConstants& c) {
  const __m256i t = _mm256_srai_epi32(_mm256_add_epi32(_mm256_mullo_epi32(v, Load(c.a)), Load(c.b)), kShift);
  return kNegative ? _mm256_min_epi32(t, _mm256_setzero_si256()) : t;
}

// Eight pixels' sums less 16384 for Y, Cb and Cr (32-bit lanes).
struct Sums {
  __m256i y, cb, cr;
};
template <bool kColour>
AVX2 inline Sums EightSums(const uint32_t* pixels, const Constants& k) {
  const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels));
  const __m256i r = _mm256_shuffle_epi8(p, Load(k.red)), g = _mm256_shuffle_epi8(p, Load(k.green));
  const __m256i b = _mm256_and_si256(p, Load(k.blue));
  Sums s;
  s.y = _mm256_add_epi32(_mm256_add_epi32(Term<kLYr.s, false>(r, k.yr), Term<kLYg.s, false>(g, k.yg)),
                         Term<kLYb.s, false>(b, k.yb));
  if constexpr (kColour) {
    s.cb = _mm256_add_epi32(_mm256_add_epi32(Term<kLCbr.s, true>(r, k.cbr), Term<kLCbg.s, true>(g, k.cbg)),
                            _mm256_slli_epi32(b, 6));
    s.cr = _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(r, 6), Term<kLCrg.s, true>(g, k.crg)),
                            Term<kLCrb.s, true>(b, k.crb));
  }
  return s;
}

// Sixteen samples, pixels x .. x + 15 of the sums lo and hi, to their two blocks.
AVX2 inline void Store16(__m256i lo, __m256i hi, int16_t* out) {
  const __m256i v = _mm256_permute4x64_epi64(_mm256_srai_epi16(_mm256_packs_epi32(lo, hi), 7), 0xD8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(v));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 64), _mm256_extracti128_si256(v, 1));
}
AVX2 inline void Store8(__m256i sums, int16_t* out) {
  const __m128i v = _mm_packs_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_srai_epi16(v, 7));
}

template <bool kColour>
AVX2 inline void RowToSamples(const uint32_t* pixels, int n, int16_t* y, int16_t* cb, int16_t* cr) {
  // Read from memory by each instruction rather than built in registers
  // (and spilled) as the compiler would do with values it knows.
  const Constants* k = &kConstants;
  asm("" : "+r"(k));
  int x = 0;
  for (; x + 16 <= n; x += 16) {
    const Sums a = EightSums<kColour>(pixels + x, *k), b = EightSums<kColour>(pixels + x + 8, *k);
    const size_t at = static_cast<size_t>(x) * 8;  // block x / 8, row start
    Store16(a.y, b.y, y + at);
    if constexpr (kColour) {
      Store16(a.cb, b.cb, cb + at);
      Store16(a.cr, b.cr, cr + at);
    }
  }
  if (x < n) {
    const Sums a = EightSums<kColour>(pixels + x, *k);
    const size_t at = static_cast<size_t>(x) * 8;
    Store8(a.y, y + at);
    if constexpr (kColour) {
      Store8(a.cb, cb + at);
      Store8(a.cr, cr + at);
    }
  }
}

AVX2 void RowToSamplesAVX2(const uint32_t* pixels, int n, int16_t* y, int16_t* cb, int16_t* cr) {
  if (cb) RowToSamples<true>(pixels, n, y, cb, cr);
  else RowToSamples<false>(pixels, n, y, nullptr, nullptr);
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
