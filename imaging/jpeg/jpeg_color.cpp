#include "imaging/jpeg/jpeg_color.h"

#include <array>

#include "imaging/jpeg/jpeg_tables.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rasteron {

namespace {

// Limits a channel value to 0..255; indexed by value + 256.
constexpr std::array<uint8_t, 1024> MakeClamp() {
  std::array<uint8_t, 1024> t{};
  for (int i = 0; i < 1024; ++i) {
    const int v = i - 256;
    t[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
  return t;
}
constexpr auto kClamp = MakeClamp();
const uint8_t* const clamp = kClamp.data() + 256;

// The chroma terms of the tables as (d * a + b) >> 14 with d = c - 128, b
// one constant where the table's rounding is toward zero from below and
// another where it is from above: the same integers, for SIMD lanes.
struct ChromaLinear {
  int a, pos, neg, split;  // neg applies where d < split
};
constexpr ChromaLinear kRCr{22962, 8646, 24120, 0}, kGCr{11692, 8875, 23891, 0}, kGCb{5633, 8610, 24156, -1},
    kBCb{29032, 8267, 24499, 0};

constexpr bool Matches(const ChromaLinear& l, long k) {
  for (int c = 0; c < 256; ++c) {
    const int d = c - 128;
    if (((d * l.a + (d < l.split ? l.neg : l.pos)) >> 14) != JPEGColorEntry(k, c)) return false;
  }
  return true;
}
static_assert(Matches(kRCr, 140200) && Matches(kGCr, 71414) && Matches(kGCb, 34414) && Matches(kBCb, 177200));

#if defined(__x86_64__)
// Eight chroma terms from eight samples d = c - 128 (16-bit lanes).
inline __m128i Term8(__m128i d, const ChromaLinear& l) {
  const __m128i below = _mm_cmplt_epi16(d, _mm_set1_epi16(static_cast<int16_t>(l.split)));
  const __m128i b = _mm_or_si128(_mm_and_si128(below, _mm_set1_epi16(static_cast<int16_t>(l.neg))),
                                 _mm_andnot_si128(below, _mm_set1_epi16(static_cast<int16_t>(l.pos))));
  const __m128i k = _mm_set1_epi32(1 << 16 | l.a);  // d * a + b * 1
  const __m128i lo = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(d, b), k), 14);
  const __m128i hi = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(d, b), k), 14);
  return _mm_packs_epi32(lo, hi);
}

// Pixels from Y (16-bit lanes) and chroma terms; saturation to 0..255 is the
// same limit as the clamp table. lo and hi are the two halves of 16 pixels,
// stored at dst and hi_dst.
inline void Store16(__m128i ylo, __m128i yhi, const __m128i rc[2], const __m128i gc[2], const __m128i bc[2],
                    uint32_t* dst, uint32_t* hi_dst) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i r = _mm_packus_epi16(_mm_add_epi16(ylo, rc[0]), _mm_add_epi16(yhi, rc[1]));
  const __m128i g = _mm_packus_epi16(_mm_sub_epi16(ylo, gc[0]), _mm_sub_epi16(yhi, gc[1]));
  const __m128i b = _mm_packus_epi16(_mm_add_epi16(ylo, bc[0]), _mm_add_epi16(yhi, bc[1]));
  const __m128i bg_lo = _mm_unpacklo_epi8(b, g), bg_hi = _mm_unpackhi_epi8(b, g);
  const __m128i r_lo = _mm_unpacklo_epi8(r, zero), r_hi = _mm_unpackhi_epi8(r, zero);
  auto* out = reinterpret_cast<__m128i*>(dst);
  _mm_storeu_si128(out, _mm_unpacklo_epi16(bg_lo, r_lo));
  _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(bg_lo, r_lo));
  auto* hi = reinterpret_cast<__m128i*>(hi_dst);
  _mm_storeu_si128(hi, _mm_unpacklo_epi16(bg_hi, r_hi));
  _mm_storeu_si128(hi + 1, _mm_unpackhi_epi16(bg_hi, r_hi));
}

