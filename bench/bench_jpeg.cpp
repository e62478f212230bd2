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

#include <jpeglib.h>  // after <cstdio>: it needs FILE and size_t

#include "bench/bench_util.h"
#include "imaging/base/stream.h"
#include "imaging/buffer.h"
#include "imaging/jpeg/jpeg_decoder.h"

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

std::vector<uint8_t> Encode(const std::vector<uint8_t>& rgb, bool progressive) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = kW;
  c.image_height = kH;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(&rgb[size_t{c.next_scanline} * kW * 3]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> out(mem, mem + size);
  free(mem);
  return out;
}

void DecodeReference(const std::vector<uint8_t>& data, uint32_t* out) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, data.data(), data.size());
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_EXT_BGRX;
  d.dct_method = JDCT_ISLOW;
  d.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&d);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(out + size_t{d.output_scanline} * kW);
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
}

}  // namespace

int main() {
  const std::vector<uint8_t> rgb = Picture();
  rasteron::Buffer ours;
  ours.Alloc(rasteron::Pair<int>(kW, kH));
  std::vector<uint32_t> ref(size_t{kW} * kH);
  if (!ours.pixels) return 1;

  std::printf("%d x %d pixels, 4:2:0, quality 90\n", kW, kH);
  bench::Header("libjpeg-turbo (ms)");
  for (bool progressive : {false, true}) {
    const std::vector<uint8_t> data = Encode(rgb, progressive);
    const double t_ours = bench::BestSeconds([&] {
      rasteron::TCustomMemoryStream s(data.data(), static_cast<int64_t>(data.size()));
      rasteron::JPEGDecode(&s, ours, {});
      bench::Consume(ours.pixels);
    }, 5);
    const double t_ref = bench::BestSeconds([&] {
      DecodeReference(data, ref.data());
      bench::Consume(ref.data());
    }, 5);
    char name[64];
    std::snprintf(name, sizeof name, "%s (%.1f MB)", progressive ? "progressive" : "baseline", data.size() / 1e6);
    bench::Row(name, t_ours, t_ref);
  }
  return 0;
}
