// Geometry of the metafile player: affine transforms, curves flattened into
// polylines, pen outlines and the scan conversion of polygons. All in device
// pixels as doubles: pixel (i, j) is the square [i, i + 1) x [j, j + 1).
// Library-internal.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/geometry.h"

namespace rasteron::metafile {

// Index of the pixel a thin line takes for a coordinate (the rounded
// coordinate), clamped far outside any image.
inline int64_t PixelIndex(double v) {
  if (!(v == v)) return 0;
  return static_cast<int64_t>(std::floor(std::clamp(v, -268435456.0, 268435456.0) + 0.5));
}

struct PointD {
  double x = 0, y = 0;
};

// x' = x * m11 + y * m21 + dx, y' = x * m12 + y * m22 + dy (the metafiles' order).
struct Xform {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  PointD Apply(PointD p) const { return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy}; }
  PointD ApplyVector(PointD v) const { return {v.x * m11 + v.y * m21, v.x * m12 + v.y * m22}; }
  // This transform, then next.
  Xform Then(const Xform& next) const;
  bool AxisAligned() const { return m12 == 0 && m21 == 0; }
  double Det() const { return m11 * m22 - m12 * m21; }
  // The scale of the linear part: the square root of its area factor.
  double Scale() const { return std::sqrt(std::fabs(Det())); }
  // False when the transform has no inverse.
  bool Invert(Xform& inv) const;
};

// A polyline; closed ones join the last point to the first.
struct Figure {
  std::vector<PointD> pts;
  bool closed = false;
};

using Polygons = std::vector<std::vector<PointD>>;

// Flattens the cubic Bezier curve p0..p3 finely enough for pixels, in at
// most max_segments segments; appends the points after p0.
void FlattenBezier(PointD p0, PointD p1, PointD p2, PointD p3, std::vector<PointD>& out, int max_segments = 1024);

// Segments that keep a polygon of an arc of this radius (pixels) and sweep
// (radians) within a quarter pixel of the curve.
int ArcSegments(double radius, double sweep);

// Appends the points of an elliptic arc from angle a0 sweeping by sweep
// (radians; positive turns from +x towards +y), both ends included.
void AppendArc(PointD centre, double rx, double ry, double a0, double sweep, int segments, std::vector<PointD>& out);

// Pen end caps and joins (the metafile values).
enum { kCapRound = 0, kCapSquare = 1, kCapFlat = 2 };
enum { kJoinRound = 0, kJoinBevel = 1, kJoinMiter = 2 };

struct StrokeStyle {
  double width = 1;
  int cap = kCapRound;
  int join = kJoinRound;
  double miter_limit = 10;
};

// The outline of a wide pen along a figure as polygons that all turn the same
// way, so that filling them by the winding rule gives their union.
void StrokeOutline(const Figure& f, const StrokeStyle& s, Polygons& out);

// Cuts a figure into the dashes of a pattern (lengths in pixels, on first);
// the gaps go to off when it is given. Each cut spends one of budget; with
// none left the rest of the figure is one dash.
void DashFigure(const Figure& f, const std::vector<double>& pattern, std::vector<Figure>& on, std::vector<Figure>* off,
                int64_t& budget);

// Fill rules (the metafile values).
enum { kAlternate = 1, kWinding = 2 };

// Scan-converts polygons (each closed) sampling pixel centres: pixel (i, y) is
// covered when (i + 0.5, y + 0.5) lies inside. Calls span(y, first, last) for
// each covered run, inclusive, inside bounds.
void ScanPolygons(const Polygons& polys, int rule, const Rect& bounds, const std::function<void(int, int, int)>& span);

}  // namespace rasteron::metafile
