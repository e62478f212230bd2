// The custom filter's rows over a 12-megapixel image beside OpenCV's
// filter2D (four 8-bit channels, a float kernel, replicated border, one
// thread): a 3 x 3 box, a 5 x 5 binomial blur and a 5 x 5 kernel of 25
// different weights. Ours sums exactly (double or integer) where OpenCV
// sums in single precision.
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/bench_util.h"
#include "filters/convolution/convolution_rows.h"

namespace {

constexpr int W = 4000, H = 3000;

void Case(const char* name, const filters::TKernelCells& cells, int divisor, const std::vector<std::uint32_t>& image) {
  const filters::TKernelWeights weights = filters::PrepareWeights(cells, divisor, 0);
  std::vector<std::uint32_t> out(image.size());
  const double ours = bench::BestSeconds(
      [&] {
        filters::TConvolver conv(weights, image.data(), W, H, W);
        for (int y = 0; y < H; ++y) conv.Row(y, 0, W - 1, out.data() + std::size_t(y) * W);
        bench::Consume(out.data());
      },
      5);

  const int side = weights.Size, r = side / 2;
  cv::Mat kernel(side, side, CV_32F);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) kernel.at<float>(y, x) = weights.W[y * side + x];
  cv::Mat src(H, W, CV_8UC4, const_cast<std::uint32_t*>(image.data())), dst;
  const double theirs = bench::BestSeconds(
      [&] {
        cv::filter2D(src, dst, -1, kernel, cv::Point(r, r), 0, cv::BORDER_REPLICATE);
        bench::Consume(dst.data);
      },
      5);
  // Inside the border both give nearly the same pixels; count the channels
  // more than one step apart, as a check that both did the same work.
  long far = 0;
  for (int y = r; y < H - r; y += 7)
    for (int x = r; x < W - r; ++x) {
      const std::uint32_t a = out[std::size_t(y) * W + x];
      const cv::Vec4b b = dst.at<cv::Vec4b>(y, x);
      for (int c = 0; c < 3; ++c) far += std::abs(int((a >> (8 * c)) & 0xFF) - int(b[c])) > 1;
    }
  if (far) std::printf("%s: %ld channels more than one step from OpenCV's\n", name, far);
  bench::Row(name, ours, theirs);
}

}  // namespace

int main() {
  cv::setNumThreads(1);
  std::vector<std::uint32_t> image(std::size_t(W) * H);
  std::mt19937 random(75);
  // A smooth picture with noise, so neither side meets only one value.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      image[std::size_t(y) * W + x] =
          ((x * 255 / W) << 16 | (y * 255 / H) << 8 | ((x + y) & 0xFF)) ^ (random() & 0x0F0F0F);

  filters::TKernelCells box{};
  for (int c : filters::InnerCells) box[c] = 1;
  filters::TKernelCells binomial{}, distinct{};
  const int g[5] = {1, 4, 6, 4, 1};
  for (int k = 0; k < 25; ++k) {
    binomial[k] = g[k / 5] * g[k % 5];
    distinct[k] = 3 * k - 30;
  }
  distinct[12] = 100;
  bench::Section("custom filter 4000 x 3000, 4 channels");
  bench::Header("OpenCV (ms)");
  Case("3 x 3 box / 9", box, 9, image);
  Case("5 x 5 binomial / 256", binomial, 256, image);
  Case("5 x 5, 25 different weights", distinct, 100, image);
  return 0;
}
