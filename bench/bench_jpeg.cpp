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
#include "bench/photo.h"
#include "imaging/base/stream.h"
#include "imaging/buffer.h"
#include "imaging/jpeg/jpeg_decoder.h"
#include "tests/support/reference/libjpeg.h"

namespace {

constexpr int kW = 4000, kH = 3000;

std::vector<uint8_t> Picture() { return bench::SyntheticPhoto(kW, kH, false); }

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
