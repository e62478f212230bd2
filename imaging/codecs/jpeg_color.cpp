/*
 * Turns rows of decoded samples into 32-bit pixels with red in bits 16 to 23, green in 8 to 15 and
 * blue in 0 to 7. Colour rows add chroma terms looked up in JPEGColor to Y and limit each sum to a
 * byte. On x86-64, whole-row spans go eight pixels at a time, and other spans go through Pixel one
 * by one with the same result.
 */
#include "imaging/codecs/jpeg_color.h"

#include <array>

#include "imaging/codecs/jpeg_tables.h"

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace rasteron {

namespace {

// Limits a channel value to 0..255; indexed by value + 256.
constexpr std::array<uint8_t, 1024> MakeClamp() {
  std::array<uint8_t, 1024> t{};
  for (int i = 0; i < 1024; ++i) {
    // The table covers sums from -256 to 767 only; there is no bounds check, so -20 reads entry
    // 236 and gives 0.
    const int v = i - 256;
    t[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  }
  return t;
}
constexpr auto kClamp = MakeClamp();
const uint8_t* const clamp = kClamp.data() + 256;

inline uint32_t Pixel(int y, int cb, int cr) {
  const JPEGColorTables& t = JPEGColor;
  const uint32_t r = clamp[y + t.rcr[cr]];
  const uint32_t g = clamp[y - t.gcb[cb] - t.gcr[cr]];
  const uint32_t b = clamp[y + t.bcb[cb]];
  return (r << 16) | (g << 8) | b;
}

#if defined(__x86_64__)
// Eight pixels from eight Y samples and their chroma terms (16-bit lanes);
// saturation to 0..255 is the same limit as the table.
inline void Store8(__m128i y, __m128i rc, __m128i gc, __m128i bc, uint32_t* dst) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i r = _mm_packus_epi16(_mm_add_epi16(y, rc), zero);
  const __m128i g = _mm_packus_epi16(_mm_sub_epi16(y, gc), zero);
  const __m128i b = _mm_packus_epi16(_mm_add_epi16(y, bc), zero);
  // Interleaving gives the bytes B, G, R, 0 in memory, which is Pixel's layout on a little-endian
  // machine.
  const __m128i bg = _mm_unpacklo_epi8(b, g);
  const __m128i r0 = _mm_unpacklo_epi8(r, zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_unpacklo_epi16(bg, r0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), _mm_unpackhi_epi16(bg, r0));
}
#endif

}  // namespace

void JPEGGreyRow(const uint8_t* y, int c0, int c1, uint32_t* dst) {
  for (int c = c0; c < c1; ++c) *dst++ = y[c] * 0x010101u;
}

void JPEGYCbCrRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int hs, int c0, int c1,
                  uint32_t* dst) {
#if defined(__x86_64__)
  // Each step reads eight Y samples and stores eight pixels at dst + c, so the span must start at
  // column 0 and end on a multiple of 8.
  if (c0 == 0 && (c1 & 7) == 0) {
    const JPEGColorTables& t = JPEGColor;
    const __m128i zero = _mm_setzero_si128();
    for (int c = 0; c < c1; c += 8) {
      // Chroma terms of the 8 (hs 0) or 4 (hs 1) chroma samples behind these pixels.
      alignas(16) int16_t rc[8], gc[8], bc[8];
      const int n = 8 >> hs, base = c >> hs;
      for (int i = 0; i < n; ++i) {
        const int cbv = cb[base + i], crv = cr[base + i];
        rc[i] = t.rcr[crv];
        gc[i] = static_cast<int16_t>(t.gcb[cbv] + t.gcr[crv]);
        bc[i] = t.bcb[cbv];
      }
      __m128i vr = _mm_load_si128(reinterpret_cast<const __m128i*>(rc));
      __m128i vg = _mm_load_si128(reinterpret_cast<const __m128i*>(gc));
      __m128i vb = _mm_load_si128(reinterpret_cast<const __m128i*>(bc));
      // Doubles each of the four low terms to cover two pixels; the unfilled upper four are
      // dropped.
      if (hs) {
        vr = _mm_unpacklo_epi16(vr, vr);
        vg = _mm_unpacklo_epi16(vg, vg);
        vb = _mm_unpacklo_epi16(vb, vb);
      }
      const __m128i vy = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + c)), zero);
      Store8(vy, vr, vg, vb, dst + c);
    }
    return;
  }
#endif
  for (int c = c0; c < c1; ++c) *dst++ = Pixel(y[c], cb[c >> hs], cr[c >> hs]);
}

}  // namespace rasteron
