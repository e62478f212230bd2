#include "imaging/png/png_filter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace rasteron {

namespace {

inline uint8_t Paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
  return static_cast<uint8_t>(pb <= pc ? b : c);
}

// The serial filters with the pixel size known at compile time, so the
// compiler keeps the left neighbours in registers.
template <int N>
void UnfilterSerial(int type, uint8_t* row, const uint8_t* prior, int64_t length) {
  switch (type) {
    case 1:
      for (int64_t i = N; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - N]);
      break;
    case 3:
      for (int64_t i = 0; i < N && i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + (prior[i] >> 1));
      for (int64_t i = N; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + ((row[i - N] + prior[i]) >> 1));
      break;
    case 4:
      for (int64_t i = 0; i < N && i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
      for (int64_t i = N; i < length; ++i)
        row[i] = static_cast<uint8_t>(row[i] + Paeth(row[i - N], prior[i], prior[i - N]));
      break;
  }
}

#ifdef __SSE2__
// Sub, Average and Paeth one pixel at a time, its bytes side by side in 16-bit
// lanes: the same integer results as the byte loops, several bytes a step.
// Pixels of 3 and 6 bytes are moved as 4 and 8; the lanes past the pixel get
// no prediction, so their bytes are written back as they were.
template <int W>
inline __m128i LoadPixel(const uint8_t* p) {
  if constexpr (W == 4) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), _mm_setzero_si128());
  } else {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
  }
}

template <int W>
inline void StorePixel(uint8_t* p, __m128i x) {
  const __m128i packed = _mm_packus_epi16(x, x);
  if constexpr (W == 4) {
    const uint32_t v = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
    std::memcpy(p, &v, 4);
  } else {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), packed);
  }
}

inline __m128i Abs16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }
inline __m128i Select(__m128i mask, __m128i x, __m128i y) {
  return _mm_or_si128(_mm_and_si128(mask, x), _mm_andnot_si128(mask, y));
}

// Returns the bytes done (whole pixels); the caller finishes the rest. Each
// pixel's bytes are loaded before the previous pixel is stored: a wide store
// that a later load overlaps would stall the load.
template <int N, int W>
int64_t UnfilterPixels(int type, uint8_t* row, const uint8_t* prior, int64_t length) {
  if (length < W) return 0;
  const __m128i low = _mm_set1_epi16(0xFF);
  // 0xFFFF in the pixel's own lanes.
  const __m128i own = _mm_srli_si128(_mm_set1_epi32(-1), 16 - 2 * N);
  __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();  // left and upper-left, 0 before the row
  __m128i x = LoadPixel<W>(row);
  int64_t i = 0;
  for (; i + W <= length; i += N) {
    const __m128i next = i + N + W <= length ? LoadPixel<W>(row + i + N) : x;
    __m128i pred;
    if (type == 1) {
      pred = a;
    } else {
      const __m128i b = LoadPixel<W>(prior + i);
      if (type == 3) {
        pred = _mm_srli_epi16(_mm_add_epi16(a, b), 1);
      } else {
        const __m128i p = _mm_sub_epi16(b, c), q = _mm_sub_epi16(a, c);
        const __m128i pa = Abs16(p), pb = Abs16(q), pc = Abs16(_mm_add_epi16(p, q));
        const __m128i least = _mm_min_epi16(_mm_min_epi16(pa, pb), pc);
        // a on the least distance, else b, else c: the predictor's tie order.
        pred = Select(_mm_cmpeq_epi16(pa, least), a, Select(_mm_cmpeq_epi16(pb, least), b, c));
        c = b;
      }
    }
    a = _mm_and_si128(_mm_add_epi16(x, _mm_and_si128(pred, own)), low);
    StorePixel<W>(row + i, a);
    x = next;
  }
  return i;
}
#endif

