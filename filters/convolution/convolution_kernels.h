// The custom filter's arithmetic: a 5 x 5 kernel of integer cells with a
// divisor and a bias, evaluated as 3 x 3 or 5 x 5, with fast routines away
// from the image's edges and a clamped single-precision evaluation at them.
// Without Qt: it works on 32-bit pixels 0x00RRGGBB whose top byte it ignores.
#pragma once

#include <array>
#include <cstdint>

namespace filters {

constexpr int KernelCells = 25;
constexpr int KernelSide = 5;
constexpr int KernelCentre = 12;
// What the dialog lets a kernel hold (its products and sums are exact
// within these): cells within +-999, a divisor of 1 to 9999, a bias
// within +-9999.
constexpr int KernelCellLimit = 999, KernelDivisorMax = 9999, KernelBiasLimit = 9999;
// The inner 3 x 3 block of the 5 x 5 kernel, row by row.
constexpr std::array<int, 9> InnerCells = {6, 7, 8, 11, 12, 13, 16, 17, 18};
// An outer weight above this can change a result: the 5 x 5 evaluation is used.
constexpr double OuterWeightThreshold = 0.0039062;

using TKernelCells = std::array<int, KernelCells>;

// The weights of one evaluation: Size x Size weights row by row, then the
// bias as a float (what the inner routines add); EdgeBias is the bias the
// edge evaluation adds.
struct TKernelWeights {
  int Size = 3;
  std::array<float, KernelCells + 1> W{};  // W[Size * Size] is the float bias
  int EdgeBias = 0;

  int Radius() const { return Size / 2; }
  float Bias() const { return W[Size * Size]; }
};

// Whether the outer ring can matter (|c / divisor| above the threshold).
bool Uses5x5(const TKernelCells& cells, int divisor);
// The weights c / divisor as floats for the size chosen; bias within the
// spin edit's range, so its float is exact.
TKernelWeights PrepareWeights(const TKernelCells& cells, int divisor, int bias);

// One channel: the weighted sum of the table plus the float bias, rounded to
// the nearest integer (halves to even) and clamped to 0..255. Every product
// and partial sum is exact in double for the kernels the dialog allows.
int Convolve3x3Channel(const std::int32_t* table, const float* weights);
int Convolve5x5Channel(const std::int32_t* table, const float* weights);
// The packed pixel for a centre pixel away from the edges; stride in pixels.
std::uint32_t Convolve3x3(const float* weights, const std::uint32_t* pixel, std::ptrdiff_t stride);
std::uint32_t Convolve5x5(const float* weights, const std::uint32_t* pixel, std::ptrdiff_t stride);

// Whether (x, y) of a width x height image needs the edge evaluation.
bool AtEdge(const TKernelWeights& k, int width, int height, int x, int y);
// The edge evaluation: neighbours clamped into the image, a float sum
// rounded after every step in row order, the integer bias, truncation.
std::uint32_t ConvolveEdge(const TKernelWeights& k, const std::uint32_t* image, int width, int height,
                           std::ptrdiff_t stride, int x, int y);

}  // namespace filters
