// JPEG decoding of a 12-megapixel 4:2:0 photograph-like image, baseline and
// progressive, beside libjpeg-turbo decoding the same bytes in the same run.
// libjpeg-turbo is set up for the same work: accurate integer IDCT, chroma
// repeated (no smoothing), 32-bit pixels out.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_util.h"
#include "imaging/base/stream.h"
#include "imaging/buffer.h"
#include "imaging/jpeg/jpeg_decoder.h"
#include "tests/support/reference/libjpeg.h"

namespace {

constexpr int kW = 4000, kH = 3000;

// Gradients, soft shapes, edges and layered noise: roughly the detail and
// entropy of a camera picture at quality 90.
std::vector<uint8_t> Picture() {
  std::vector<uint8_t> rgb(size_t{kW} * kH * 3);
  uint32_t seed = 42;
  std::vector<float> coarse((kW / 16 + 2) * (kH / 16 + 2));
  for (float& v : coarse) v = static_cast<float>((seed = seed * 1664525u + 1013904223u) >> 24) - 128.f;
  const int cw = kW / 16 + 2;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float fx = x / 16.f, fy = y / 16.f;
      const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
      const float ax = fx - ix, ay = fy - iy;
      const float n = (coarse[iy * cw + ix] * (1 - ax) + coarse[iy * cw + ix + 1] * ax) * (1 - ay) +
                      (coarse[(iy + 1) * cw + ix] * (1 - ax) + coarse[(iy + 1) * cw + ix + 1] * ax) * ay;
      seed = seed * 1664525u + 1013904223u;
      const float grain = static_cast<float>(seed >> 28) - 7.5f;
      const bool edge = ((x / 250) + (y / 190)) % 5 == 0;
      float r = 90 + 100.f * x / kW + 0.35f * n + grain;
      float g = 70 + 120.f * y / kH + 0.3f * n + grain;
      float b = 150 - 80.f * x / kW + 0.25f * n + grain;
      if (edge) r = 255 - r, g = 255 - g;
      uint8_t* p = &rgb[(size_t{static_cast<size_t>(y)} * kW + x) * 3];
      p[0] = static_cast<uint8_t>(std::clamp(r, 0.f, 255.f));
      p[1] = static_cast<uint8_t>(std::clamp(g, 0.f, 255.f));
      p[2] = static_cast<uint8_t>(std::clamp(b, 0.f, 255.f));
    }
  return rgb;
}

// libjpeg-turbo's file at quality 90 with its default 2x2 chroma sampling.
std::vector<uint8_t> Encode(const std::vector<uint8_t>& rgb, bool progressive) {
  reference::LibjpegEncodeOptions options;
  options.quality = 90;
  options.progressive = progressive;
  options.full_chroma = false;
  return reference::LibjpegEncode(rgb.data(), kW, kH, size_t{kW} * 3, reference::JpegSamples::kRgb, options);
}

}  // namespace

int main() {
  const std::vector<uint8_t> rgb = Picture();
  rasteron::Buffer ours;
  ours.Alloc(rasteron::Pair<int>(kW, kH));
  reference::LibjpegImage ref;
  reference::LibjpegDecodeOptions as_pixels;
  as_pixels.bgrx = true;
  if (!ours.pixels) return 1;

  std::printf("%d x %d pixels, 4:2:0, quality 90\n", kW, kH);
  bench::Header("libjpeg-turbo (ms)");
  for (bool progressive : {false, true}) {
    const std::vector<uint8_t> data = Encode(rgb, progressive);
    if (data.empty()) return 1;
    const double t_ours = bench::BestSeconds(
        [&] {
          rasteron::TCustomMemoryStream s(data.data(), static_cast<int64_t>(data.size()));
          rasteron::JPEGDecode(&s, ours, {});
          bench::Consume(ours.pixels);
        },
        5);
    const double t_ref = bench::BestSeconds(
        [&] {
          if (!reference::LibjpegDecode(data.data(), data.size(), ref, as_pixels)) std::abort();
          bench::Consume(ref.samples.data());
        },
        5);
    char name[64];
    std::snprintf(name, sizeof name, "%s (%.1f MB)", progressive ? "progressive" : "baseline", data.size() / 1e6);
    bench::Row(name, t_ours, t_ref);
  }
  return 0;
}
