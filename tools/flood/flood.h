// Region marking over a Buffer, without Qt: the flood fills find their region
// by setting RegionBit on its pixels, and a separate pass repaints and
// unmarks them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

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

// Visits every marked pixel of view's clip rectangle that lies within
// `within`, row by row, left to right: paint(x, y, pixel) returns the new
// value, which replaces the pixel. The mark is removed unless paint leaves it
// set. Marks outside `within` are not touched, so an operation that limits
// it to what it marked (and records) paints nothing else. Returns the
// bounding rectangle of the visited pixels (empty when there were none).
template <class Paint>
rasteron::Rect RepaintMarked(rasteron::Buffer& view, const rasteron::Rect& within, Paint&& paint) {
  const int left = std::max(view.clip.left, within.left), right = std::min(view.clip.right, within.right);
  const int top = std::max(view.clip.top, within.top), bottom = std::min(view.clip.bottom, within.bottom);
  rasteron::Rect box(0x7FFFFFFF, 0x7FFFFFFF, -1, -1);
  bool any = false;
  for (int y = top; y <= bottom && left <= right; ++y) {
    std::uint32_t* row = view.PixelAt(left, y);
    const int w = right - left + 1;
    int first = -1, last = -1;
    for (int i = 0; i < w; ++i) {
      if (!(row[i] & RegionBit)) continue;
      row[i] = paint(left + i, y, row[i]);
      if (first < 0) first = i;
      last = i;
    }
    if (first < 0) continue;
    any = true;
    if (y < box.top) box.top = y;
    box.bottom = y;
    if (left + first < box.left) box.left = left + first;
    if (left + last > box.right) box.right = left + last;
  }
  return any ? box : rasteron::EmptyRect;
}

// The same over the whole clip rectangle.
template <class Paint>
rasteron::Rect RepaintMarked(rasteron::Buffer& view, Paint&& paint) {
  return RepaintMarked(view, view.clip, std::forward<Paint>(paint));
}

// Replaces every marked pixel by colour (flags included), of the whole clip
// rectangle or only within a rectangle.
rasteron::Rect FillMarked(rasteron::Buffer& view, std::uint32_t colour);
rasteron::Rect FillMarked(rasteron::Buffer& view, const rasteron::Rect& within, std::uint32_t colour);

}  // namespace tools::flood
