// The player's bitmap operations: a source rectangle stretched onto a
// destination with a ternary raster operation.
#include <algorithm>
#include <cmath>

#include "imaging/metafile/metafile_player.h"

namespace rasteron::metafile {

namespace {

// Lies above 0xFFFFFF, so it equals no 24-bit colour.
constexpr unsigned kNoKey = 0xFFFFFFFF;

// The ternary raster operation with index code (the third byte of the
// operation word): bit (p << 2 | s << 1 | d) of code is the result for those
// bits of pattern, source and destination.
unsigned Rop3(unsigned code, unsigned p, unsigned s, unsigned d) {
  // Shortcuts for single operations; the loop below gives the same result for 24-bit operands.
  switch (code) {
    case 0xCC: return s;
    case 0xF0: return p;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    case 0x66: return (s ^ d) & 0xFFFFFF;
    case 0x88: return s & d;
    case 0xEE: return (s | d) & 0xFFFFFF;
    case 0x55: return ~d & 0xFFFFFF;
    case 0x5A: return (p ^ d) & 0xFFFFFF;
    case 0x33: return ~s & 0xFFFFFF;
    default: break;
  }
  unsigned r = 0;
  // Each set bit of code adds one combination of the operands. 0x88 has bits 3 and 7: ~p & s & d
  // together with p & s & d, which is s & d.
  for (int i = 0; i < 8; ++i)
    if ((code >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r & 0xFFFFFF;
}

// Rounds halves upwards (-0.5 gives 0). The limit of 2^28 keeps the result, and the difference of
// two results, inside an int.
double Round(double v) { return std::floor(std::clamp(v, -268435456.0, 268435456.0) + 0.5); }

}  // namespace

void Player::StretchBlt(PointD dest, PointD size, const Buffer* src, double sx, double sy, double sw, double sh,
                        uint32_t rop) {
  const Xform& m = ToPixels();
  if ((st_.layout & LAYOUT_RTL) && (st_.layout & LAYOUT_BITMAPORIENTATIONPRESERVED)) {
    // The mirrored place, the bitmap's first column at its left.
    const double r = dest.x + size.x;
    // The two ends in x are swapped: with dest.x 10 and size.x 30, the source's first column goes
    // to logical x 40 and its last towards 10.
    Blt(m.Apply({r, dest.y}), m.Apply(dest), m.Apply({r, dest.y + size.y}), src, sx, sy, sw, sh, rop);
    return;
  }
  Blt(m.Apply(dest), m.Apply({dest.x + size.x, dest.y}), m.Apply({dest.x, dest.y + size.y}), src, sx, sy, sw, sh, rop);
}

// Maps with base_ alone, so neither the current mapping nor the layout flags that StretchBlt looks
// at play a part here.
void Player::DeviceBlt(PointD dest, PointD size, const Buffer* src, double sx, double sy, double sw, double sh,
                       uint32_t rop) {
  Blt(base_.Apply(dest), base_.Apply({dest.x + size.x, dest.y}), base_.Apply({dest.x, dest.y + size.y}), src, sx, sy,
      sw, sh, rop);
}

// p0, p1 and p2 are the pixel positions of the source corners (sx, sy), (sx + sw, sy) and (sx, sy
// + sh). The fourth corner follows from them, so the destination may be any parallelogram,
// mirrored ones included.
void Player::Blt(PointD p0, PointD p1, PointD p2, const Buffer* src, double sx, double sy, double sw, double sh,
                 uint32_t rop) {
  const unsigned code = (rop >> 16) & 0xFF;
  // An operand matters if flipping its bit changes some result. For 0xF0 the shifted code differs
  // from the code only in 0xCC, which the mask 0x33 removes, so no source is needed; 0xCC itself
  // leaves 0x33.
  const bool uses_s = (((code >> 2) ^ code) & 0x33) != 0;
  const bool uses_p = (((code >> 4) ^ code) & 0x0F) != 0;
  if (code == 0xAA) return;  // the destination as it is
  if (uses_s && (!src || !src->pixels || !(sw != 0) || !(sh != 0))) return;
  const Brush& brush = *st_.brush;
  if (uses_p && brush.style == BS_NULL) return;
  const Rect bounds = st_.clip->Bounds();
  if (bounds.Empty()) return;
  for (const PointD* p : {&p0, &p1, &p2})
    if (!std::isfinite(p->x) || !std::isfinite(p->y)) return;

  const bool aligned = p1.y == p0.y && p2.x == p0.x;
  if (aligned) {
    // Whole pixels, as the recording system places bitmaps.
    p0 = {Round(p0.x), Round(p0.y)};
    p1 = {Round(p1.x), p0.y};
    p2 = {p0.x, Round(p2.y)};
    // A destination from 10.2 to 10.4 rounds to no width at all and draws nothing.
    if (p1.x == p0.x || p2.y == p0.y) return;
    const int sw_i = static_cast<int>(sw), sh_i = static_cast<int>(sh);
    // A negative extent reads backwards from sx: sx 50 with sw -20 covers columns 30 to 49, so sx0
    // is 30.
    const double sx0 = std::min(sx, sx + sw), sy0 = std::min(sy, sy + sh);
    // The fast path needs a source rectangle of whole pixels that lies inside the bitmap; other
    // copies go through the sampling loop, which checks the bounds for each pixel.
    if (code == 0xCC && sw == sw_i && sh == sh_i && sx == std::floor(sx) && sy == std::floor(sy) && sx0 >= 0 &&
        sy0 >= 0 && sx0 + std::abs(sw_i) <= src->Width() && sy0 + std::abs(sh_i) <= src->Height()) {
      // A plain copy: the buffer's resampling, once per clip rectangle.
      Buffer view;
      view.Alloc(const_cast<Buffer&>(*src),
                 Rect(src->clip.left + static_cast<int>(sx0), src->clip.top + static_cast<int>(sy0),
                      src->clip.left + static_cast<int>(sx0) + std::abs(sw_i) - 1,
                      src->clip.top + static_cast<int>(sy0) + std::abs(sh_i) - 1),
                 false);
      const double w = p1.x - p0.x, h = p2.y - p0.y;
      // Two reversals cancel out: w -40 with sw -20 is drawn unmirrored, while w -40 with sw 20
      // asks for a width of -40.
      const bool mirror_x = (w < 0) != (sw < 0), mirror_y = (h < 0) != (sh < 0);
      const Pair<int> size(static_cast<int>(std::fabs(w)) * (mirror_x ? -1 : 1),
                           static_cast<int>(std::fabs(h)) * (mirror_y ? -1 : 1));
      // The left and top edge of the destination, whichever way the corners run.
      const Pair<int> pos(static_cast<int>(std::min(p0.x, p1.x)), static_cast<int>(std::min(p0.y, p2.y)));
      // Size and position stay the same for each clip rectangle, so the pieces fit together as one
      // scaled picture.
      for (const Rect& r : st_.clip->Rects()) {
        Buffer part;
        part.Alloc(target_, r, true);
        part.Scale(view, size, pos, kNoKey, 0);
      }
      return;
    }
  }

  // Each covered pixel centre mapped back into the source.
  const PointD e1{p1.x - p0.x, p1.y - p0.y}, e2{p2.x - p0.x, p2.y - p0.y};
  const double det = e1.x * e2.y - e1.y * e2.x;
  // Without area the parallelogram has no inverse mapping, and the divisions by det below would
  // fail.
  if (det == 0 || !std::isfinite(det)) return;
  const Polygons area{{p0, p1, {p1.x + e2.x, p1.y + e2.y}, p2}};
  const int src_w = src && src->pixels ? src->Width() : 0, src_h = src && src->pixels ? src->Height() : 0;
  ScanPolygons(area, kAlternate, bounds, [&](int y, int x0, int x1) {
    const std::vector<int>* runs = st_.clip->Row(y);
    if (!runs) return;
    for (size_t i = 0; i + 1 < runs->size(); i += 2) {
      // Clip runs are pairs of a start and an end just past the run, while x1 is still part of the
      // span; hence the - 1.
      const int a = std::max(x0, (*runs)[i]), b = std::min(x1, (*runs)[i + 1] - 1);
      unsigned* d = a <= b ? target_.PixelAt(a, y) : nullptr;
      for (int x = a; x <= b; ++x, ++d) {
        unsigned s = 0, p = brush.color;
        if (uses_s) {
          // Solves for the pixel centre's share of e1 and e2. With e1 (40, 0), e2 (0, 20), sw 20
          // and dx 10.5, u is sx + 10.5 / 40 * 20 = sx + 5.25, so source column sx + 5 is taken.
          const double dx = x + 0.5 - p0.x, dy = y + 0.5 - p0.y;
          const double u = sx + (dx * e2.y - dy * e2.x) / det * sw;
          const double v = sy + (e1.x * dy - e1.y * dx) / det * sh;
          const double fu = std::floor(u), fv = std::floor(v);
          // Centres that fall outside the bitmap leave the destination pixel as it was.
          if (!(fu >= 0 && fu < src_w && fv >= 0 && fv < src_h)) continue;
          s = *src->PixelAt(src->clip.left + static_cast<int>(fu), src->clip.top + static_cast<int>(fv)) & 0xFFFFFF;
        }
        if (uses_p) {
          bool skip = false;
          p = BrushPixel(brush, x, y, skip);
        }
        *d = Rop3(code, p, s, *d);
      }
    }
  });
}

}  // namespace rasteron::metafile
