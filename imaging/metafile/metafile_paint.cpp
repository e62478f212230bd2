// The player's painting: spans of the brush or the pen through the clip
// region with the binary raster operation; thin and wide lines; fills.
#include <algorithm>
#include <cmath>

#include "imaging/detail/line_walk.h"
#include "imaging/metafile/metafile_player.h"

namespace rasteron::metafile {

namespace {

// Bitwise binary raster operation: code 1..16, pen p over destination d.
unsigned Rop2(int code, unsigned p, unsigned d) {
  const unsigned t = static_cast<unsigned>(code - 1) & 15;
  unsigned r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r & 0xFFFFFF;
}

// Hatch lines in an 8 x 8 cell.
bool HatchBit(int hatch, int x, int y) {
  x &= 7, y &= 7;
  switch (hatch) {
    case 0: return y == 3;                 // horizontal
    case 1: return x == 3;                 // vertical
    case 2: return x == y;                 // diagonal, top left to bottom right
    case 3: return x + y == 7;             // diagonal, bottom left to top right
    case 4: return x == 3 || y == 3;       // cross
    default: return x == y || x + y == 7;  // diagonal cross
  }
}

}  // namespace

unsigned Player::BrushPixel(const Brush& b, int x, int y, bool& skip) const {
  skip = false;
  const int64_t ox = x - static_cast<int64_t>(std::floor(st_.brush_org.x));
  const int64_t oy = y - static_cast<int64_t>(std::floor(st_.brush_org.y));
  if (b.style == BS_HATCHED) {
    if (HatchBit(b.hatch, static_cast<int>(ox & 7), static_cast<int>(oy & 7))) return b.color;
    skip = st_.bk_mode == TRANSPARENT;
    return st_.bk_color;
  }
  if (b.pattern && b.pattern->pixels) {
    const Buffer& pat = *b.pattern;
    const int64_t w = pat.Width(), h = pat.Height();
    const int64_t px = ((ox % w) + w) % w, py = ((oy % h) + h) % h;
    const unsigned v =
        *pat.PixelAt(pat.clip.left + static_cast<int>(px), pat.clip.top + static_cast<int>(py)) & 0xFFFFFF;
    if (b.mono) return v == 0 ? st_.text_color : st_.bk_color;
    return v;
  }
  return b.color;
}

void Player::PaintRun(const Ink& ink, int y, int x0, int x1) {
  const bool patterned = ink.brush && ink.brush->style != BS_SOLID;
  if (!patterned && ink.rop2 == R2_COPYPEN) {
    target_.Box(Rect(x0, y, x1, y), ink.color & 0xFFFFFF);
    return;
  }
  unsigned* p = target_.PixelAt(x0, y);
  for (int x = x0; x <= x1; ++x, ++p) {
    bool skip = false;
    const unsigned pen = patterned ? BrushPixel(*ink.brush, x, y, skip) : ink.color;
    if (!skip) *p = Rop2(ink.rop2, pen, *p);
  }
}

void Player::PaintSpan(const Ink& ink, int y, int x0, int x1) {
  if (ink.rop2 == 11) return;  // leaves the pixels as they are
  const std::vector<int>* runs = st_.clip->Row(y);
  if (!runs) return;
  for (size_t i = 0; i + 1 < runs->size(); i += 2) {
    const int a = std::max(x0, (*runs)[i]), b = std::min(x1, (*runs)[i + 1] - 1);
    if (a <= b) PaintRun(ink, y, a, b);
  }
}

void Player::Fill(const Polygons& polys, int rule) {
  const Brush& b = *st_.brush;
  if (b.style == BS_NULL) return;
  Ink ink;
  ink.color = b.color;
  ink.brush = &b;
  ink.rop2 = st_.rop2;
  ScanPolygons(polys, rule, st_.clip->Bounds(), [&](int y, int a, int c) { PaintSpan(ink, y, a, c); });
}

void Player::ThinLine(PointD a, PointD b, const Ink& ink) {
  const int64_t x0 = PixelIndex(a.x), y0 = PixelIndex(a.y), x1 = PixelIndex(b.x), y1 = PixelIndex(b.y);
  if (x0 == x1 && y0 == y1) return;  // only the end pixel, which is left out
  const Rect bounds = st_.clip->Bounds();
  if (bounds.Empty()) return;
  if (y0 == y1) {
    if (y0 < bounds.top || y0 > bounds.bottom) return;
    const int64_t lo = x0 < x1 ? x0 : x1 + 1, hi = x0 < x1 ? x1 - 1 : x0;
    if (hi < bounds.left || lo > bounds.right) return;
    PaintSpan(ink, static_cast<int>(y0), static_cast<int>(std::max<int64_t>(lo, bounds.left)),
              static_cast<int>(std::min<int64_t>(hi, bounds.right)));
    return;
  }
  if (x0 == x1) {
    if (x0 < bounds.left || x0 > bounds.right) return;
    const int64_t lo = std::max<int64_t>(y0 < y1 ? y0 : y1 + 1, bounds.top);
    const int64_t hi = std::min<int64_t>(y0 < y1 ? y1 - 1 : y0, bounds.bottom);
    for (int64_t y = lo; y <= hi; ++y) PaintSpan(ink, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x0));
    return;
  }
  // The pixels of the shared line walk, gathered into runs along the rows.
  detail::LineWalk w;
  const detail::Rect64 c{bounds.left, bounds.top, bounds.right, bounds.bottom};
  if (!detail::ClipLineWalk(Pair<int>(static_cast<int>(x0), static_cast<int>(y0)),
                            Pair<int>(static_cast<int>(x1), static_cast<int>(y1)), c, w))
    return;
  int64_t x = w.x, y = w.y, run_y = w.y, run_a = w.x, run_b = w.x;
  uint32_t acc = w.acc;
  auto flush = [&]() {
    PaintSpan(ink, static_cast<int>(run_y), static_cast<int>(std::min(run_a, run_b)),
              static_cast<int>(std::max(run_a, run_b)));
  };
  bool any = false;
  for (int64_t n = w.count; n > 0; --n) {
    if (x == x1 && y == y1) break;  // the end pixel is left out
    if (any && y == run_y) {
      run_b = x;
    } else {
      if (any) flush();
      run_y = y, run_a = run_b = x;
      any = true;
    }
    const uint32_t next = acc + w.step;
    const bool carry = next < acc;
    acc = next;
    if (w.x_major) {
      x += w.sx;
      if (carry) y += w.sy;
    } else {
      y += w.sy;
      if (carry) x += w.sx;
    }
  }
  if (any) flush();
}

