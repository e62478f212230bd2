// The solid fill (marking and repainting) beside OpenCV's floodFill, both at
// tolerance 0 and 4-connected, on 4096 x 4096 images: one colour, a
// serpentine maze of one-pixel walls, and two-colour noise.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/bench_util.h"
#include "tools/flood/flood.h"

namespace {

constexpr int Size = 4096;
constexpr std::uint32_t Start = 0x336699, Wall = 0xEEEEEE, Fill = 0xCC0000;

using Image = std::vector<std::uint32_t>;

Image Uniform() { return Image(std::size_t(Size) * Size, Start); }

// Walls on every odd row, open at the right and the left end in turn: one
// corridor that runs the whole image.
Image Maze() {
  Image img = Uniform();
  for (int y = 1; y < Size; y += 2) {
    const int gap = (y / 2) % 2 ? 0 : Size - 1;
    for (int x = 0; x < Size; ++x)
      if (x != gap) img[std::size_t(y) * Size + x] = Wall;
  }
  return img;
}

Image Noise() {
  Image img = Uniform();
  std::mt19937 random(65);
  for (auto& p : img)
    if (random() % 100 >= 65) p = Wall;
  img[0] = Start;
  return img;
}

// Best of several runs, each on a fresh copy; the copy is not timed.
template <class Prepare, class Run>
double Time(Prepare prepare, Run run) {
  double best = 1e30;
  for (int i = 0; i < 5; ++i) {
    prepare();
    const auto t0 = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

void Case(const char* name, const Image& source) {
  Image work(source.size());
  rasteron::Buffer view;
  view.Alloc({Size, Size}, work.data(), Size);
  const double ours = Time([&] { std::memcpy(work.data(), source.data(), source.size() * 4); },
                           [&] {
                             tools::flood::MarkRegion(view, 0, 0, 0, false);
                             tools::flood::FillMarked(view, Fill);
                             bench::Consume(work.data());
                           });
  const std::uint64_t filled = std::count(work.begin(), work.end(), Fill);

  cv::Mat original(Size, Size, CV_8UC3), mat;
  for (int y = 0; y < Size; ++y)
    for (int x = 0; x < Size; ++x) {
      const std::uint32_t p = source[std::size_t(y) * Size + x];
      original.at<cv::Vec3b>(y, x) = cv::Vec3b(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF);
    }
  int theirCount = 0;
  const double theirs = Time([&] { original.copyTo(mat); },
                             [&] {
                               theirCount = cv::floodFill(mat, cv::Point(0, 0), cv::Scalar(0, 0, 0xCC), nullptr,
                                                          cv::Scalar(), cv::Scalar(), 4 | cv::FLOODFILL_FIXED_RANGE);
                               bench::Consume(mat.data);
                             });
  if (std::uint64_t(theirCount) != filled)
    std::printf("%s: %llu pixels filled, OpenCV %d\n", name, static_cast<unsigned long long>(filled), theirCount);
  bench::Row(name, ours, theirs);
}

}  // namespace

int main() {
  cv::setNumThreads(1);
  bench::Section("solid fill 4096 x 4096, tolerance 0");
  bench::Header("OpenCV (ms)");
  Case("uniform", Uniform());
  Case("serpentine maze", Maze());
  Case("two-colour noise, 65 %", Noise());
  return 0;
}
