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
#include "bench/photo.h"
#include "imaging/base/stream.h"
#include "imaging/buffer.h"
#include "imaging/jpeg/jpeg_encoder.h"
#include "tests/support/reference/libjpeg.h"

namespace {

constexpr int kW = 4000, kH = 3000;

// The picture in a buffer, 0x00RRGGBB.
void Picture(rasteron::Buffer& b) {
  const std::vector<uint8_t> rgb = bench::SyntheticPhoto(kW, kH, true);
  const uint8_t* p = rgb.data();
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x, p += 3) *b.PixelAt(x, y) = uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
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