// The same terms as trunc(k * d + 0.5) through the rounding high product of
// 16-bit lanes: mulhrs(d << j, K) is floor(d * (K << j) / 2^15 + 0.5), one
// more where the table's truncation rounds up (d below `split`). The factors
// were searched for and are checked against the tables.
struct ChromaProduct {
  int shift, k, split;
  constexpr int At(int d) const { return (((d * (1 << shift)) * k + (1 << 14)) >> 15) + (d < split); }
};
constexpr ChromaProduct kPRCr{1, 22971, 0}, kPGCr{0, 23389, 0}, kPGCb{0, 11275, -1}, kPBCb{1, 29033, 0};

constexpr bool Matches(const ChromaProduct& p, long k) {
  for (int c = 0; c < 256; ++c)
    if (p.At(c - 128) != JPEGColorEntry(k, c)) return false;
  return true;
}
static_assert(Matches(kPRCr, 140200) && Matches(kPGCr, 71414) && Matches(kPGCb, 34414) && Matches(kPBCb, 177200));

#define AVX2 __attribute__((target("avx2")))

// The chroma terms of 16 samples: R = Y + r, G = Y - g, B = Y + b.
struct Terms {
  __m256i r, g, b;
};
AVX2 inline Terms ChromaTerms(__m128i cb, __m128i cr) {
  const __m256i centre = _mm256_set1_epi16(128);
  const __m256i dcb = _mm256_sub_epi16(_mm256_cvtepu8_epi16(cb), centre);
  const __m256i dcr = _mm256_sub_epi16(_mm256_cvtepu8_epi16(cr), centre);
  // -1 where the table rounds up: the ones to take away.
  const __m256i up_cr = _mm256_cmpgt_epi16(_mm256_set1_epi16(kPRCr.split), dcr);
  const __m256i up_cb = _mm256_cmpgt_epi16(_mm256_set1_epi16(kPBCb.split), dcb);
  const __m256i up_gcb = _mm256_cmpgt_epi16(_mm256_set1_epi16(kPGCb.split), dcb);
  static_assert(kPRCr.split == kPGCr.split && kPRCr.shift == 1 && kPBCb.shift == 1 && kPGCr.shift == 0 &&
                kPGCb.shift == 0);
  Terms t;
  t.r = _mm256_sub_epi16(_mm256_mulhrs_epi16(_mm256_add_epi16(dcr, dcr), _mm256_set1_epi16(kPRCr.k)), up_cr);
  t.b = _mm256_sub_epi16(_mm256_mulhrs_epi16(_mm256_add_epi16(dcb, dcb), _mm256_set1_epi16(kPBCb.k)), up_cb);
  t.g = _mm256_sub_epi16(_mm256_add_epi16(_mm256_mulhrs_epi16(dcb, _mm256_set1_epi16(kPGCb.k)),
                                          _mm256_mulhrs_epi16(dcr, _mm256_set1_epi16(kPGCr.k))),
                         _mm256_add_epi16(up_gcb, up_cr));
  return t;
}

// Sixteen pixels from Y (16-bit lanes) and terms; saturation to 0..255 is the
// clamp. The low half of the lanes goes to lo, the high half to hi.
AVX2 inline void Pixels16(__m256i y, const Terms& t, uint32_t* lo, uint32_t* hi) {
  const __m256i r = _mm256_add_epi16(y, t.r), g = _mm256_sub_epi16(y, t.g), b = _mm256_add_epi16(y, t.b);
  const __m256i br = _mm256_packus_epi16(b, r), g0 = _mm256_packus_epi16(g, _mm256_setzero_si256());
  const __m256i bg = _mm256_unpacklo_epi8(br, g0), r0 = _mm256_unpackhi_epi8(br, g0);
  const __m256i p0 = _mm256_unpacklo_epi16(bg, r0), p1 = _mm256_unpackhi_epi16(bg, r0);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(lo), _mm256_permute2x128_si256(p0, p1, 0x20));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(hi), _mm256_permute2x128_si256(p0, p1, 0x31));
}

// Terms of chroma row k (0 or 1 of a pair held in the two halves) spread to
// 16 pixels, each term over two.
template <int kRow>
AVX2 inline __m256i Spread(__m256i t) {
  const __m256i q = _mm256_permute4x64_epi64(t, kRow ? 0xFA : 0x50);  // its 4 + 4 terms, each half twice
  return _mm256_unpacklo_epi16(q, q);
}

