// Counting the distinct colours of a 4096 x 4096 image (Image > Info) beside
// std::sort and std::unique over the same 24-bit values, on a photograph and
// on an image holding every 24-bit colour once.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/document/count_colors.h"
#include "bench/bench_util.h"
#include "bench/photo.h"
#include "imaging/buffer.h"

namespace {

constexpr int Size = 4096;

int SortUnique(const std::uint32_t* pixels, std::size_t n, std::vector<std::uint32_t>& work) {
  work.resize(n);
  for (std::size_t i = 0; i < n; ++i) work[i] = pixels[i] & 0xFFFFFF;
  std::sort(work.begin(), work.end());
  return int(std::unique(work.begin(), work.end()) - work.begin());
}

void Case(const char* name, const rasteron::Buffer& image) {
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.pixels);
  const std::size_t n = std::size_t(Size) * Size;
  int ours = 0, theirs = 0;
  std::vector<std::uint32_t> work;
  const double t1 = bench::BestSeconds([&] { ours = pixmora::CountColors(image); }, 5);
  const double t2 = bench::BestSeconds([&] { theirs = SortUnique(pixels, n, work); }, 3);
  if (ours != theirs) std::printf("%s: counted %d, sort and unique %d\n", name, ours, theirs);
  bench::Row(name, t1, t2);
}

}  // namespace

int main() {
  rasteron::Buffer image;
  image.Alloc({Size, Size});
  auto* p = reinterpret_cast<std::uint32_t*>(image.pixels);
  bench::Header("sort+unique (ms)");

  const std::vector<uint8_t> rgb = bench::SyntheticPhoto(Size, Size, true);
  for (std::size_t i = 0; i < std::size_t(Size) * Size; ++i)
    p[i] = std::uint32_t(rgb[i * 3]) << 16 | std::uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
  bench::Section("4096 x 4096");
  Case("photograph", image);

  // Every colour once, spread so neighbours differ.
  for (std::uint32_t i = 0; i < (1u << 24); ++i) p[i] = (i * 2654435761u) & 0xFFFFFF;
  Case("all 2^24 colours", image);
  return 0;
}
