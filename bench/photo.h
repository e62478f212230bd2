// A synthetic camera picture for the JPEG benchmarks: gradients, soft shapes
// (smoothed coarse noise), hard edges, grain and, when asked, a fine texture;
// roughly the detail and entropy of a photograph at quality 90.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// w x h pixels as R, G, B bytes, rows from the top; the same every run.
inline std::vector<uint8_t> SyntheticPhoto(int w, int h, bool texture) {
  std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
  uint32_t seed = 42;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  const int cw = w / 16 + 2;
  std::vector<float> coarse(static_cast<size_t>(cw) * (h / 16 + 2));
  for (float& v : coarse) v = static_cast<float>(next() >> 24) - 128.f;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float fx = x / 16.f, fy = y / 16.f;
      const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
      const float ax = fx - ix, ay = fy - iy;
      const float n = (coarse[iy * cw + ix] * (1 - ax) + coarse[iy * cw + ix + 1] * ax) * (1 - ay) +
                      (coarse[(iy + 1) * cw + ix] * (1 - ax) + coarse[(iy + 1) * cw + ix + 1] * ax) * ay;
      const float grain = static_cast<float>(next() >> 28) - 7.5f;
      const float tex = texture ? 10.f * std::sin(x * 0.21f) * std::sin(y * 0.17f) : 0.f;
      const bool edge = ((x / 250) + (y / 190)) % 5 == 0;
      float r = 90 + 100.f * x / w + 0.35f * n + grain + tex;
      float g = 70 + 120.f * y / h + 0.3f * n + grain;
      float b = 150 - 80.f * x / w + 0.25f * n + grain - tex;
      if (edge) r = 255 - r, g = 255 - g;
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<uint8_t>(std::clamp(r, 0.f, 255.f));
      p[1] = static_cast<uint8_t>(std::clamp(g, 0.f, 255.f));
      p[2] = static_cast<uint8_t>(std::clamp(b, 0.f, 255.f));
    }
  return rgb;
}

}  // namespace bench
