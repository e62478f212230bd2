#include "filters/convolution/convolution_rows.h"

#include <algorithm>

#include <immintrin.h>

namespace filters {

namespace {

#define AVX2 __attribute__((target("avx2,fma")))

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

// Four pixels' channel sums (blue, green, red, flag lanes) rounded, clamped
// and packed; the flag byte is cleared. Fused multiply-adds give the same
// sums as separate ones here: every product and partial sum is exact.
AVX2 inline __m128i Channels(__m256d v) {
  v = _mm256_round_pd(v, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  return _mm256_cvtpd_epi32(_mm256_min_pd(_mm256_max_pd(v, _mm256_setzero_pd()), _mm256_set1_pd(255.0)));
}

AVX2 inline void Store4(__m256d a0, __m256d a1, __m256d a2, __m256d a3, std::uint32_t* out) {
  const __m128i lo = _mm_packus_epi32(Channels(a0), Channels(a1)), hi = _mm_packus_epi32(Channels(a2), Channels(a3));
  const __m128i bytes = _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0x00FFFFFF));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
}

// Taps of equal weight summed as 16-bit integers (at most 25 x 255), four
// pixels of interleaved channels per vector, then one multiplication per group.
AVX2 void GroupedSpan(const std::uint32_t* src, std::ptrdiff_t stride, int y, int x0, int n,
                      const std::vector<TConvolver::TGroup>& groups, double bias, std::uint32_t* out) {
  const __m256d b = _mm256_set1_pd(bias);
  for (int i = 0; i + 4 <= n; i += 4) {
    __m256d a0 = b, a1 = b, a2 = b, a3 = b;
    const std::uint32_t* centre = src + y * stride + x0 + i;
    for (const TConvolver::TGroup& g : groups) {
      __m256i s = _mm256_setzero_si256();
      for (const TConvolver::TTap& t : g.taps) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(centre + t.dy * stride + t.dx));
        s = _mm256_add_epi16(s, _mm256_cvtepu8_epi16(p));
      }
      const __m256d w = _mm256_set1_pd(g.weight);
      const __m256i lo = _mm256_cvtepi16_epi32(_mm256_castsi256_si128(s));
      const __m256i hi = _mm256_cvtepi16_epi32(_mm256_extracti128_si256(s, 1));
      a0 = _mm256_fmadd_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(lo)), w, a0);
      a1 = _mm256_fmadd_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(lo, 1)), w, a1);
      a2 = _mm256_fmadd_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(hi)), w, a2);
      a3 = _mm256_fmadd_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(hi, 1)), w, a3);
    }
    Store4(a0, a1, a2, a3, out + i);
  }
}

AVX2 void ConvertRow(const std::uint32_t* row, int width, double* out) {
  for (int x = 0; x < width; ++x) {
    const __m128i p = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(row[x])));
    _mm256_storeu_pd(out + 4 * x, _mm256_cvtepi32_pd(p));
  }
}

// One multiply-add per tap over rows already converted to doubles; rows[t]
// points at the first output pixel's neighbour for tap t.
AVX2 void TapSpan(const double* const* rows, const double* weights, int taps, int n, double bias, std::uint32_t* out) {
  const __m256d b = _mm256_set1_pd(bias);
  for (int i = 0; i + 4 <= n; i += 4) {
    __m256d a0 = b, a1 = b, a2 = b, a3 = b;
    for (int t = 0; t < taps; ++t) {
      const __m256d w = _mm256_set1_pd(weights[t]);
      const double* p = rows[t] + 4 * i;
      a0 = _mm256_fmadd_pd(_mm256_loadu_pd(p), w, a0);
      a1 = _mm256_fmadd_pd(_mm256_loadu_pd(p + 4), w, a1);
      a2 = _mm256_fmadd_pd(_mm256_loadu_pd(p + 8), w, a2);
      a3 = _mm256_fmadd_pd(_mm256_loadu_pd(p + 12), w, a3);
    }
    Store4(a0, a1, a2, a3, out + i);
  }
}

}  // namespace

TConvolver::TConvolver(const TKernelWeights& weights, const std::uint32_t* source, int width, int height,
                       std::ptrdiff_t stride, TPath path)
    : k_(weights), src_(source), width_(width), height_(height), stride_(stride) {
  const int r = k_.Radius();
  int n = 0;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx, ++n) {
      const float w = k_.W[n];
      if (w == 0) continue;
      taps_.push_back({dy, dx});
      tapWeights_.push_back(double(w));
      auto g = std::find_if(groups_.begin(), groups_.end(), [&](const TGroup& e) { return e.weight == double(w); });
      if (g == groups_.end()) groups_.push_back({double(w), {{dy, dx}}});
      else g->taps.push_back({dy, dx});
    }
  vector_ = path == TPath::Auto && HasAvx2();
  // Per pixel, summing a tap costs about three quarters of a multiply-add
  // from doubles, and a group about four more.
  const int taps = int(taps_.size()), groups = int(groups_.size());
  grouped_ = 3 * taps + 16 * groups <= 4 * (taps + 2);
  if (vector_ && !grouped_) {
    rowCache_.assign(std::size_t(k_.Size) * std::size_t(width_) * 4, 0.0);
    cachedRow_.assign(k_.Size, -1);
  }
}

std::uint32_t TConvolver::InnerPixel(int x, int y) const {
  const std::uint32_t* p = src_ + y * stride_ + x;
  return k_.Size == 5 ? Convolve5x5(k_.W.data(), p, stride_) : Convolve3x3(k_.W.data(), p, stride_);
}

void TConvolver::Row(int y, int x0, int x1, std::uint32_t* out) {
  const int r = k_.Radius();
  if (y < r || y >= height_ - r) {
    for (int x = x0; x <= x1; ++x) out[x - x0] = ConvolveEdge(k_, src_, width_, height_, stride_, x, y);
    return;
  }
  const int i0 = std::max(x0, r), i1 = std::min(x1, width_ - r - 1);
  for (int x = x0; x <= x1; ++x) {
    if (x >= i0 && x <= i1) continue;
    out[x - x0] = ConvolveEdge(k_, src_, width_, height_, stride_, x, y);
  }
  if (i0 <= i1) Inner(y, i0, i1, out + (i0 - x0));
}

void TConvolver::Inner(int y, int x0, int x1, std::uint32_t* out) {
  const int n = x1 - x0 + 1;
  int done = 0;
  if (vector_ && n >= 4) {
    done = n & ~3;
    if (taps_.empty()) {
      done = 0;
    } else if (grouped_) {
      GroupedSpan(src_, stride_, y, x0, done, groups_, double(k_.Bias()), out);
    } else {
      const int r = k_.Radius();
      for (int dy = -r; dy <= r; ++dy) {
        const int sy = y + dy, slot = sy % k_.Size;
        if (cachedRow_[slot] == sy) continue;
        ConvertRow(src_ + sy * stride_, width_, rowCache_.data() + std::size_t(slot) * width_ * 4);
        cachedRow_[slot] = sy;
      }
      std::vector<const double*> rows(taps_.size());
      for (std::size_t t = 0; t < taps_.size(); ++t) {
        const int slot = (y + taps_[t].dy) % k_.Size;
        rows[t] = rowCache_.data() + (std::size_t(slot) * width_ + std::size_t(x0 + taps_[t].dx)) * 4;
      }
      TapSpan(rows.data(), tapWeights_.data(), int(taps_.size()), done, double(k_.Bias()), out);
    }
  }
  for (int i = done; i < n; ++i) out[i] = InnerPixel(x0 + i, y);
}

}  // namespace filters
