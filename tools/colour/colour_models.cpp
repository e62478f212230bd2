#include "tools/colour/colour_models.h"

#include <algorithm>

namespace tools {

void RGBToHSV(int r, int g, int b, int* h, int* s, int* v) {
  const int max = std::max({r, g, b});
  const int min = std::min({r, g, b});
  const int delta = max - min;
  *v = max;
  *s = max == 0 ? 0 : 255 * delta / max;
  if (*s == 0) {
    *h = 0;
    return;
  }
  // The quotients and the sector sum are rounded to single precision once
  // each (double holds the exact sum of three floats), the product is not:
  // that is where the hues fall, e.g. (255, 0, 1) gives -0.235 and so hue 0.
  const float rc = static_cast<float>(static_cast<double>(max - r) / delta);
  const float gc = static_cast<float>(static_cast<double>(max - g) / delta);
  const float bc = static_cast<float>(static_cast<double>(max - b) / delta);
  float x;
  if (r == max) x = static_cast<float>(static_cast<double>(bc) - gc);
  else if (g == max) x = static_cast<float>(2.0 + rc - bc);
  else x = static_cast<float>(4.0 + gc - rc);
  int hue = static_cast<int>(static_cast<double>(x) * 60.0);
  if (hue < 0) hue += 360;
  *h = hue;
}

void HSVToRGB(int h, int s, int v, int* r, int* g, int* b) {
  const float sf = static_cast<float>(s / 255.0);
  if (s == 0) {
    *r = *g = *b = v;
    return;
  }
  h %= 360;
  if (h < 0) h += 360;
  const int i = h / 60;
  const float f = static_cast<float>(h / 60.0 - i);
  const float p = static_cast<float>(v * (1.0 - sf));
  const float q = static_cast<float>(v * (1.0 - static_cast<double>(sf) * f));
  const float t = static_cast<float>(v * (1.0 - (1.0 - f) * static_cast<double>(sf)));
  const int pi = static_cast<int>(p), qi = static_cast<int>(q), ti = static_cast<int>(t);
  switch (i) {
    case 0: *r = v, *g = ti, *b = pi; break;
    case 1: *r = qi, *g = v, *b = pi; break;
    case 2: *r = pi, *g = v, *b = ti; break;
    case 3: *r = pi, *g = qi, *b = v; break;
    case 4: *r = ti, *g = pi, *b = v; break;
    default: *r = v, *g = pi, *b = qi; break;
  }
}

}  // namespace tools
