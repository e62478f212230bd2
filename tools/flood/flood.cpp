#include "tools/flood/flood.h"

#include <algorithm>
#include <vector>

namespace tools::flood {
namespace {

// A marked run of row y whose rows above and below are still to be searched.
struct Span {
  int left, right, y;
};

// Scanline walk: each run is marked whole, then the rows next to it are
// searched for unmarked matching runs, which are marked at once and queued.
// Every pixel is read a small constant number of times.
template <class Match>
rasteron::Rect Walk(rasteron::Buffer& view, int sx, int sy, bool diagonal, Match match) {
  const int left = view.clip.left, right = view.clip.right;
  const int top = view.clip.top, bottom = view.clip.bottom;
  const auto row = [&](int y) { return view.PixelAt(left, y) - left; };

  std::vector<Span> pending;
  rasteron::Rect box(sx, sy, sx, sy);
  const auto markRun = [&](std::uint32_t* p, int x, int y) {
    int l = x, r = x;
    while (l > left && match(p[l - 1])) --l;
    while (r < right && match(p[r + 1])) ++r;
    for (int i = l; i <= r; ++i) p[i] |= RegionBit;
    pending.push_back({l, r, y});
    box.left = std::min(box.left, l);
    box.right = std::max(box.right, r);
    box.top = std::min(box.top, y);
    box.bottom = std::max(box.bottom, y);
    return r;
  };

  {
    std::uint32_t* p = row(sy);
    // The start pixel is marked whatever its colour; its run spreads from it.
    p[sx] |= RegionBit;
    int l = sx, r = sx;
    while (l > left && match(p[l - 1])) p[--l] |= RegionBit;
    while (r < right && match(p[r + 1])) p[++r] |= RegionBit;
    pending.push_back({l, r, sy});
    box.left = l;
    box.right = r;
  }
  const int reach = diagonal ? 1 : 0;
  while (!pending.empty()) {
    const Span s = pending.back();
    pending.pop_back();
    const int lo = std::max(left, s.left - reach), hi = std::min(right, s.right + reach);
    for (int ny = s.y - 1; ny <= s.y + 1; ny += 2) {
      if (ny < top || ny > bottom) continue;
      std::uint32_t* p = row(ny);
      for (int x = lo; x <= hi; ++x)
        if (match(p[x])) x = markRun(p, x, ny) + 1;
    }
  }
  return box;
}

}  // namespace

rasteron::Rect MarkRegion(rasteron::Buffer& view, int x, int y, int tolerance, bool diagonal) {
  const rasteron::Rect& c = view.clip;
  if (!view.pixels || x < c.left || x > c.right || y < c.top || y > c.bottom) return rasteron::EmptyRect;
  const std::uint32_t e = *view.PixelAt(x, y) & ColourMask;
  tolerance = std::clamp(tolerance, 0, MaxTolerance);
  if (tolerance == 0)  // an unmarked pixel of exactly the start colour, whatever its other flags
    return Walk(view, x, y, diagonal, [e](std::uint32_t p) { return (p & (RegionBit | ColourMask)) == e; });
  return Walk(view, x, y, diagonal,
              [e, tolerance](std::uint32_t p) { return !(p & RegionBit) && ColourDistance(p, e) <= tolerance; });
}

rasteron::Rect FillMarked(rasteron::Buffer& view, std::uint32_t colour) { return FillMarked(view, view.clip, colour); }

rasteron::Rect FillMarked(rasteron::Buffer& view, const rasteron::Rect& within, std::uint32_t colour) {
  return RepaintMarked(view, within, [colour](int, int, std::uint32_t) { return colour; });
}

}  // namespace tools::flood
