#include "filters/convolution/convolution_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace filters {

namespace {

constexpr std::array<int, 16> OuterCells = {0, 1, 2, 3, 4, 20, 21, 22, 23, 24, 5, 10, 15, 9, 14, 19};

int RoundClamp(double sum) {
  // Round to nearest, halves to even: the default rounding mode, which the
  // plug-in guard puts back after every plug-in call.
  const double r = std::nearbyint(sum);
  return r < 0 ? 0 : r > 255 ? 255 : int(r);
}

// Exact: each product has at most 32 significant bits and, for cells within
// +-999, divisors 1..9999 and biases within +-9999, every partial sum fits
// the 53 bits of a double, so the order of the additions does not matter.
int ChannelSum(const std::int32_t* table, const float* weights, int taps) {
  double s = 0;
  for (int k = 0; k < taps; ++k) s += double(table[k]) * double(weights[k]);
  return RoundClamp(s + double(weights[taps]));
}

template <int Side>
std::uint32_t ConvolveInner(const float* weights, const std::uint32_t* pixel, std::ptrdiff_t stride) {
  constexpr int Taps = Side * Side, R = Side / 2;
  std::int32_t table[3][Taps];
  int k = 0;
  for (int dy = -R; dy <= R; ++dy)
    for (int dx = -R; dx <= R; ++dx, ++k) {
      const std::uint32_t p = pixel[dy * stride + dx];
      table[0][k] = p & 0xFF;
      table[1][k] = (p >> 8) & 0xFF;
      table[2][k] = (p >> 16) & 0xFF;
    }
  const int b = ChannelSum(table[0], weights, Taps);
  const int g = ChannelSum(table[1], weights, Taps);
  const int r = ChannelSum(table[2], weights, Taps);
  return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

}  // namespace

bool Uses5x5(const TKernelCells& cells, int divisor) {
  for (int k : OuterCells)
    if (std::fabs(double(cells[k]) / double(divisor)) > OuterWeightThreshold) return true;
  return false;
}

TKernelWeights PrepareWeights(const TKernelCells& cells, int divisor, int bias) {
  TKernelWeights k;
  k.Size = Uses5x5(cells, divisor) ? 5 : 3;
  int n = 0;
  if (k.Size == 5)
    for (int c : cells) k.W[n++] = float(double(c) / double(divisor));
  else
    for (int c : InnerCells) k.W[n++] = float(double(cells[c]) / double(divisor));
  k.W[n] = float(bias);
  k.EdgeBias = bias;
  return k;
}

int Convolve3x3Channel(const std::int32_t* table, const float* weights) { return ChannelSum(table, weights, 9); }
int Convolve5x5Channel(const std::int32_t* table, const float* weights) { return ChannelSum(table, weights, 25); }

std::uint32_t Convolve3x3(const float* weights, const std::uint32_t* pixel, std::ptrdiff_t stride) {
  return ConvolveInner<3>(weights, pixel, stride);
}

std::uint32_t Convolve5x5(const float* weights, const std::uint32_t* pixel, std::ptrdiff_t stride) {
  return ConvolveInner<5>(weights, pixel, stride);
}

bool AtEdge(const TKernelWeights& k, int width, int height, int x, int y) {
  const int r = k.Radius();
  return x < r || y < r || x >= width - r || y >= height - r;
}

std::uint32_t ConvolveEdge(const TKernelWeights& k, const std::uint32_t* image, int width, int height,
                           std::ptrdiff_t stride, int x, int y) {
  const int r = k.Radius();
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    // Each step is formed in extended precision, where it is exact, and
    // rounded once to float.
    float s = 0;
    int n = 0;
    for (int dy = -r; dy <= r; ++dy) {
      const int sy = std::clamp(y + dy, 0, height - 1);
      for (int dx = -r; dx <= r; ++dx, ++n) {
        const int sx = std::clamp(x + dx, 0, width - 1);
        const long double v = (image[sy * stride + sx] >> shift) & 0xFF;
        s = float((long double)s + v * (long double)k.W[n]);
      }
    }
    const long double t = std::trunc((long double)s + (long double)k.EdgeBias);
    const std::uint32_t c = t < 0 ? 0 : t > 255 ? 255 : std::uint32_t(t);
    out |= c << shift;
  }
  return out;
}

}  // namespace filters
