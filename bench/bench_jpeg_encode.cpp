// JPEG encoding of a 12-megapixel photograph-like picture beside libjpeg-turbo
// encoding the same pixels in the same run, both set up for the same file:
// 1x1 sampling, accurate integer DCT, the quality's scaled standard tables,
// 32-bit pixels in; baseline with the standard Huffman tables, progressive
// with the same ten-scan script and optimal tables.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_util.h"
#include "imaging/base/stream.h"
#include "imaging/buffer.h"
#include "imaging/jpeg/jpeg_encoder.h"
#include "tests/support/reference/libjpeg.h"

namespace {

constexpr int kW = 4000, kH = 3000;

// Gradients, soft shapes, hard edges, texture and grain: roughly the detail
// of a camera picture.
void Picture(rasteron::Buffer& b) {
  uint32_t seed = 42;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  const int cw = kW / 16 + 2;
  std::vector<float> coarse(static_cast<size_t>(cw) * (kH / 16 + 2));
  for (float& v : coarse) v = static_cast<float>(next() >> 24) - 128.f;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float fx = x / 16.f, fy = y / 16.f;
      const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
      const float ax = fx - ix, ay = fy - iy;
      const float n = (coarse[iy * cw + ix] * (1 - ax) + coarse[iy * cw + ix + 1] * ax) * (1 - ay) +
                      (coarse[(iy + 1) * cw + ix] * (1 - ax) + coarse[(iy + 1) * cw + ix + 1] * ax) * ay;
      const float grain = static_cast<float>(next() >> 28) - 7.5f;
      const float tex = 10.f * std::sin(x * 0.21f) * std::sin(y * 0.17f);
      const bool edge = ((x / 250) + (y / 190)) % 5 == 0;
      float r = 90 + 100.f * x / kW + 0.35f * n + grain + tex;
      float g = 70 + 120.f * y / kH + 0.3f * n + grain;
      float bl = 150 - 80.f * x / kW + 0.25f * n + grain - tex;
      if (edge) r = 255 - r, g = 255 - g;
      auto c = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.f, 255.f)); };
      *b.PixelAt(x, y) = c(r) << 16 | c(g) << 8 | c(bl);
    }
}

// libjpeg-turbo's file of our pixels, 0x00RRGGBB in memory.
std::vector<uint8_t> EncodeReference(const rasteron::Buffer& b, int quality, bool progressive) {
  reference::LibjpegEncodeOptions options;
  options.quality = quality;
  options.progressive = progressive;
  return reference::LibjpegEncode(reinterpret_cast<const uint8_t*>(b.pixels), kW, kH, size_t(b.stride) * 4,
                                  reference::JpegSamples::kBgrx, options);
}

}  // namespace

int main() {
  rasteron::Buffer picture;
  picture.Alloc(rasteron::Pair<int>(kW, kH));
  if (!picture.pixels) return 1;
  Picture(picture);

  std::printf("%d x %d pixels, colour, 1x1 sampling; time, and size in kB\n", kW, kH);
  bench::Header("libjpeg-turbo (ms)");
  for (bool progressive : {false, true})
    for (int quality : {75, 90}) {
      size_t ours_size = 0, ref_size = 0;
      const double t_ours = bench::BestSeconds(
          [&] {
            rasteron::TMemoryStream s;
            rasteron::JPEGEncodeOptions o;
            o.quality = quality;
            o.progressive = progressive;
            rasteron::JPEGEncode(picture, &s, o, nullptr);
            ours_size = static_cast<size_t>(s.Size());
          },
          5);
      const double t_ref =
          bench::BestSeconds([&] { ref_size = EncodeReference(picture, quality, progressive).size(); }, 5);
      char name[64];
      std::snprintf(name, sizeof name, "%s q%d time", progressive ? "progressive" : "baseline", quality);
      bench::Row(name, t_ours, t_ref);
      std::snprintf(name, sizeof name, "%s q%d size", progressive ? "progressive" : "baseline", quality);
      bench::Figure(name, "kB", ours_size / 1e3, ref_size / 1e3);
    }
  return 0;
}
