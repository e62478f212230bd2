// The player's figures: lines, polygons, curves and the box shapes, filled
// with the brush and outlined with the pen.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "imaging/codecs/metafile_player.h"
#include "imaging/detail/line_walk.h"

namespace rasteron::metafile {

namespace {

constexpr double kPi = std::numbers::pi;

// Pixel index of a coordinate, clamped far outside any image.
int64_t PixelIndex(double v) {
  // Only NaN differs from itself. It must be caught here because std::clamp would pass it on, and
  // converting it to an integer is undefined.
  if (!(v == v)) return 0;
  // Halves round up: 2.5 gives 3 and -2.5 gives -2. The clamp to 2^28 either way lets callers cast
  // the result to int and subtract two of them without overflow.
  return static_cast<int64_t>(std::floor(std::clamp(v, -268435456.0, 268435456.0) + 0.5));
}

// Bitwise binary raster operation: code 1..16, pen p over destination d.
unsigned Rop2(int code, unsigned p, unsigned d) {
  // The code less one is a four-bit truth table, one bit for each pairing of pen and destination
  // bits. Code 13 gives 12, the two terms with p set, so the result is p; code 11 gives 10, which
  // is d; code 6 gives 5, which is ~d.
  const unsigned t = static_cast<unsigned>(code - 1) & 15;
  unsigned r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  // The complements set the top byte, so it is masked off to leave a 24-bit colour.
  return r & 0xFFFFFF;
}

// Hatch lines in an 8 x 8 cell.
bool HatchBit(int hatch, int x, int y) {
  // Masking also wraps negative positions the right way: -1 becomes 7, where % would give -1.
  x &= 7, y &= 7;
  switch (hatch) {
    case 0: return y == 3;                      // horizontal
    case 1: return x == 3;                      // vertical
    case 2: return x == y;                      // diagonal, top left to bottom right
    case 3: return x + y == 7;                  // diagonal, bottom left to top right
    case 4: return x == 3 || y == 3;            // cross
    default: return x == y || x + y == 7;       // diagonal cross
  }
}

// The four quarter arcs run top right, bottom right, bottom left, top left, and the straight sides
// are the joins between one arc's end and the next one's start. The radii are cut to half the box
// so that opposite corners cannot overlap. The scale affects only the number of segments; the
// points stay in the caller's units.
std::vector<PointD> RoundRectPoints(double l, double t, double r, double b, double rx, double ry, double scale) {
  rx = std::min(rx, (r - l) / 2);
  ry = std::min(ry, (b - t) / 2);
  std::vector<PointD> p;
  const int seg = std::max(1, ArcSegments(std::max(rx, ry) * scale, kPi / 2));
  AppendArc({r - rx, t + ry}, rx, ry, -kPi / 2, kPi / 2, seg, p);
  AppendArc({r - rx, b - ry}, rx, ry, 0, kPi / 2, seg, p);
  AppendArc({l + rx, b - ry}, rx, ry, kPi / 2, kPi / 2, seg, p);
  AppendArc({l + rx, t + ry}, rx, ry, kPi, kPi / 2, seg, p);
  return p;
}

// At least 8 segments are used and the count is rounded up, so 10 becomes 12. As in
// RoundRectPoints, the scale only sets how fine the polygon is.
std::vector<PointD> EllipsePoints(PointD c, double rx, double ry, double scale) {
  std::vector<PointD> p;
  // A multiple of 4 keeps the polygon as symmetric as the ellipse.
  const int seg = (std::max(8, ArcSegments(std::max(rx, ry) * scale, 2 * kPi)) + 3) & ~3;
  AppendArc(c, rx, ry, 0, 2 * kPi, seg, p);
  p.pop_back();  // the end repeats the start
  return p;
}

// Segments per curve when a record holds n curves: fine curves, and at most
// about a million points however many curves a record holds.
int CurveSegments(size_t curves) {
  // Up to 1024 curves get 1024 segments each; 4096 curves get 256. The inner max avoids dividing
  // by zero, and the lower limit keeps one segment per curve for huge records.
  return static_cast<int>(std::clamp<size_t>((size_t{1} << 20) / std::max<size_t>(curves, 1), 1, 1024));
}

// The scale of a transform's linear part (the square root of its area factor).
double Scale(const Xform& m) { return std::sqrt(std::fabs(m.Det())); }

}  // namespace

// ---- painting ----------------------------------------------------------------------

unsigned Player::BrushPixel(const Brush& b, int x, int y, bool& skip) const {
  skip = false;
  // Patterns are anchored at the brush origin, not at the shape, so neighbouring fills line up.
  // The offsets may be negative and are held in 64 bits.
  const int64_t ox = x - static_cast<int64_t>(std::floor(st_.brush_org.x));
  const int64_t oy = y - static_cast<int64_t>(std::floor(st_.brush_org.y));
  if (b.style == BS_HATCHED) {
    if (HatchBit(b.hatch, static_cast<int>(ox & 7), static_cast<int>(oy & 7))) return b.color;
    // On a transparent background the gaps between hatch lines stay untouched; the caller then
    // ignores the returned colour.
    skip = st_.bk_mode == TRANSPARENT;
    return st_.bk_color;
  }
  // A pattern brush without pixels falls through to its plain colour.
  if (b.pattern && b.pattern->pixels) {
    const Buffer& pat = *b.pattern;
    const int64_t w = pat.Width(), h = pat.Height();
    // The remainder takes the sign of the offset, so the width is added and the remainder taken
    // again: with ox = -3 and w = 8 this gives 5, inside the tile.
    const int64_t px = ((ox % w) + w) % w, py = ((oy % h) + h) % h;
    const unsigned v = *pat.PixelAt(pat.clip.left + static_cast<int>(px), pat.clip.top + static_cast<int>(py)) & 0xFFFFFF;
    // A monochrome pattern holds no colours of its own: black pixels take the current text colour,
    // all others the background colour.
    if (b.mono) return v == 0 ? st_.text_color : st_.bk_color;
    return v;
  }
  return b.color;
}

// Paints x0 to x1, both included, on one row. The pixel pointer is stepped with no bounds check,
// so the run must already be cut to the clip, as PaintSpan does.
void Player::PaintRun(const Ink& ink, int y, int x0, int x1) {
  const bool patterned = ink.brush && ink.brush->style != BS_SOLID;
  // A plain colour that simply replaces the destination needs no per-pixel work. Any other
  // operation has to read each pixel first.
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
  // A row's clip is a list of start and end pairs, each end exclusive, hence the -1 below. One
  // span can therefore be painted as several runs.
  const std::vector<int>* runs = st_.clip->Row(y);
  if (!runs) return;
  for (size_t i = 0; i + 1 < runs->size(); i += 2) {
    const int a = std::max(x0, (*runs)[i]), b = std::min(x1, (*runs)[i + 1] - 1);
    if (a <= b) PaintRun(ink, y, a, b);
  }
}

// The polygons must already be in pixel coordinates. The brush is passed by pointer, as its
// pattern is looked up pixel by pixel while painting.
void Player::Fill(const Polygons& polys, int rule) {
  const Brush& b = *st_.brush;
  if (b.style == BS_NULL) return;
  Ink ink;
  ink.color = b.color;
  ink.brush = &b;
  ink.rop2 = st_.rop2;
  // The clip's bounds only limit the scan; PaintSpan then cuts each span to the clip's exact
  // shape.
  ScanPolygons(polys, rule, st_.clip->Bounds(), [&](int y, int a, int c) { PaintSpan(ink, y, a, c); });
}

// Draws from a up to but not including b. Joined segments thus paint their shared pixel once,
// which matters for operations such as inversion, where a second pass would undo the first.
void Player::ThinLine(PointD a, PointD b, const Ink& ink) {
  const int64_t x0 = PixelIndex(a.x), y0 = PixelIndex(a.y), x1 = PixelIndex(b.x), y1 = PixelIndex(b.y);
  if (x0 == x1 && y0 == y1) return;  // only the end pixel, which is left out
  const Rect bounds = st_.clip->Bounds();
  if (bounds.Empty()) return;
  if (y0 == y1) {
    if (y0 < bounds.top || y0 > bounds.bottom) return;
    // The end pixel is dropped on whichever side it lies: 2 to 5 covers 2..4, while 5 to 2 covers
    // 3..5.
    const int64_t lo = x0 < x1 ? x0 : x1 + 1, hi = x0 < x1 ? x1 - 1 : x0;
    if (hi < bounds.left || lo > bounds.right) return;
    PaintSpan(ink, static_cast<int>(y0), static_cast<int>(std::max<int64_t>(lo, bounds.left)),
              static_cast<int>(std::min<int64_t>(hi, bounds.right)));
    return;
  }
  if (x0 == x1) {
    if (x0 < bounds.left || x0 > bounds.right) return;
    // The same end rule as for rows, combined with the clip. If nothing is left, lo exceeds hi and
    // the loop does not run.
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
  auto flush = [&]() { PaintSpan(ink, static_cast<int>(run_y), static_cast<int>(std::min(run_a, run_b)), static_cast<int>(std::max(run_a, run_b))); };
  bool any = false;
  for (int64_t n = w.count; n > 0; --n) {
    if (x == x1 && y == y1) break;  // the end pixel is left out
    // Steps along one row only extend the current run, so a shallow line costs one PaintSpan per
    // row. When the walk goes left, run_b lies below run_a, which is why flush orders them.
    if (any && y == run_y) {
      run_b = x;
    } else {
      if (any) flush();
      run_y = y, run_a = run_b = x;
      any = true;
    }
    // The accumulator is a 32-bit fraction whose unsigned wrap signals a step on the minor axis. A
    // step of 0x80000000 carries on every second pixel.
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

// Without a wide style each segment becomes a one-pixel line. With one, outlines are built as
// polygons and filled. Points are in pixel coordinates either way.
void Player::StrokeWith(const std::vector<Figure>& figs, const Ink& ink, const StrokeStyle* wide) {
  if (!wide) {
    for (const Figure& f : figs) {
      const size_t n = f.pts.size();
      for (size_t i = 0; i + 1 < n; ++i) ThinLine(f.pts[i], f.pts[i + 1], ink);
      // A two-point figure gets no closing line, since that would only retrace the one just drawn.
      if (f.closed && n > 2) ThinLine(f.pts[n - 1], f.pts[0], ink);
    }
    return;
  }
  // The outline pieces are filled together, so that overlaps are painted
  // once; a very long stroke is filled in batches of bounded size.
  Polygons polys;
  size_t points = 0;
  auto flush = [&]() {
    // The winding rule keeps overlapping pieces solid where the alternate rule could punch holes
    // in them.
    ScanPolygons(polys, kWinding, st_.clip->Bounds(), [&](int y, int a, int b) { PaintSpan(ink, y, a, b); });
    polys.clear();
    points = 0;
  };
  // Figures of many points go in pieces that share their end points; the
  // pieces' ends take round caps where the pen joins round, else none.
  constexpr size_t kPiece = 1024;
  StrokeStyle piece_style = *wide;
  if (piece_style.join != kJoinRound) piece_style.cap = kCapFlat;
  auto add = [&](const Figure& fig, const StrokeStyle& style) {
    const size_t before = polys.size();
    StrokeOutline(fig, style, polys);
    for (size_t i = before; i < polys.size(); ++i) points += polys[i].size();
    // The limit is tested after an outline is added, so a batch can pass it by one outline.
    // Overlaps between separate batches are painted twice.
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
    // The closing edge becomes an ordinary segment, because the pieces cut below are not marked
    // closed.
    if (g.closed) g.pts.push_back(g.pts.front());
    // Advancing by one less than the piece size makes neighbours share a point: 2000 points give
    // pieces 0..1023 and 1023..1999. The loop test prevents a final piece of a single point.
    for (size_t at = 0; at + 1 < g.pts.size(); at += kPiece - 1) {
      Figure piece;
      piece.pts.assign(g.pts.begin() + static_cast<ptrdiff_t>(at),
                       g.pts.begin() + static_cast<ptrdiff_t>(std::min(at + kPiece, g.pts.size())));
      const bool end = !g.closed && (at == 0 || at + kPiece >= g.pts.size());
      add(piece, end ? *wide : piece_style);
    }
  }
  // Paints whatever the last batch still holds; without it most strokes would not appear at all.
  flush();
}

// Turns the current pen into an ink and an optional wide style, splits the figures into dashes if
// the pen has a pattern, and leaves the painting to StrokeWith. A cosmetic pen is one pixel wide
// under any transform.
void Player::Stroke(const std::vector<Figure>& figs) {
  const Pen& pen = *st_.pen;
  if (pen.style == PS_NULL || figs.empty()) return;
  const double scale = Scale(ToPixels());
  // Wider than any image is as good as the image's size: a bound for the outlines.
  const double width = pen.cosmetic ? 1 : std::min(pen.width * scale, 65536.0);
  StrokeStyle style;
  style.width = width;
  style.cap = pen.cap;
  style.join = pen.join;
  style.miter_limit = st_.miter_limit;
  // Below 1.5 pixels the thin line walk is used, so a scaled width of 1.4 draws the same as 1.
  const StrokeStyle* wide = width >= 1.5 ? &style : nullptr;
  Ink ink;
  ink.color = pen.color;
  ink.rop2 = st_.rop2;

  // Dash patterns: the classic pixel lengths for thin pens, multiples of the
  // width for wide ones.
  std::vector<double> pattern;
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
  if (pattern.empty()) {
    StrokeWith(figs, ink, wide);
    return;
  }
  // Only the built-in patterns are multiplied here. User dashes were scaled when copied, and the
  // alternate style stays one pixel on, one off. A dashed pen 4 pixels wide turns {3, 1} into 12
  // on and 4 off.
  if (pen.style != PS_USERSTYLE && pen.style != PS_ALTERNATE)
    for (double& d : pattern) d *= unit;
  std::vector<Figure> on, off;
  int64_t budget = int64_t{1} << 20;  // dashes per stroke
  for (const Figure& f : figs) DashFigure(f, pattern, on, st_.bk_mode == OPAQUE ? &off : nullptr, budget);
  // Gaps are collected only for an opaque background, and are drawn first so that the dashes end
  // up on top where the two overlap.
  if (!off.empty()) {
    Ink gap = ink;
    gap.color = st_.bk_color;
    StrokeWith(off, gap, wide);
  }
  StrokeWith(on, ink, wide);
}

// ---- figures -------------------------------------------------------------------------

std::vector<PointD> Player::Transform(const std::vector<PointD>& pts) {
  const Xform& m = ToPixels();
  std::vector<PointD> out;
  out.reserve(pts.size());
  for (const PointD& p : pts) out.push_back(m.Apply(p));
  return out;
}

// Takes a figure already in pixel coordinates. While a path is open it is only recorded and the
// fill flag has no effect; otherwise the fill comes first so that the outline lies over it.
void Player::Draw(Figure&& fig, bool fill) {
  if (in_path_) {
    AddToPath(std::move(fig));
    return;
  }
  if (fill) Fill({fig.pts}, st_.fill_mode);
  Stroke({fig});
}

void Player::MoveTo(PointD p) {
  // The position is kept in logical units and mapped when a line starts from it, so a transform
  // set in between applies to it.
  st_.cur = p;
  figure_open_ = false;
}

void Player::LineTo(PointD p) {
  PolylineTo({p});
}

// Inside a path only the new points are handed on; outside, the mapped current position is put in
// front of them. The position then moves to the last point, still unmapped.
void Player::PolylineTo(const std::vector<PointD>& pts) {
  if (pts.empty()) return;
  if (in_path_) {
    ContinueFigure(Transform(pts));
  } else {
    Figure f;
    f.pts.push_back(ToPixels().Apply(st_.cur));
    for (const PointD& p : Transform(pts)) f.pts.push_back(p);
    Stroke({f});
  }
  st_.cur = pts.back();
}

void Player::Polyline(const std::vector<PointD>& pts) {
  if (pts.size() < 2) return;
  Draw(Figure{Transform(pts), false}, false);
}

// Two points are accepted: they enclose no area, but the outline is still stroked.
void Player::Polygon(const std::vector<PointD>& pts) {
  if (pts.size() < 2) return;
  Draw(Figure{Transform(pts), true}, true);
}

void Player::PolyPolygon(const std::vector<std::vector<PointD>>& polys) {
  std::vector<Figure> figs;
  for (const auto& p : polys)
    if (p.size() >= 2) figs.push_back(Figure{Transform(p), true});
  if (in_path_) {
    for (Figure& f : figs) AddToPath(std::move(f));
    return;
  }
  // One fill over all of them, so that inner polygons make holes.
  Polygons fill;
  for (const Figure& f : figs) fill.push_back(f.pts);
  Fill(fill, st_.fill_mode);
  Stroke(figs);
}

void Player::PolyPolyline(const std::vector<std::vector<PointD>>& lines) {
  for (const auto& l : lines) Polyline(l);
}

void Player::PolyBezier(const std::vector<PointD>& pts) {
  // One start point and then three points per curve, so 7 points make 2 curves. Leftover points
  // that do not complete a curve are ignored.
  if (pts.size() < 4) return;
  const std::vector<PointD> d = Transform(pts);
  const int seg = CurveSegments(pts.size() / 3);
  Figure f;
  f.pts.push_back(d[0]);
  for (size_t i = 1; i + 2 < d.size(); i += 3) FlattenBezier(d[i - 1], d[i], d[i + 1], d[i + 2], f.pts, seg);
  Draw(std::move(f), false);
}

void Player::PolyBezierTo(const std::vector<PointD>& pts) {
  if (pts.size() < 3) return;
  const std::vector<PointD> d = Transform(pts);
  std::vector<PointD> flat;
  PointD from = ToPixels().Apply(st_.cur);
  const int seg = CurveSegments(pts.size() / 3);
  size_t i = 0;
  for (; i + 2 < d.size(); i += 3) {
    FlattenBezier(from, d[i], d[i + 1], d[i + 2], flat, seg);
    from = d[i + 2];
  }
  if (in_path_) {
    ContinueFigure(flat);
  } else {
    Figure f;
    f.pts.push_back(ToPixels().Apply(st_.cur));
    f.pts.insert(f.pts.end(), flat.begin(), flat.end());
    Stroke({f});
  }
  // Here i is three times the number of curves, so this is the end of the last complete one: 5
  // points leave i at 3 and the position at pts[2]. The size test above guarantees at least one
  // curve.
  st_.cur = pts[i - 1];
}

void Player::PolyDraw(const std::vector<PointD>& pts, const std::vector<uint8_t>& types) {
  // Played as a path of its own when no path is open, then stroked.
  const bool outside = !in_path_;
  std::vector<Figure> saved;
  if (outside) {
    // Figures already recorded are set aside so that only this call's own figures are stroked;
    // they are put back at the end.
    saved.swap(path_);
    in_path_ = true;
    figure_open_ = false;
  }
  const size_t n = std::min(pts.size(), types.size());
  for (size_t i = 0; i < n; ++i) {
    // Bits 1 and 2 hold the kind of point: 6 moves, 2 draws a line, 4 starts a curve of three
    // points. Bit 0 is separate and closes the figure.
    const int t = types[i] & 6;
    if (t == 6) {
      MoveTo(pts[i]);
    } else if (t == 2) {
      LineTo(pts[i]);
    } else if (t == 4 && i + 2 < n) {
      PolyBezierTo({pts[i], pts[i + 1], pts[i + 2]});
      // Moves on to the curve's end point, so the close flag tested below is that point's.
      i += 2;
    }
    if (types[i] & 1) CloseFigure();
  }
  if (outside) {
    in_path_ = false;
    std::vector<Figure> figs;
    figs.swap(path_);
    path_.swap(saved);
    Stroke(figs);
  }
}

// Fails when the transform is not axis-aligned, as a Rect cannot describe the result; callers then
// map a polygon instead. The corners may come in any order, and callers read the box as half-open.
bool Player::DeviceBox(PointD a, PointD b, Rect& box) {
  const Xform& m = ToPixels();
  if (!m.AxisAligned()) return false;
  const PointD p = m.Apply(a), q = m.Apply(b);
  const int64_t x0 = PixelIndex(p.x), x1 = PixelIndex(q.x), y0 = PixelIndex(p.y), y1 = PixelIndex(q.y);
  box = Rect(static_cast<int>(std::min(x0, x1)), static_cast<int>(std::min(y0, y1)),
             static_cast<int>(std::max(x0, x1)), static_cast<int>(std::max(y0, y1)));
  return true;
}

// An open path receives the fill polygons, not the outline, which is one pixel smaller for the
// pen. The fill rule is fixed, whatever the current fill mode.
void Player::Shape(const Polygons& fill, const Figure& outline) {
  if (in_path_) {
    for (const auto& p : fill) AddToPath(Figure{p, true});
    return;
  }
  Fill(fill, kAlternate);
  Stroke({outline});
}

void Player::Rectangle(PointD a, PointD b) {
  Rect box;
  if (!DeviceBox(a, b, box)) {
    Draw(Figure{Transform({a, {b.x, a.y}, b, {a.x, b.y}}), true}, true);
    return;
  }
  // box holds [left, right) x [top, bottom) as half-open pixel ranges.
  const double l = box.left, t = box.top, r = box.right, bt = box.bottom;
  if (r <= l || bt <= t) return;
  double in = 0;
  const Pen& pen = *st_.pen;
  // Moves the outline inwards so the whole pen width stays in the box: a 5-pixel pen gives 2, and
  // its stroke then starts at the box edge.
  if (pen.style == PS_INSIDEFRAME && !pen.cosmetic) in = std::max(0.0, (pen.width * Scale(ToPixels()) - 1) / 2);
  // The outline runs through the last pixels inside the box, hence the -1: a box from 0 to 10 is
  // filled over 0..9 and outlined along 0 and 9.
  Figure outline{{{l + in, t + in}, {r - 1 - in, t + in}, {r - 1 - in, bt - 1 - in}, {l + in, bt - 1 - in}}, true};
  Shape({{{l, t}, {r, t}, {r, bt}, {l, bt}}}, outline);
}

void Player::Ellipse(PointD a, PointD b) {
  Rect box;
  if (!DeviceBox(a, b, box)) {
    // The ellipse is built in logical units and then mapped, so it turns and slants with the
    // transform.
    const PointD c{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double scale = Scale(ToPixels());
    Draw(Figure{Transform(EllipsePoints(c, std::fabs(b.x - a.x) / 2, std::fabs(b.y - a.y) / 2, scale)), true}, true);
    return;
  }
  const double l = box.left, t = box.top, r = box.right, bt = box.bottom;
  if (r <= l || bt <= t) return;
  double in = 0;
  const Pen& pen = *st_.pen;
  if (pen.style == PS_INSIDEFRAME && !pen.cosmetic) in = std::max(0.0, (pen.width * Scale(ToPixels()) - 1) / 2);
  const Polygons fill{EllipsePoints({(l + r) / 2, (t + bt) / 2}, (r - l) / 2, (bt - t) / 2, 1)};
  // For a box from 0 to 10 the fill has centre 5 and radius 5, the outline centre 4.5 and radius
  // 4.5, touching pixels 0 and 9. The max keeps a thick inside-frame pen from making a radius
  // negative.
  const Figure outline{EllipsePoints({(l + r - 1) / 2, (t + bt - 1) / 2}, std::max(0.0, (r - l - 1) / 2 - in),
                                     std::max(0.0, (bt - t - 1) / 2 - in), 1),
                       true};
  Shape(fill, outline);
}

void Player::RoundRect(PointD a, PointD b, PointD corner) {
  Rect box;
  if (!DeviceBox(a, b, box)) {
    const double l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), bt = std::max(a.y, b.y);
    Draw(Figure{Transform(RoundRectPoints(l, t, r, bt, std::fabs(corner.x) / 2, std::fabs(corner.y) / 2,
                                          Scale(ToPixels()))),
                true},
         true);
    return;
  }
  const double l = box.left, t = box.top, r = box.right, bt = box.bottom;
  if (r <= l || bt <= t) return;
  const Xform& m = ToPixels();
  // The corner gives the full width and height of the corner ellipse, so it is scaled to pixels
  // and halved.
  const double rx = std::fabs(corner.x * m.m11) / 2, ry = std::fabs(corner.y * m.m22) / 2;
  Shape({RoundRectPoints(l, t, r, bt, rx, ry, 1)},
        Figure{RoundRectPoints(l, t, r - 1, bt - 1, rx, ry, 1), true});
}

void Player::Arc(PointD a, PointD b, PointD start, PointD end, ArcKind kind) {
  const PointD c{(a.x + b.x) / 2, (a.y + b.y) / 2};
  const double rx = std::fabs(b.x - a.x) / 2, ry = std::fabs(b.y - a.y) / 2;
  // A box with no width or height has no arc, and the divisions below would be by zero.
  if (rx == 0 || ry == 0) return;
  // Dividing by the radii turns the ellipse into a unit circle, so start and end need only give a
  // direction and need not lie on the curve.
  const double t0 = std::atan2((start.y - c.y) / ry, (start.x - c.x) / rx);
  const double t1 = std::atan2((end.y - c.y) / ry, (end.x - c.x) / rx);
  // Counter-clockwise as seen on the device unless the arc direction says
  // otherwise; a mirroring mapping turns the logical direction round.
  bool clockwise = st_.arc_clockwise;
  if (ToPixels().Det() < 0) clockwise = !clockwise;
  double sweep;
  if (clockwise) {
    // The difference lies within one turn either way, so adding two turns keeps fmod's argument
    // positive. From 170 to -170 degrees: -340 + 720 = 380, which leaves a sweep of 20. Equal
    // angles leave 0 and become a full turn.
    sweep = std::fmod(t1 - t0 + 4 * kPi, 2 * kPi);
    if (sweep <= 0) sweep = 2 * kPi;
  } else {
    sweep = -std::fmod(t0 - t1 + 4 * kPi, 2 * kPi);
    if (sweep >= 0) sweep = -2 * kPi;
  }
  std::vector<PointD> pts;
  AppendArc(c, rx, ry, t0, sweep, ArcSegments(std::max(rx, ry) * Scale(ToPixels()), sweep), pts);
  switch (kind) {
    case kArc: Draw(Figure{Transform(pts), false}, false); break;
    case kChord: Draw(Figure{Transform(pts), true}, true); break;
    case kPie:
      // With the centre as first point, closing the figure supplies both radii.
      pts.insert(pts.begin(), c);
      Draw(Figure{Transform(pts), true}, true);
      break;
    case kArcTo: {
      // Joins the current position to the arc's start with a line and leaves the position at the
      // arc's end.
      PolylineTo(pts);
      break;
    }
  }
}

void Player::AngleArc(PointD c, double r, double start_deg, double sweep_deg) {
  // Written as a negated test so that a NaN radius is refused along with a negative one.
  if (!(r >= 0) || !std::isfinite(start_deg) || !std::isfinite(sweep_deg)) return;
  // Degrees counter-clockwise with y upwards on the page: negated angles here.
  const double a0 = -start_deg * kPi / 180, sweep = -std::clamp(sweep_deg, -3600.0, 3600.0) * kPi / 180;
  std::vector<PointD> pts;
  AppendArc(c, r, r, a0, sweep, std::max(1, ArcSegments(r * Scale(ToPixels()), sweep)), pts);
  PolylineTo(pts);
}

void Player::SetPixel(PointD p, uint32_t colorref) {
  const PointD d = ToPixels().Apply(p);
  const int64_t x = PixelIndex(d.x), y = PixelIndex(d.y);
  const Rect b = st_.clip->Bounds();
  // Tested in 64 bits before the casts. PaintSpan still applies the clip's exact shape within
  // these bounds.
  if (x < b.left || x > b.right || y < b.top || y > b.bottom) return;
  Ink ink;
  ink.color = Color(colorref);
  PaintSpan(ink, static_cast<int>(y), static_cast<int>(x), static_cast<int>(x));
}

void Player::FillRegion(const Region& r, const Brush& brush) {
  if (brush.style == BS_NULL) return;
  Ink ink;
  ink.color = brush.color;
  ink.brush = &brush;
  // The region is filled with the given brush and always replaces the pixels, whatever operation
  // is current. Its coordinates are used directly as pixels.
  ink.rop2 = R2_COPYPEN;
  for (const Region::Band& band : r.Bands())
    for (int y = band.top; y < band.bottom; ++y)
      for (size_t i = 0; i + 1 < band.xs.size(); i += 2) PaintSpan(ink, y, band.xs[i], band.xs[i + 1] - 1);
}

void Player::InvertRegion(const Region& r) {
  Ink ink;
  // The result does not depend on the ink's colour, and inverting the same region twice restores
  // the 24-bit colours.
  ink.rop2 = 6;  // not destination
  for (const Region::Band& band : r.Bands())
    for (int y = band.top; y < band.bottom; ++y)
      for (size_t i = 0; i + 1 < band.xs.size(); i += 2) PaintSpan(ink, y, band.xs[i], band.xs[i + 1] - 1);
}

}  // namespace rasteron::metafile
