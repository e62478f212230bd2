// The player's figures: lines, polygons, curves and the box shapes, filled
// with the brush and outlined with the pen.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "imaging/metafile/metafile_player.h"

namespace rasteron::metafile {

namespace {

constexpr double kPi = std::numbers::pi;

// Four quarter arcs, clockwise on a y-down surface from the top edge's right end; the edges
// joining one arc to the next form the straight sides. Needs l <= r and t <= b. The scale turns
// the radii into pixels to choose the number of segments.
std::vector<PointD> RoundRectPoints(double l, double t, double r, double b, double rx, double ry, double scale) {
  // Larger radii would make opposite arcs overlap. A 100 by 40 box with radii 80 and 30 gets 50
  // and 20, a full ellipse.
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
  // One curve gets 1024 segments, 4096 curves get 256 each, and beyond 2^20 curves each is a
  // single line.
  return static_cast<int>(std::clamp<size_t>((size_t{1} << 20) / std::max<size_t>(curves, 1), 1, 1024));
}

}  // namespace

// ---- figures -------------------------------------------------------------------------

std::vector<PointD> Player::Transform(const std::vector<PointD>& pts) {
  const Xform& m = ToPixels();
  std::vector<PointD> out;
  out.reserve(pts.size());
  for (const PointD& p : pts) out.push_back(m.Apply(p));
  return out;
}

// Takes points already in device pixels. While a path is open the figure is only collected, and
// neither brush nor pen is used.
void Player::Draw(Figure&& fig, bool fill) {
  if (in_path_) {
    AddToPath(std::move(fig));
    return;
  }
  // The interior goes first so that the outline lies on top of it.
  if (fill) Fill({fig.pts}, st_.fill_mode);
  Stroke({fig});
}

void Player::MoveTo(PointD p) {
  st_.cur = p;
  // Nothing is added to the path yet; the next line or curve starts a new figure from here.
  figure_open_ = false;
}

void Player::LineTo(PointD p) { PolylineTo({p}); }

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
  // The current position stays in logical units and is mapped when used, so a mapping changed in
  // between applies to it as well.
  st_.cur = pts.back();
}

// Unlike PolylineTo, neither starts at the current position nor moves it.
void Player::Polyline(const std::vector<PointD>& pts) {
  if (pts.size() < 2) return;
  Draw(Figure{Transform(pts), false}, false);
}

void Player::Polygon(const std::vector<PointD>& pts) {
  if (pts.size() < 2) return;
  Draw(Figure{Transform(pts), true}, true);
}

void Player::PolyPolygon(const std::vector<std::vector<PointD>>& polys) {
  std::vector<Figure> figs;
  for (const auto& p : polys)
    if (p.size() >= 2) figs.push_back(Figure{Transform(p), true});
  // In a path the polygons become separate figures; filling them together is left to whoever fills
  // the path.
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
  if (pts.size() < 4) return;
  const std::vector<PointD> d = Transform(pts);
  const int seg = CurveSegments(pts.size() / 3);
  Figure f;
  f.pts.push_back(d[0]);
  // Each curve starts at the end point of the one before. 7 points make two curves; points left
  // over after the last full group of three are ignored.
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
  // i has stepped past the last full group, so this is the end point of the last curve drawn: with
  // 8 points i is 6 and pts[5] becomes the current position. The size check at the top ensures at
  // least one group.
  st_.cur = pts[i - 1];
}

