// Region marking over a Buffer, without Qt: the flood fills find their region
// by setting RegionBit on its pixels, and a separate pass repaints and
// unmarks them.
#pragma once

#include <cstdint>

#include "imaging/buffer.h"

namespace tools::flood {

// The mark in a pixel's flag byte, clear outside an operation.
constexpr std::uint32_t RegionBit = 0x2000000;
constexpr std::uint32_t ColourMask = 0xFFFFFF;
constexpr int MaxTolerance = 765;

// |R1 - R2| + |G1 - G2| + |B1 - B2|, flag bits ignored: 0 .. 765.
inline int ColourDistance(std::uint32_t a, std::uint32_t b) {
  const auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  return d(a & 0xFF, b & 0xFF) + d((a >> 8) & 0xFF, (b >> 8) & 0xFF) + d((a >> 16) & 0xFF, (b >> 16) & 0xFF);
}

// Marks with RegionBit every pixel of view's clip rectangle that is connected
// to (x, y) - through side neighbours, and with diagonal also through corner
// neighbours - over pixels whose colour lies within tolerance of the colour
// at (x, y). Pixels already marked are walls. Returns the bounding rectangle
// of what was marked; empty (nothing read, nothing marked) when (x, y) lies
// outside the view.
rasteron::Rect MarkRegion(rasteron::Buffer& view, int x, int y, int tolerance, bool diagonal);

// Visits every marked pixel of view's clip rectangle row by row, left to right:
// paint(x, y, pixel) returns the new value, which replaces the pixel. The
// mark is removed unless paint leaves it set. Returns the bounding rectangle
// of the visited pixels (empty when there were none).
template <class Paint>
rasteron::Rect RepaintMarked(rasteron::Buffer& view, Paint&& paint) {
  rasteron::Rect box(0x7FFFFFFF, 0x7FFFFFFF, -1, -1);
  bool any = false;
  for (int y = view.clip.top; y <= view.clip.bottom; ++y) {
    std::uint32_t* row = view.PixelAt(view.clip.left, y);
    const int w = view.Width();
    int first = -1, last = -1;
    for (int i = 0; i < w; ++i) {
      if (!(row[i] & RegionBit)) continue;
      row[i] = paint(view.clip.left + i, y, row[i]);
      if (first < 0) first = i;
      last = i;
    }
    if (first < 0) continue;
    any = true;
    if (y < box.top) box.top = y;
    box.bottom = y;
    if (view.clip.left + first < box.left) box.left = view.clip.left + first;
    if (view.clip.left + last > box.right) box.right = view.clip.left + last;
  }
  return any ? box : rasteron::EmptyRect;
}

// Replaces every marked pixel by colour (flags included).
rasteron::Rect FillMarked(rasteron::Buffer& view, std::uint32_t colour);

}  // namespace tools::flood
