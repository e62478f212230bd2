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
// and packed; the flag byte is cleared. The conversion rounds as nearbyint
// does, halves to even (the default rounding mode, which the plug-in guard
// puts back after every plug-in call); the sums stay far inside 32 bits, and
// the saturating packs clamp them to 0..255. Fused multiply-adds give the
// same sums as separate ones here: every product and partial sum is exact.
AVX2 inline void Store4(__m256d a0, __m256d a1, __m256d a2, __m256d a3, std::uint32_t* out) {
  const __m128i lo = _mm_packs_epi32(_mm256_cvtpd_epi32(a0), _mm256_cvtpd_epi32(a1));
  const __m128i hi = _mm_packs_epi32(_mm256_cvtpd_epi32(a2), _mm256_cvtpd_epi32(a3));
  const __m128i bytes = _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0x00FFFFFF));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
}

// Two pixels' 16-bit channel sums (the 128-bit half) times w, added to a and b.
AVX2 inline void AddTwo(__m128i sums, __m256d w, __m256d& a, __m256d& b) {
  const __m256i wide = _mm256_cvtepi16_epi32(sums);
  a = _mm256_fmadd_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(wide)), w, a);
  b = _mm256_fmadd_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(wide, 1)), w, b);
}

// Taps of equal weight summed as 16-bit integers (at most 25 x 255), eight
// pixels of interleaved channels at a time, then one multiplication per group.
AVX2 void GroupedSpan(const std::uint32_t* src, int n, const std::vector<TConvolver::TGroup>& groups,
                      const std::vector<std::vector<std::ptrdiff_t>>& offsets, double bias, std::uint32_t* out) {
  const __m256d b = _mm256_set1_pd(bias);
  const __m256i zero = _mm256_setzero_si256();
  for (int i = 0; i + 8 <= n; i += 8) {
    __m256d a[8] = {b, b, b, b, b, b, b, b};
    const std::uint32_t* centre = src + i;
    for (std::size_t g = 0; g < groups.size(); ++g) {
      // In each 128-bit lane: low pixels 0, 1 (4, 5), high pixels 2, 3 (6, 7).
      __m256i lo = zero, hi = zero;
      for (const std::ptrdiff_t o : offsets[g]) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(centre + o));
        lo = _mm256_add_epi16(lo, _mm256_unpacklo_epi8(p, zero));
        hi = _mm256_add_epi16(hi, _mm256_unpackhi_epi8(p, zero));
      }
      const __m256d w = _mm256_set1_pd(groups[g].weight);
      AddTwo(_mm256_castsi256_si128(lo), w, a[0], a[1]);
      AddTwo(_mm256_castsi256_si128(hi), w, a[2], a[3]);
      AddTwo(_mm256_extracti128_si256(lo, 1), w, a[4], a[5]);
      AddTwo(_mm256_extracti128_si256(hi, 1), w, a[6], a[7]);
    }
    Store4(a[0], a[1], a[2], a[3], out + i);
    Store4(a[4], a[5], a[6], a[7], out + i + 4);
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
      done = n & ~7;
      if (offsets_.empty())
        for (const TGroup& g : groups_) {
          offsets_.emplace_back();
          for (const TTap& t : g.taps) offsets_.back().push_back(t.dy * stride_ + t.dx);
        }
      GroupedSpan(src_ + y * stride_ + x0, done, groups_, offsets_, double(k_.Bias()), out);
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
