// The custom filter's kernels: the cases the arithmetic is known by, and
// random kernels on random images against a plain long-double reading of the
// rules (3 x 3 or 5 x 5 by the outer weights; exact sums rounded half to
// even inside; single-precision steps, integer bias and truncation at the
// edge), through both the vector and the per-pixel code.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "filters/convolution/convolution_rows.h"

namespace convolution_test {

using namespace filters;

namespace {

struct Image {
  int w, h;
  std::vector<std::uint32_t> px;
  Image(int width, int height, std::uint32_t fill = 0) : w(width), h(height), px(std::size_t(w) * h, fill) {}
  std::uint32_t& at(int x, int y) { return px[std::size_t(y) * w + x]; }
};

// The rules as written, in long double.
std::uint32_t Reference(const TKernelCells& c, int divisor, int bias, const Image& img, int x, int y) {
  static const int outer[] = {0, 1, 2, 3, 4, 20, 21, 22, 23, 24, 5, 10, 15, 9, 14, 19};
  bool big = false;
  for (int k : outer) big = big || std::fabs((long double)c[k] / divisor) > 0.0039062L;
  std::vector<float> w;
  for (int k = 0; k < 25; ++k) {
    const int row = k / 5, col = k % 5;
    if (big || (row >= 1 && row <= 3 && col >= 1 && col <= 3)) w.push_back(float((long double)c[k] / divisor));
  }
  const int r = big ? 2 : 1;
  const bool edge = x < r || y < r || x >= img.w - r || y >= img.h - r;
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    long double result;
    if (!edge) {
      long double s = 0;
      int n = 0;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx, ++n)
          s += (long double)((img.px[std::size_t(y + dy) * img.w + x + dx] >> shift) & 0xFF) * w[n];
      result = nearbyintl(s + (long double)float(bias));
    } else {
      float s = 0;
      int n = 0;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx, ++n) {
          const int sx = x + dx < 0 ? 0 : x + dx >= img.w ? img.w - 1 : x + dx;
          const int sy = y + dy < 0 ? 0 : y + dy >= img.h ? img.h - 1 : y + dy;
          s = float(s + (long double)((img.px[std::size_t(sy) * img.w + sx] >> shift) & 0xFF) * w[n]);
        }
      result = truncl(s + (long double)bias);
    }
    out |= std::uint32_t(result < 0 ? 0 : result > 255 ? 255 : result) << shift;
  }
  return out;
}

std::vector<std::uint32_t> Filter(const TKernelCells& c, int divisor, int bias, const Image& img,
                                  TConvolver::TPath path = TConvolver::TPath::Auto) {
  TConvolver conv(PrepareWeights(c, divisor, bias), img.px.data(), img.w, img.h, img.w, path);
  std::vector<std::uint32_t> out(img.px.size());
  for (int y = 0; y < img.h; ++y) conv.Row(y, 0, img.w - 1, out.data() + std::size_t(y) * img.w);
  return out;
}

TKernelCells Cells(std::initializer_list<std::pair<int, int>> set) {
  TKernelCells c{};
  for (auto [k, v] : set) c[k] = v;
  return c;
}
TKernelCells Box3() { return Cells({{6, 1}, {7, 1}, {8, 1}, {11, 1}, {12, 1}, {13, 1}, {16, 1}, {17, 1}, {18, 1}}); }

Image Noise(int w, int h, std::mt19937& random, bool flags = false) {
  Image img(w, h);
  for (auto& p : img.px) p = random() & (flags ? 0xFFFFFFFFu : 0xFFFFFFu);
  return img;
}

TEST(ConvolutionKernels, KnownCases) {
  std::mt19937 random(75);
  const Image noise = Noise(23, 11, random);
  TKernelCells identity = Cells({{12, 1}});
  EXPECT_EQ(Filter(identity, 1, 0, noise), noise.px);

  const Image grey(20, 9, 0x646464);
  for (std::uint32_t p : Filter(Box3(), 9, 0, grey)) EXPECT_EQ(p, 0x646464u);
  for (std::uint32_t p : Filter(identity, 1, 10, Image(20, 9, 0xF8FA0A))) EXPECT_EQ(p, 0xFFFF14u);

  // Five neighbours of 255 and four of 0: 141.67, rounded inside and
  // truncated at the edge. Columns 0 to 3 of a 6 x 3 image, top to bottom:
  // (2, 1) sees columns 1 to 3; (0, 1) sees column 0 twice and column 1.
  Image five(6, 3);
  const int columns[4][3] = {{255, 0, 255}, {255, 0, 0}, {255, 255, 0}, {255, 255, 0}};
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 3; ++y) five.at(x, y) = std::uint32_t(columns[x][y]) * 0x010101u;
  const std::vector<std::uint32_t> out = Filter(Box3(), 9, 0, five);
  EXPECT_EQ(out[1 * 6 + 2], 0x8E8E8Eu);  // 142
  EXPECT_EQ(out[1 * 6 + 0], 0x8D8D8Du);  // 141

  TKernelCells centre = Cells({{12, -1}});
  for (std::uint32_t p : Filter(centre, 1, 0, noise)) EXPECT_EQ(p, 0u);
  // Blue above 255: 255, and the flag byte stays 0.
  Image blue(7, 7, 0x00000090);
  for (std::uint32_t p : Filter(Cells({{12, 2}}), 1, 0, blue)) EXPECT_EQ(p, 0x0000FFu);
}