void Player::StrokeWith(const std::vector<Figure>& figs, const Ink& ink, const StrokeStyle* wide) {
  if (!wide) {
    for (const Figure& f : figs) {
      const size_t n = f.pts.size();
      for (size_t i = 0; i + 1 < n; ++i) ThinLine(f.pts[i], f.pts[i + 1], ink);
      if (f.closed && n > 2) ThinLine(f.pts[n - 1], f.pts[0], ink);
    }
    return;
  }
  // The outline pieces are filled together, so that overlaps are painted
  // once; a very long stroke is filled in batches of bounded size.
  Polygons polys;
  size_t points = 0;
  auto flush = [&]() {
    ScanPolygons(polys, kWinding, st_.clip->Bounds(), [&](int y, int a, int b) { PaintSpan(ink, y, a, b); });
    polys.clear();
    points = 0;
  };
  // Figures of many points go in pieces that share their end points; the
  // pieces' ends take round caps where the pen joins round, else none.
  constexpr size_t kPiece = 1024;
  StrokeStyle piece_style = *wide;
  if (piece_style.join != kJoinRound) piece_style.cap = kCapFlat;
  // A piece whose outline lies wholly outside the clip paints nothing and is
  // not outlined: a dashed wide pen makes a great many pieces, mostly outside.
  // The outline reaches half the width from the line, a miter's tip up to the
  // miter limit times that, a square cap's corner the square root of two.
  const Rect bounds = st_.clip->Bounds();
  const double reach = wide->width / 2 * std::max(wide->miter_limit, 1.5) + 2;
  auto outside = [&](const Figure& fig) {
    double x0 = fig.pts[0].x, x1 = x0, y0 = fig.pts[0].y, y1 = y0;
    for (const PointD& p : fig.pts) {
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return x1 + reach < bounds.left || x0 - reach > bounds.right + 1 || y1 + reach < bounds.top ||
           y0 - reach > bounds.bottom + 1;
  };
  auto add = [&](const Figure& fig, const StrokeStyle& style) {
    if (fig.pts.empty() || outside(fig)) return;
    const size_t before = polys.size();
    StrokeOutline(fig, style, polys);
    for (size_t i = before; i < polys.size(); ++i) points += polys[i].size();
    if (points > (size_t{1} << 20)) flush();
  };
  for (const Figure& f : figs) {
    // Wide outlines centre on the pixels the thin line would take.
    Figure g = f;
    for (PointD& p : g.pts) p.x += 0.5, p.y += 0.5;
    if (g.pts.size() <= kPiece) {
      add(g, *wide);
      continue;
    }
    if (g.closed) g.pts.push_back(g.pts.front());
    for (size_t at = 0; at + 1 < g.pts.size(); at += kPiece - 1) {
      Figure piece;
      piece.pts.assign(g.pts.begin() + static_cast<ptrdiff_t>(at),
                       g.pts.begin() + static_cast<ptrdiff_t>(std::min(at + kPiece, g.pts.size())));
      const bool end = !g.closed && (at == 0 || at + kPiece >= g.pts.size());
      add(piece, end ? *wide : piece_style);
    }
  }
  flush();
}

void Player::PenGeometry(StrokeStyle& style, bool& wide, std::vector<double>& pattern) {
  const Pen& pen = *st_.pen;
  const double scale = ToPixels().Scale();
  // Wider than any image is as good as the image's size: a bound for the outlines.
  const double width = pen.cosmetic ? 1 : std::min(pen.width * scale, 65536.0);
  style = StrokeStyle{};
  style.width = width;
  style.cap = pen.cap;
  style.join = pen.join;
  style.miter_limit = st_.miter_limit;
  wide = width >= 1.5;

  // Dash patterns: the classic pixel lengths for thin pens, multiples of the
  // width for wide ones.
  pattern.clear();
  const double unit = wide ? width : 1;
  switch (pen.style) {
    case PS_DASH: pattern = wide ? std::vector<double>{3, 1} : std::vector<double>{18, 6}; break;
    case PS_DOT: pattern = wide ? std::vector<double>{1, 1} : std::vector<double>{3, 3}; break;
    case PS_DASHDOT: pattern = wide ? std::vector<double>{3, 1, 1, 1} : std::vector<double>{9, 6, 3, 6}; break;
    case PS_DASHDOTDOT:
      pattern = wide ? std::vector<double>{3, 1, 1, 1, 1, 1} : std::vector<double>{9, 3, 3, 3, 3, 3};
      break;
    case PS_ALTERNATE: pattern = {1, 1}; break;
    case PS_USERSTYLE:
      for (double d : pen.user_dashes) pattern.push_back(pen.cosmetic ? d : d * scale);
      break;
    default: break;
  }
  if (pen.style != PS_USERSTYLE && pen.style != PS_ALTERNATE)
    for (double& d : pattern) d *= unit;
}

void Player::Stroke(const std::vector<Figure>& figs) {
  const Pen& pen = *st_.pen;
  if (pen.style == PS_NULL || figs.empty()) return;
  StrokeStyle style;
  bool is_wide = false;
  std::vector<double> pattern;
  PenGeometry(style, is_wide, pattern);
  const StrokeStyle* wide = is_wide ? &style : nullptr;
  Ink ink;
  ink.color = pen.color;
  ink.rop2 = st_.rop2;
  if (pattern.empty()) {
    StrokeWith(figs, ink, wide);
    return;
  }
  std::vector<Figure> on, off;
  int64_t budget = int64_t{1} << 20;  // dashes per stroke
  for (const Figure& f : figs) DashFigure(f, pattern, on, st_.bk_mode == OPAQUE ? &off : nullptr, budget);
  if (!off.empty()) {
    Ink gap = ink;
    gap.color = st_.bk_color;
    StrokeWith(off, gap, wide);
  }
  StrokeWith(on, ink, wide);
}

void Player::WidenPath() {
  in_path_ = false;
  if (st_.pen->style == PS_NULL || path_.empty()) return;
  StrokeStyle style;
  bool wide = false;
  std::vector<double> pattern;
  PenGeometry(style, wide, pattern);
  style.width = std::max(style.width, 1.0);
  std::vector<Figure> pieces;
  if (pattern.empty()) {
    pieces = path_;
  } else {
    int64_t budget = int64_t{1} << 20;
    for (const Figure& f : path_) DashFigure(f, pattern, pieces, nullptr, budget);
  }
  // The outline, within the path's bound on points.
  path_.clear();
  path_points_ = 0;
  Polygons outline;
  for (Figure& f : pieces) {
    // Centred on the pixels a thin line would take, as wide strokes are.
    for (PointD& p : f.pts) p.x += 0.5, p.y += 0.5;
    outline.clear();
    StrokeOutline(f, style, outline);
    for (auto& poly : outline) {
      if (poly.size() > kMaxPathPoints - path_points_) break;
      path_points_ += poly.size();
      path_.push_back(Figure{std::move(poly), true});
    }
  }
  path_widened_ = true;
  figure_open_ = false;
}

void Player::FillRegion(const Region& r, const Brush& brush) {
  if (brush.style == BS_NULL) return;
  Ink ink;
  ink.color = brush.color;
  ink.brush = &brush;
  ink.rop2 = R2_COPYPEN;
  for (const Region::Band& band : r.Bands())
    for (int y = band.top; y < band.bottom; ++y)
      for (size_t i = 0; i + 1 < band.xs.size(); i += 2) PaintSpan(ink, y, band.xs[i], band.xs[i + 1] - 1);
}

void Player::InvertRegion(const Region& r) {
  Ink ink;
  ink.rop2 = 6;  // not destination
  for (const Region::Band& band : r.Bands())
    for (int y = band.top; y < band.bottom; ++y)
      for (size_t i = 0; i + 1 < band.xs.size(); i += 2) PaintSpan(ink, y, band.xs[i], band.xs[i + 1] - 1);
}

}  // namespace rasteron::metafile
