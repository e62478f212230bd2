// The program's two colour models: red, green and blue 0..255 against hue
// 0..359 degrees with saturation and value 0..255. Bit-exact: the hue
// arithmetic is single precision and every conversion truncates.
#pragma once

#include <cstdint>

namespace tools {

// A pixel 0x00RRGGBB of red, green and blue 0..255.
inline std::uint32_t Pixel(int r, int g, int b) {
  return std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
}

void RGBToHSV(int r, int g, int b, int* h, int* s, int* v);
// A hue outside 0..359 is taken modulo 360, so the outputs are always set.
void HSVToRGB(int h, int s, int v, int* r, int* g, int* b);

}  // namespace tools
