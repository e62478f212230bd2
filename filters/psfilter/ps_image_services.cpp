// The image services: resampling one plane into another along 16.16 fixed
// coordinates, one per destination pixel (Interpolate1D: the source column)
// or two (Interpolate2D: the source row, then the column). A destination
// pixel whose source position lies outside the source plane, or which lies
// outside its own plane, is left as it is. The caller's area is not changed.
#include "filters/psfilter/ps_host_state.h"

namespace filters {

namespace {

constexpr std::int32_t FixedShift = 16;
constexpr std::int64_t FixedOne = 1 << FixedShift, FixedHalf = FixedOne / 2;

std::int32_t Whole(PSFixed f) { return f >> FixedShift; }
std::int32_t Fraction(PSFixed f) { return f & (FixedOne - 1); }

std::uint8_t Blend(std::uint8_t a, std::uint8_t b, std::int32_t w) {
  return std::uint8_t((a * (FixedOne - w) + b * std::int64_t(w) + FixedHalf) >> FixedShift);
}

bool Inside(const PSImagePlane& p, std::int32_t row, std::int32_t column) {
  return row >= p.bounds.top && row < p.bounds.bottom && column >= p.bounds.left && column < p.bounds.right;
}

std::uint8_t* At(const PSImagePlane& p, std::int32_t row, std::int32_t column) {
  return static_cast<std::uint8_t*>(p.data) + std::int64_t(row - p.bounds.top) * p.rowBytes +
         std::int64_t(column - p.bounds.left) * p.colBytes;
}

}  // namespace

std::int16_t Interpolate1D(const PSImagePlane* source, PSImagePlane* destination, const PSRect* area,
                           const PSFixed* coords, std::int16_t method) {
  if (!source || !destination || !area || !coords) return HostCallFailed;
  const PSImagePlane& s = *source;
  for (std::int32_t y = area->top; y < area->bottom; ++y) {
    for (std::int32_t x = area->left; x < area->right; ++x) {
      const PSFixed c = *coords++;
      const std::int32_t sx = Whole(c), f = Fraction(c);
      if (!Inside(s, y, sx) || !Inside(*destination, y, x)) continue;
      const std::uint8_t a = *At(s, y, sx);
      const bool blend = method && f && sx + 1 < s.bounds.right;
      *At(*destination, y, x) = blend ? Blend(a, *At(s, y, sx + 1), f) : a;
    }
  }
  return 0;
}

std::int16_t Interpolate2D(const PSImagePlane* source, PSImagePlane* destination, const PSRect* area,
                           const PSFixed* coords, std::int16_t method) {
  if (!source || !destination || !area || !coords) return HostCallFailed;
  const PSImagePlane& s = *source;
  for (std::int32_t y = area->top; y < area->bottom; ++y) {
    for (std::int32_t x = area->left; x < area->right; ++x) {
      const PSFixed v = *coords++, h = *coords++;
      const std::int32_t sy = Whole(v), sx = Whole(h), fv = Fraction(v), fh = Fraction(h);
      if (!Inside(s, sy, sx) || !Inside(*destination, y, x)) continue;
      std::uint8_t value = *At(s, sy, sx);
      if (method) {
        const bool right = fh && sx + 1 < s.bounds.right;
        const bool below = fv && sy + 1 < s.bounds.bottom;
        const auto row = [&](std::int32_t r) {
          const std::uint8_t a = *At(s, r, sx);
          return right ? Blend(a, *At(s, r, sx + 1), fh) : a;
        };
        value = below ? Blend(row(sy), row(sy + 1), fv) : row(sy);
      }
      *At(*destination, y, x) = value;
    }
  }
  return 0;
}

}  // namespace filters