void UnfilterAny(int type, uint8_t* row, const uint8_t* prior, int bpp, int64_t length) {
  switch (type) {
    case 1:
      for (int64_t i = bpp; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
      break;
    case 3:
      for (int64_t i = 0; i < bpp && i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + (prior[i] >> 1));
      for (int64_t i = bpp; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + ((row[i - bpp] + prior[i]) >> 1));
      break;
    case 4:
      for (int64_t i = 0; i < bpp && i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
      for (int64_t i = bpp; i < length; ++i)
        row[i] = static_cast<uint8_t>(row[i] + Paeth(row[i - bpp], prior[i], prior[i - bpp]));
      break;
  }
}

// Bytes from..length of a row whose earlier bytes are done.
[[maybe_unused]] void UnfilterTail(int type, uint8_t* row, const uint8_t* prior, int bpp, int64_t from,
                                   int64_t length) {
  for (int64_t i = from; i < length; ++i) {
    const int a = i >= bpp ? row[i - bpp] : 0, b = prior[i], c = i >= bpp ? prior[i - bpp] : 0;
    const int pred = type == 1 ? a : type == 3 ? (a + b) >> 1 : Paeth(a, b, c);
    row[i] = static_cast<uint8_t>(row[i] + pred);
  }
}

}  // namespace

void PNGUnfilterRow(int type, uint8_t* row, const uint8_t* prior, int bpp, int64_t length) {
  if (type == 0 || length <= 0) return;
  if (type == 2) {
    for (int64_t i = 0; i < length; ++i) row[i] = static_cast<uint8_t>(row[i] + prior[i]);
    return;
  }
#ifdef __SSE2__
  // Paeth gains at every pixel size; Sub and Average only for the wide pixels,
  // the byte loops do as well with 3 and 4 bytes.
  if ((bpp == 3 || bpp == 4 || bpp == 6 || bpp == 8) && (type == 4 || bpp >= 6)) {
    int64_t done = 0;
    switch (bpp) {
      case 3: done = UnfilterPixels<3, 4>(type, row, prior, length); break;
      case 4: done = UnfilterPixels<4, 4>(type, row, prior, length); break;
      case 6: done = UnfilterPixels<6, 8>(type, row, prior, length); break;
      default: done = UnfilterPixels<8, 8>(type, row, prior, length); break;
    }
    // Rows of whole pixels end here; any other length finishes byte by byte.
    if (done < length) UnfilterTail(type, row, prior, bpp, done, length);
    return;
  }
#endif
  switch (bpp) {
    case 1: UnfilterSerial<1>(type, row, prior, length); break;
    case 2: UnfilterSerial<2>(type, row, prior, length); break;
    case 3: UnfilterSerial<3>(type, row, prior, length); break;
    case 4: UnfilterSerial<4>(type, row, prior, length); break;
    case 6: UnfilterSerial<6>(type, row, prior, length); break;
    case 8: UnfilterSerial<8>(type, row, prior, length); break;
    default: UnfilterAny(type, row, prior, bpp, length); break;
  }
}

int PNGChooseFilter(const uint8_t* row, const uint8_t* prior, int bpp, int64_t length) {
  if (bpp <= 1 || length <= 0) return 0;
  // Per filter: zero bytes, sum and sum of squares of the filtered bytes as signed values.
  int64_t zeros[3] = {}, sum[3] = {}, squares[3] = {};
  auto add = [&](int f, uint8_t byte) {
    const int v = static_cast<int8_t>(byte);
    zeros[f] += v == 0;
    sum[f] += v;
    squares[f] += v * v;
  };
  for (int64_t i = 0; i < length; ++i) {
    add(0, row[i]);
    add(1, i < bpp ? row[i] : static_cast<uint8_t>(row[i] - row[i - bpp]));
    add(2, static_cast<uint8_t>(row[i] - prior[i]));
  }
  int best = 0;
  int64_t best_score = 0;
  for (int f = 0; f < 3; ++f) {
    const double n = static_cast<double>(length);
    const double mean = static_cast<double>(sum[f]) / n;
    const double variance = (static_cast<double>(squares[f]) - static_cast<double>(sum[f]) * mean + 0.01) / n;
    const auto score = static_cast<int64_t>(std::sqrt(variance) + 0.5);
    if (f == 0 || score < best_score || (score == best_score && zeros[f] > zeros[best])) {
      best = f;
      best_score = score;
    }
  }
  return best;
}

void PNGApplyFilter(int type, const uint8_t* row, const uint8_t* prior, int bpp, int64_t length, uint8_t* out) {
  switch (type) {
    case 1:
      for (int64_t i = 0; i < bpp && i < length; ++i) out[i] = row[i];
      for (int64_t i = bpp; i < length; ++i) out[i] = static_cast<uint8_t>(row[i] - row[i - bpp]);
      break;
    case 2:
      for (int64_t i = 0; i < length; ++i) out[i] = static_cast<uint8_t>(row[i] - prior[i]);
      break;
    default:
      for (int64_t i = 0; i < length; ++i) out[i] = row[i];
      break;
  }
}

}  // namespace rasteron