TEST(ConvolutionKernels, OuterWeightsChooseTheSize) {
  TKernelCells ones;
  ones.fill(1);
  TKernelCells outerOnes = ones;
  for (int k : InnerCells) outerOnes[k] = 0;
  const struct {
    TKernelCells cells;
    int divisor;
    int size;
  } cases[] = {{ones, 25, 5},       {Cells({{0, 1}}), 256, 5},  {Cells({{19, -1}}), 256, 5},
               {outerOnes, 300, 3}, {Cells({{24, 1}}), 257, 3}, {Box3(), 1, 3}};
  for (const auto& c : cases) EXPECT_EQ(PrepareWeights(c.cells, c.divisor, 0).Size, c.size) << c.divisor;
}

TEST(ConvolutionKernels, InputFlagsChangeNothing) {
  std::mt19937 random(76);
  const Image flagged = Noise(17, 9, random, true);
  Image plain = flagged;
  for (auto& p : plain.px) p &= 0xFFFFFF;
  TKernelCells ones;
  ones.fill(1);
  for (const TKernelCells& c : {Box3(), ones}) EXPECT_EQ(Filter(c, 7, 3, flagged), Filter(c, 7, 3, plain));
}

TEST(ConvolutionKernels, ThinImagesAreAllEdge) {
  std::mt19937 random(77);
  TKernelCells ones;
  ones.fill(1);
  for (auto [w, h] : {std::pair{1, 9}, {9, 1}, {1, 1}, {2, 8}, {4, 4}}) {
    const Image img = Noise(w, h, random);
    for (const TKernelCells& c : {Box3(), ones}) {
      const std::vector<std::uint32_t> out = Filter(c, 9, 0, img);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(out[std::size_t(y) * w + x], Reference(c, 9, 0, img, x, y));
    }
  }
}

// Random kernels of every reach: dense, sparse, inner only, few values.
TKernelCells RandomCells(std::mt19937& random) {
  TKernelCells c{};
  const int kind = random() % 4;
  std::uniform_int_distribution<int> cell(-999, 999);
  const int few[3] = {cell(random), cell(random), 1};
  for (int k = 0; k < 25; ++k) {
    switch (kind) {
      case 0: c[k] = cell(random); break;
      case 1: c[k] = random() % 3 ? 0 : cell(random); break;
      case 2: c[k] = k % 5 && k % 5 != 4 && k > 4 && k < 20 ? cell(random) : 0; break;
      default: c[k] = few[random() % 3]; break;
    }
  }
  return c;
}

TEST(ConvolutionKernels, RandomKernelsMatchTheRules) {
  std::mt19937 random(2026);
  std::uniform_int_distribution<int> divisor(1, 9999), bias(-9999, 9999);
  int mismatches = 0;
  for (int n = 0; n < 2000 && mismatches < 5; ++n) {
    const TKernelCells c = RandomCells(random);
    // Small divisors and biases keep results off the clamps often enough.
    const int d = random() % 2 ? divisor(random) : 1 + int(random() % 40);
    const int b = random() % 2 ? bias(random) : int(random() % 21) - 10;
    const Image img = Noise(9, 7, random, n % 2);
    for (auto path : {TConvolver::TPath::Auto, TConvolver::TPath::Scalar}) {
      const std::vector<std::uint32_t> out = Filter(c, d, b, img, path);
      for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
          const std::uint32_t want = Reference(c, d, b, img, x, y);
          if (out[std::size_t(y) * img.w + x] != want && ++mismatches < 5)
            ADD_FAILURE() << "kernel " << n << " divisor " << d << " bias " << b << " at " << x << "," << y;
        }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Rows wide enough for the vector code, through both of its ways (summed
// groups of equal weights, and one multiply-add per tap), beside the
// per-pixel routines.
TEST(ConvolutionKernels, VectorRowsEqualThePerPixelRoutines) {
  std::mt19937 random(78);
  const Image img = Noise(61, 12, random, true);
  TKernelCells gauss{};
  const int g[5] = {1, 4, 6, 4, 1};
  for (int k = 0; k < 25; ++k) gauss[k] = g[k / 5] * g[k % 5];
  TKernelCells distinct{};
  for (int k = 0; k < 25; ++k) distinct[k] = 37 * k - 400;
  for (const auto& [c, d, b] : {std::tuple{Box3(), 9, 0}, std::tuple{gauss, 256, 0}, std::tuple{distinct, 997, 128},
                                std::tuple{RandomCells(random), 13, -5}}) {
    TConvolver conv(PrepareWeights(c, d, b), img.px.data(), img.w, img.h, img.w);
    EXPECT_EQ(Filter(c, d, b, img), Filter(c, d, b, img, TConvolver::TPath::Scalar));
    // A part of a row, as a selection box asks for.
    std::vector<std::uint32_t> part(40);
    conv.Row(5, 3, 42, part.data());
    const std::vector<std::uint32_t> whole = Filter(c, d, b, img, TConvolver::TPath::Scalar);
    for (int x = 3; x <= 42; ++x) EXPECT_EQ(part[x - 3], whole[5 * img.w + x]);
  }
}

}  // namespace

}  // namespace convolution_test