// Whole rows r0 .. r1 - 1 of an MCU.
AVX2 void YCbCrRowsAVX2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int hs, int vs, int r0, int r1,
                        uint32_t* dst, ptrdiff_t stride) {
  auto load8 = [](const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
  if (!hs) {
    // 8 pixels a row, chroma per pixel: two rows a step.
    int r = r0;
    for (; r + 1 < r1; r += 2, dst += 2 * stride) {
      const __m128i ys = _mm_unpacklo_epi64(load8(y + r * 16), load8(y + r * 16 + 16));
      const Terms t = ChromaTerms(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + r * 8)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + r * 8)));
      Pixels16(_mm256_cvtepu8_epi16(ys), t, dst, dst + stride);
    }
    if (r < r1) {
      alignas(32) uint32_t spare[8];
      Pixels16(_mm256_cvtepu8_epi16(load8(y + r * 16)), ChromaTerms(load8(cb + r * 8), load8(cr + r * 8)), dst, spare);
    }
    return;
  }
  // 16 pixels a row, chroma per two; the chroma rows in pairs, each spread
  // for the one or two rows of pixels it covers.
  int pair = -1, spread = -1;
  Terms t{}, row{};
  for (int r = r0; r < r1; ++r, dst += stride) {
    const int k = r >> vs;
    if (k != spread) {
      if ((k >> 1) != pair) {
        pair = k >> 1;
        t = ChromaTerms(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + pair * 16)),
                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + pair * 16)));
      }
      row = (k & 1) ? Terms{Spread<1>(t.r), Spread<1>(t.g), Spread<1>(t.b)}
                    : Terms{Spread<0>(t.r), Spread<0>(t.g), Spread<0>(t.b)};
      spread = k;
    }
    Pixels16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + r * 16))), row, dst, dst + 8);
  }
}

bool HasAVX2() {
  __builtin_cpu_init();  // this may run before libgcc's own set-up
  return __builtin_cpu_supports("avx2");
}
const bool kAVX2 = HasAVX2();
#endif

}  // namespace

void JPEGGreyMCU(const uint8_t* y, int r0, int r1, int c0, int c1, uint32_t* dst, ptrdiff_t stride) {
  for (int r = r0; r < r1; ++r, dst += stride) {
    const uint8_t* s = y + r * 16;
#if defined(__x86_64__)
    if (c0 == 0 && c1 == 8) {
      const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
      const __m128i vv = _mm_unpacklo_epi8(v, v), v0 = _mm_unpacklo_epi8(v, _mm_setzero_si128());
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi16(vv, v0));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), _mm_unpackhi_epi16(vv, v0));
      continue;
    }
#endif
    for (int c = c0; c < c1; ++c) dst[c - c0] = s[c] * 0x010101u;
  }
}

void JPEGYCbCrMCUScalar(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int hs, int vs, int r0, int r1, int c0,
                        int c1, uint32_t* dst, ptrdiff_t stride) {
  const JPEGColorTables& t = JPEGColor;
  for (int r = r0; r < r1; ++r, dst += stride) {
    const uint8_t* s = y + r * 16;
    const int crow = (r >> vs) * 8;
    for (int c = c0; c < c1; ++c) {
      const int k = crow + (c >> hs), yv = s[c], cbv = cb[k], crv = cr[k];
      const uint32_t R = clamp[yv + t.rcr[crv]], G = clamp[yv - (t.gcb[cbv] + t.gcr[crv])], B = clamp[yv + t.bcb[cbv]];
      dst[c - c0] = (R << 16) | (G << 8) | B;
    }
  }
}