void Player::PolyDraw(const std::vector<PointD>& pts, const std::vector<uint8_t>& types) {
  // Played as a path of its own when no path is open, then stroked.
  const bool outside = !in_path_;
  std::vector<Figure> saved;
  if (outside) {
    // A path recorded earlier may still be waiting in path_; it is set aside here and put back
    // before the stroke.
    saved.swap(path_);
    in_path_ = true;
    figure_open_ = false;
  }
  const size_t n = std::min(pts.size(), types.size());
  for (size_t i = 0; i < n; ++i) {
    // Bit 0 is the close flag and may accompany a line or curve type, so it is masked off here and
    // tested by itself below.
    const int t = types[i] & 6;
    if (t == 6) {
      MoveTo(pts[i]);
    } else if (t == 2) {
      LineTo(pts[i]);
    } else if (t == 4 && i + 2 < n) {
      PolyBezierTo({pts[i], pts[i + 1], pts[i + 2]});
      // Moves on to the curve's end point, so that the close flag tested below is the one stored
      // with that point.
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

// Gives the ordered pixel box of two opposite corners in any order. False means the mapping is not
// axis-aligned, and callers then transform a polygon instead. The shape methods treat right and
// bottom as exclusive, unlike the clip's Bounds, where they are inclusive.
bool Player::DeviceBox(PointD a, PointD b, Rect& box) {
  const Xform& m = ToPixels();
  if (!m.AxisAligned()) return false;
  const PointD p = m.Apply(a), q = m.Apply(b);
  const int64_t x0 = PixelIndex(p.x), x1 = PixelIndex(q.x), y0 = PixelIndex(p.y), y1 = PixelIndex(q.y);
  box = Rect(static_cast<int>(std::min(x0, x1)), static_cast<int>(std::min(y0, y1)), static_cast<int>(std::max(x0, x1)),
             static_cast<int>(std::max(y0, y1)));
  return true;
}

// An open path receives only the fill polygons; the outline, which the callers make a pixel
// smaller, is for direct drawing.
void Player::Shape(const Polygons& fill, const Figure& outline) {
  if (in_path_) {
    for (const auto& p : fill) AddToPath(Figure{p, true});
    return;
  }
  Fill(fill, kAlternate);
  Stroke({outline});
}

// How far an inside-frame pen moves inwards so that its full width stays within the box: a pen 5
// pixels wide gives 2, one of a single pixel gives 0.
double Player::FrameInset() {
  const Pen& pen = *st_.pen;
  if (pen.style != PS_INSIDEFRAME || pen.cosmetic) return 0;
  return std::max(0.0, (pen.width * ToPixels().Scale() - 1) / 2);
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
  const double in = FrameInset();
  // The pen runs along pixel positions, so the outline ends one before the exclusive edge: a box
  // from 10 to 20 is outlined from 10 to 19, or from 12 to 17 with an inset of 2.
  Figure outline{{{l + in, t + in}, {r - 1 - in, t + in}, {r - 1 - in, bt - 1 - in}, {l + in, bt - 1 - in}}, true};
  Shape({{{l, t}, {r, t}, {r, bt}, {l, bt}}}, outline);
}

void Player::Ellipse(PointD a, PointD b) {
  Rect box;
  if (!DeviceBox(a, b, box)) {
    const PointD c{(a.x + b.x) / 2, (a.y + b.y) / 2};
    const double scale = ToPixels().Scale();
    // Built in logical units and transformed afterwards, so a rotation or shear carries over to
    // the ellipse.
    Draw(Figure{Transform(EllipsePoints(c, std::fabs(b.x - a.x) / 2, std::fabs(b.y - a.y) / 2, scale)), true}, true);
    return;
  }
  const double l = box.left, t = box.top, r = box.right, bt = box.bottom;
  if (r <= l || bt <= t) return;
  const double in = FrameInset();
  const Polygons fill{EllipsePoints({(l + r) / 2, (t + bt) / 2}, (r - l) / 2, (bt - t) / 2, 1)};
  // For a box from 10 to 20 the fill has centre 15 and radius 5, the outline centre 14.5 and
  // radius 4.5, reaching from 10 to 19. The radii stop at 0 when the inset is larger than they
  // are.
  const Figure outline{EllipsePoints({(l + r - 1) / 2, (t + bt - 1) / 2}, std::max(0.0, (r - l - 1) / 2 - in),
                                     std::max(0.0, (bt - t - 1) / 2 - in), 1),
                       true};
  Shape(fill, outline);
}

void Player::RoundRect(PointD a, PointD b, PointD corner) {
  Rect box;
  if (!DeviceBox(a, b, box)) {
    // RoundRectPoints needs ordered edges; on the other branch DeviceBox has ordered them already.
    const double l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), bt = std::max(a.y, b.y);
    Draw(Figure{Transform(
                    RoundRectPoints(l, t, r, bt, std::fabs(corner.x) / 2, std::fabs(corner.y) / 2, ToPixels().Scale())),
                true},
         true);
    return;
  }
  const double l = box.left, t = box.top, r = box.right, bt = box.bottom;
  if (r <= l || bt <= t) return;
  const Xform& m = ToPixels();
  // corner holds the full width and height of the corner ellipse, so each radius is half of it,
  // scaled to pixels here because the box is in pixels.
  const double rx = std::fabs(corner.x * m.m11) / 2, ry = std::fabs(corner.y * m.m22) / 2;
  Shape({RoundRectPoints(l, t, r, bt, rx, ry, 1)}, Figure{RoundRectPoints(l, t, r - 1, bt - 1, rx, ry, 1), true});
}

// start and end only give directions from the centre; they need not lie on the ellipse.
void Player::Arc(PointD a, PointD b, PointD start, PointD end, ArcKind kind) {
  const PointD c{(a.x + b.x) / 2, (a.y + b.y) / 2};
  const double rx = std::fabs(b.x - a.x) / 2, ry = std::fabs(b.y - a.y) / 2;
  if (rx == 0 || ry == 0) return;
  // Dividing by the radii gives the ellipse's own parameter rather than the plain angle: with
  // radii 20 and 10, a start at (20, 10) from the centre gives 45 degrees. This is why zero radii
  // return above.
  const double t0 = std::atan2((start.y - c.y) / ry, (start.x - c.x) / rx);
  const double t1 = std::atan2((end.y - c.y) / ry, (end.x - c.x) / rx);
  // Counter-clockwise as seen on the device unless the arc direction says
  // otherwise; a mirroring mapping turns the logical direction round.
  bool clockwise = st_.arc_clockwise;
  if (ToPixels().Det() < 0) clockwise = !clockwise;
  double sweep;
  if (clockwise) {
    // Adding two turns keeps the fmod argument positive. From 90 to 0 degrees this gives 630 mod
    // 360 = 270, while the other branch gives -90.
    sweep = std::fmod(t1 - t0 + 4 * kPi, 2 * kPi);
    // Equal directions mean the whole ellipse, not an empty arc.
    if (sweep <= 0) sweep = 2 * kPi;
  } else {
    sweep = -std::fmod(t0 - t1 + 4 * kPi, 2 * kPi);
    if (sweep >= 0) sweep = -2 * kPi;
  }
  std::vector<PointD> pts;
  AppendArc(c, rx, ry, t0, sweep, ArcSegments(std::max(rx, ry) * ToPixels().Scale(), sweep), pts);
  switch (kind) {
    case kArc: Draw(Figure{Transform(pts), false}, false); break;
    case kChord: Draw(Figure{Transform(pts), true}, true); break;
    case kPie:
      // With the centre as first point, closing the figure supplies both radii.
      pts.insert(pts.begin(), c);
      Draw(Figure{Transform(pts), true}, true);
      break;
    case kArcTo: {
      // Adds a line from the current position to the start of the arc and leaves the position at
      // its end.
      PolylineTo(pts);
      break;
    }
  }
}

void Player::AngleArc(PointD c, double r, double start_deg, double sweep_deg) {
  // Written as a negation so that a NaN radius is turned away too.
  if (!(r >= 0) || !std::isfinite(start_deg) || !std::isfinite(sweep_deg)) return;
  // Degrees counter-clockwise with y upwards on the page: negated angles here.
  const double a0 = -start_deg * kPi / 180, sweep = -std::clamp(sweep_deg, -3600.0, 3600.0) * kPi / 180;
  std::vector<PointD> pts;
  AppendArc(c, r, r, a0, sweep, std::max(1, ArcSegments(r * ToPixels().Scale(), sweep)), pts);
  PolylineTo(pts);
}

// Paints at once, even while a path is open, and leaves the current position alone.
void Player::SetPixel(PointD p, uint32_t colorref) {
  const PointD d = ToPixels().Apply(p);
  const int64_t x = PixelIndex(d.x), y = PixelIndex(d.y);
  const Rect b = st_.clip->Bounds();
  // Compared as 64-bit values before the narrowing casts below; the bounds are inclusive on all
  // four sides.
  if (x < b.left || x > b.right || y < b.top || y > b.bottom) return;
  Ink ink;
  ink.color = Color(colorref);
  PaintSpan(ink, static_cast<int>(y), static_cast<int>(x), static_cast<int>(x));
}

}  // namespace rasteron::metafile
