// Whole rows of the custom filter over an unchanged source image: the edge
// evaluation at the one- or two-pixel border, the inner routines elsewhere,
// four or eight pixels at a time with AVX2 where the processor has it. Every way
// gives the same pixels as the routines of convolution_kernels.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "filters/convolution/convolution_kernels.h"

namespace filters {

class TConvolver {
public:
  // Scalar: the per-pixel routines only (the SIMD code's yardstick).
  enum class TPath { Auto, Scalar };

  // source: width x height pixels, rows stride pixels apart; it must stay
  // unchanged while rows are computed.
  TConvolver(const TKernelWeights& weights, const std::uint32_t* source, int width, int height, std::ptrdiff_t stride,
             TPath path = TPath::Auto);

  // Pixels x0..x1 (inclusive, within the image) of row y into out[0 .. x1 - x0],
  // each 0x00RRGGBB.
  void Row(int y, int x0, int x1, std::uint32_t* out);

  const TKernelWeights& Weights() const { return k_; }
  // Whether the SIMD code runs.
  bool Vectorised() const { return vector_; }

  // One tap of a weight group: row and column offsets.
  struct TTap {
    int dy, dx;
  };
  // Taps whose weights are equal: their channel values are summed as
  // integers before one multiplication.
  struct TGroup {
    double weight;
    std::vector<TTap> taps;
  };

private:
  void Inner(int y, int x0, int x1, std::uint32_t* out);
  std::uint32_t InnerPixel(int x, int y) const;

  TKernelWeights k_;
  const std::uint32_t* src_;
  int width_, height_;
  std::ptrdiff_t stride_;
  bool vector_ = false;
  bool grouped_ = false;
  std::vector<TGroup> groups_;
  std::vector<std::vector<std::ptrdiff_t>> offsets_;  // of each group's taps, in pixels
  std::vector<TTap> taps_;
  std::vector<double> tapWeights_;
  // The per-tap way: source rows as doubles, four per pixel, by row index.
  std::vector<double> rowCache_;
  std::vector<int> cachedRow_;
};

}  // namespace filters