#if defined(__x86_64__)
void JPEGYCbCrMCUSSE2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int hs, int vs, int r0, int r1, int c0,
                      int c1, uint32_t* dst, ptrdiff_t stride) {
  // The chroma terms of the chroma rows in use, once per MCU.
  alignas(16) int16_t rc[64], gc[64], bc[64];
  const int first = (r0 >> vs) * 8, end = ((r1 - 1) >> vs) * 8 + 8;
  // Eight at a time: the chroma rows are whole rows of 8.
  const __m128i zero = _mm_setzero_si128(), centre = _mm_set1_epi16(128);
  for (int i = first; i < end; i += 8) {
    const __m128i dcb =
        _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + i)), zero), centre);
    const __m128i dcr =
        _mm_sub_epi16(_mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + i)), zero), centre);
    _mm_store_si128(reinterpret_cast<__m128i*>(rc + i), Term8(dcr, kRCr));
    _mm_store_si128(reinterpret_cast<__m128i*>(gc + i), _mm_add_epi16(Term8(dcb, kGCb), Term8(dcr, kGCr)));
    _mm_store_si128(reinterpret_cast<__m128i*>(bc + i), Term8(dcb, kBCb));
  }
  const int width = 8 << hs;
  for (int r = r0; r < r1; ++r, dst += stride) {
    const uint8_t* s = y + r * 16;
    const int crow = (r >> vs) * 8;
    if (c0 == 0 && c1 == width) {
      auto load = [](const int16_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); };
      __m128i vr[2] = {load(rc + crow), load(rc + crow)}, vg[2] = {load(gc + crow), load(gc + crow)},
              vb[2] = {load(bc + crow), load(bc + crow)};
      if (hs) {
        vr[0] = _mm_unpacklo_epi16(vr[1], vr[1]), vr[1] = _mm_unpackhi_epi16(vr[1], vr[1]);
        vg[0] = _mm_unpacklo_epi16(vg[1], vg[1]), vg[1] = _mm_unpackhi_epi16(vg[1], vg[1]);
        vb[0] = _mm_unpacklo_epi16(vb[1], vb[1]), vb[1] = _mm_unpackhi_epi16(vb[1], vb[1]);
        const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(s));
        Store16(_mm_unpacklo_epi8(v, zero), _mm_unpackhi_epi8(v, zero), vr, vg, vb, dst, dst + 8);
      } else if (r + 1 < r1) {
        // Eight pixels of this row and eight of the next.
        const int crow1 = ((r + 1) >> vs) * 8;
        vr[1] = load(rc + crow1), vg[1] = load(gc + crow1), vb[1] = load(bc + crow1);
        const __m128i v0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
        const __m128i v1 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + 16));
        Store16(_mm_unpacklo_epi8(v0, zero), _mm_unpacklo_epi8(v1, zero), vr, vg, vb, dst, dst + stride);
        ++r, dst += stride;
      } else {
        // Eight pixels: the upper half is computed on a copy and not stored.
        alignas(16) uint32_t tmp[16];
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
        Store16(_mm_unpacklo_epi8(v, zero), zero, vr, vg, vb, tmp, tmp + 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_load_si128(reinterpret_cast<const __m128i*>(tmp)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(tmp + 4)));
      }
      continue;
    }
    for (int c = c0; c < c1; ++c) {
      const int k = crow + (c >> hs), yv = s[c];
      const uint32_t R = clamp[yv + rc[k]], G = clamp[yv - gc[k]], B = clamp[yv + bc[k]];
      dst[c - c0] = (R << 16) | (G << 8) | B;
    }
  }
}
#endif

void JPEGYCbCrMCU(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int hs, int vs, int r0, int r1, int c0,
                  int c1, uint32_t* dst, ptrdiff_t stride) {
#if defined(__x86_64__)
  // Whole rows (the MCUs inside the image and the clip) by AVX2.
  if (kAVX2 && c0 == 0 && c1 == 8 << hs) return YCbCrRowsAVX2(y, cb, cr, hs, vs, r0, r1, dst, stride);
  JPEGYCbCrMCUSSE2(y, cb, cr, hs, vs, r0, r1, c0, c1, dst, stride);
#else
  JPEGYCbCrMCUScalar(y, cb, cr, hs, vs, r0, r1, c0, c1, dst, stride);
#endif
}

void JPEGRGBMCU(const uint8_t* r, const uint8_t* g, const uint8_t* b, int r0, int r1, int c0, int c1, uint32_t* dst,
                ptrdiff_t stride) {
  for (int y = r0; y < r1; ++y, dst += stride)
    for (int x = c0; x < c1; ++x)
      dst[x - c0] = uint32_t{r[y * 16 + x]} << 16 | uint32_t{g[y * 8 + x]} << 8 | b[y * 8 + x];
}

}  // namespace rasteron
