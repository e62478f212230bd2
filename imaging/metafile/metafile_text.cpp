// The player's text: the selected font at the mapping's size through the
// system-font text layer, one character at a time at its own advance.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "imaging/base/exception.h"
#include "imaging/metafile/metafile_player.h"
#include "imaging/text/fontdc.h"

namespace rasteron::metafile {

namespace {

// Text cells beyond this are not drawn: a damaged size or advance cannot ask
// for an unbounded bitmap.
constexpr int64_t kMaxTextPixels = int64_t{1} << 24;
constexpr int kMaxTextHeight = 4096;

// The characters of UTF-8 text, each as its own string.
std::vector<std::string> SplitChars(const std::string& text) {
  std::vector<std::string> out;
  for (unsigned char c : text) {
    if ((c & 0xC0) != 0x80 || out.empty()) out.emplace_back();
    out.back() += static_cast<char>(c);
  }
  return out;
}

}  // namespace

FontDC* Player::Fonts() {
  if (!fonts_ && !no_fonts_) {
    try {
      fonts_ = std::make_unique<FontDC>();
    } catch (const Exception&) {
      no_fonts_ = true;  // without system fonts the picture is drawn without its text
    }
  }
  return fonts_.get();
}

void Player::FillPolygon(const Polygons& polys, unsigned color) {
  Ink ink;
  ink.color = color;
  ScanPolygons(polys, kWinding, st_.clip->Bounds(), [&](int y, int a, int b) { PaintSpan(ink, y, a, b); });
}

void Player::TextOut(PointD ref, const std::string& text, const std::vector<double>& dx, int options,
                     const PointD* rect) {
  const Xform& m = ToPixels();
  const std::shared_ptr<const Region> clip = st_.clip;
  if (rect) {
    const PointD a = rect[0], b = rect[1];
    // The opaque rectangle takes the background colour.
    if (options & ETO_OPAQUE)
      FillPolygon({{m.Apply(a), m.Apply({b.x, a.y}), m.Apply(b), m.Apply({a.x, b.y})}}, st_.bk_color);
    if (options & ETO_CLIPPED) {
      const Rect r(static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::min(a.y, b.y)),
                   static_cast<int>(std::max(a.x, b.x)), static_cast<int>(std::max(a.y, b.y)));
      CombineClip(LogicalToRegion({r}), Region::kAnd);
    }
  }
  DrawText(ref, text, dx);
  st_.clip = clip;
}

void Player::DrawText(PointD ref, const std::string& text, const std::vector<double>& dx) {
  if (text.empty()) return;
  FontDC* dc = Fonts();
  if (!dc) return;
  const Xform& m = ToPixels();
  const Font& f = *st_.font;
  // The logical height through the mapping's vertical scale, advances
  // through its horizontal one.
  const double sx = std::hypot(m.m11, m.m12), sy = std::hypot(m.m21, m.m22);
  TFont tf;
  if (!f.face.empty()) tf.Name = f.face;
  if (f.height != 0) {
    const double h = std::clamp(f.height * sy, -double{kMaxTextHeight}, double{kMaxTextHeight});
    int hi = static_cast<int>(std::lround(h));
    if (hi == 0) hi = f.height < 0 ? -1 : 1;
    tf.SetHeight(hi);
  }
  tf.Style = (f.weight >= 600 ? unsigned{fsBold} : 0u) | (f.italic ? unsigned{fsItalic} : 0u) |
             (f.underline ? unsigned{fsUnderline} : 0u) | (f.strikeout ? unsigned{fsStrikeOut} : 0u);
  tf.Charset = f.charset;
  try {
    dc->SelectFont(tf);
  } catch (const Exception&) {
    return;
  }
  const FontFace& face = dc->Face();
  const int cell = face.ascent + face.descent;

  const std::vector<std::string> chars = SplitChars(text);
  std::vector<double> adv(chars.size());
  // Justification widens each space of text placed by the font's advances.
  const double per_break = st_.break_count > 0 ? double(st_.break_extra) / st_.break_count * sx : 0;
  double total = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    if (i < dx.size()) {
      adv[i] = dx[i] * sx;
    } else {
      adv[i] = dc->GetTextExtentPoint(chars[i]).x + st_.char_extra * sx;
      if (chars[i] == " ") adv[i] += per_break;
    }
    if (!std::isfinite(adv[i]) || std::fabs(adv[i]) > 1e6) return;
    total += adv[i];
  }

  // Where the text box lies from the reference point, in pixels along the
  // text (x) and down from it (y). A right-to-left layout swaps left and right.
  int align = st_.text_align;
  if ((st_.layout & LAYOUT_RTL) && (align & TA_CENTER) != TA_CENTER) align ^= TA_RIGHT;
  const PointD origin = (align & TA_UPDATECP) ? st_.cur : ref;
  double x0 = 0, y0 = 0;
  if ((align & TA_CENTER) == TA_CENTER) x0 = -total / 2;
  else if (align & TA_RIGHT) x0 = -total;
  if ((align & TA_BASELINE) == TA_BASELINE) y0 = -face.ascent;
  else if (align & TA_BOTTOM) y0 = -cell;
  if ((align & TA_UPDATECP) && sx > 0) {
    const double move = (align & TA_CENTER) == TA_CENTER ? 0 : (align & TA_RIGHT) ? -total : total;
    st_.cur.x += move / sx * (m.m11 < 0 ? -1 : 1);
  }

  // The escapement turns the text counter-clockwise, in tenths of a degree.
  const double angle = f.escapement * std::numbers::pi / 1800;
  const PointD ux{std::cos(angle), -std::sin(angle)}, uy{std::sin(angle), std::cos(angle)};
  const PointD p = m.Apply(origin);
  auto at = [&](double u, double v) { return PointD{p.x + ux.x * u + uy.x * v, p.y + ux.y * u + uy.y * v}; };

  if (st_.bk_mode == OPAQUE)
    FillPolygon({{at(x0, y0), at(x0 + total, y0), at(x0 + total, y0 + cell), at(x0, y0 + cell)}}, st_.bk_color);

  // The characters drawn level into a bitmap of their own, with room for
  // overhangs on both sides; its background is a key no glyph pixel equals.
  const int pad = std::max(cell, 1);
  const double lo = std::min(0.0, total), hi = std::max(0.0, total);
  const int64_t w = static_cast<int64_t>(std::ceil(hi - lo)) + 2 * pad, h = std::max(cell, 1);
  if (w * h > kMaxTextPixels) return;
  Buffer glyphs;
  glyphs.Alloc(Pair<int>(static_cast<int>(w), static_cast<int>(h)));
  if (!glyphs.pixels) return;
  const unsigned key = 0x01000000u | (st_.text_color ^ 0xFFFFFFu);
  for (int y = 0; y < h; ++y) std::fill_n(glyphs.PixelAt(0, y), w, key);
  double pen = pad - lo;
  for (size_t i = 0; i < chars.size(); ++i) {
    dc->TextOut(glyphs, static_cast<int>(std::lround(pen)), 0, chars[i], st_.text_color);
    pen += adv[i];
  }

  // Each covered pixel centre mapped back into the bitmap; glyph pixels are painted.
  const double bx = x0 + lo - pad;  // the bitmap's left edge along the text
  Ink ink;
  ink.color = st_.text_color;
  const Polygons box{{at(bx, y0), at(bx + w, y0), at(bx + w, y0 + h), at(bx, y0 + h)}};
  if (angle == 0) {
    // Level text: the bitmap's pixels straight onto whole pixels.
    const int64_t left = static_cast<int64_t>(std::floor(p.x + bx + 0.5)),
                  top = static_cast<int64_t>(std::floor(p.y + y0 + 0.5));
    const Rect b = st_.clip->Bounds();
    for (int64_t j = std::max<int64_t>(0, b.top - top); j < h && top + j <= b.bottom; ++j) {
      const unsigned* row = glyphs.PixelAt(0, static_cast<int>(j));
      for (int64_t i = std::max<int64_t>(0, b.left - left); i < w && left + i <= b.right; ++i) {
        if (row[i] == key) continue;
        int64_t e = i;
        while (e + 1 < w && row[e + 1] != key && left + e + 1 <= b.right) ++e;
        PaintSpan(ink, static_cast<int>(top + j), static_cast<int>(left + i), static_cast<int>(left + e));
        i = e;
      }
    }
    return;
  }
  ScanPolygons(box, kAlternate, st_.clip->Bounds(), [&](int y, int a, int b) {
    for (int x = a; x <= b; ++x) {
      const double dxp = x + 0.5 - p.x, dyp = y + 0.5 - p.y;
      // The inverse of the rotation: along and down the text.
      const double u = dxp * ux.x + dyp * ux.y - bx, v = dxp * uy.x + dyp * uy.y - y0;
      const double fu = std::floor(u), fv = std::floor(v);
      if (fu < 0 || fu >= w || fv < 0 || fv >= h) continue;
      if (*glyphs.PixelAt(static_cast<int>(fu), static_cast<int>(fv)) != key) PaintSpan(ink, y, x, x);
    }
  });
}

}  // namespace rasteron::metafile
