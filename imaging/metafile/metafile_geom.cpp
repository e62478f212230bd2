#include "imaging/metafile/metafile_geom.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rasteron::metafile {

namespace {

constexpr double kPi = std::numbers::pi;
// Coordinates beyond this are clamped: far outside any image, and still exact
// enough in a double for the slopes of the edges that cross it.
constexpr double kFar = 1e9;

double Clamp(double v) {
  if (!(v == v)) return 0;  // NaN
  return std::clamp(v, -kFar, kFar);
}

PointD Sub(PointD a, PointD b) { return {a.x - b.x, a.y - b.y}; }
PointD Add(PointD a, PointD b) { return {a.x + b.x, a.y + b.y}; }
PointD Mul(PointD a, double k) { return {a.x * k, a.y * k}; }
double Length(PointD v) { return std::hypot(v.x, v.y); }
bool Same(PointD a, PointD b) { return a.x == b.x && a.y == b.y; }

double Area(const std::vector<PointD>& p) {
  double a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const PointD& u = p[i];
    const PointD& v = p[(i + 1) % n];
    a += u.x * v.y - v.x * u.y;
  }
  return a / 2;
}

// Every piece of an outline turns the same way, so the winding rule unites them.
void Push(Polygons& out, std::vector<PointD>&& poly) {
  if (Area(poly) < 0) std::reverse(poly.begin(), poly.end());
  out.push_back(std::move(poly));
}

void Disc(Polygons& out, PointD c, double r) {
  std::vector<PointD> p;
  const int n = std::max(8, ArcSegments(r, 2 * kPi));
  p.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n;
    p.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  Push(out, std::move(p));
}

}  // namespace

Xform Xform::Then(const Xform& n) const {
  Xform r;
  r.m11 = m11 * n.m11 + m12 * n.m21;
  r.m12 = m11 * n.m12 + m12 * n.m22;
  r.m21 = m21 * n.m11 + m22 * n.m21;
  r.m22 = m21 * n.m12 + m22 * n.m22;
  r.dx = dx * n.m11 + dy * n.m21 + n.dx;
  r.dy = dx * n.m12 + dy * n.m22 + n.dy;
  return r;
}

bool Xform::Invert(Xform& inv) const {
  const double d = Det();
  if (d == 0 || !std::isfinite(d)) return false;
  inv.m11 = m22 / d;
  inv.m12 = -m12 / d;
  inv.m21 = -m21 / d;
  inv.m22 = m11 / d;
  inv.dx = -(dx * inv.m11 + dy * inv.m21);
  inv.dy = -(dx * inv.m12 + dy * inv.m22);
  return true;
}

void FlattenBezier(PointD p0, PointD p1, PointD p2, PointD p3, std::vector<PointD>& out, int max_segments) {
  // Uniform steps: the distance to the curve stays below max|B''| / (8 n^2),
  // and |B''| <= 6 times the larger second difference of the control points.
  const double d1 = Length(Add(Sub(p0, Mul(p1, 2)), p2));
  const double d2 = Length(Add(Sub(p1, Mul(p2, 2)), p3));
  const double m = std::max(d1, d2);
  int n = std::isfinite(m) ? static_cast<int>(std::ceil(std::sqrt(3 * std::min(m, 1e6)))) : 1;
  n = std::clamp(n, 1, std::clamp(max_segments, 1, 1024));
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n, s = 1 - t;
    const double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
    out.push_back({a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
  }
}

int ArcSegments(double radius, double sweep) {
  sweep = std::fabs(sweep);
  if (!std::isfinite(radius) || !std::isfinite(sweep)) return 4;
  if (radius <= 0.5) return std::max(1, static_cast<int>(std::ceil(sweep / (kPi / 2))));
  // A radius so large that the step rounds to nothing takes the most segments.
  const double step = 2 * std::acos(1 - 0.25 / radius);
  if (!(step > 0)) return sweep > 0 ? 4096 : 1;
  return std::clamp(static_cast<int>(std::ceil(std::min(sweep / step, 4096.0))), 1, 4096);
}

void AppendArc(PointD c, double rx, double ry, double a0, double sweep, int segments, std::vector<PointD>& out) {
  for (int i = 0; i <= segments; ++i) {
    const double a = a0 + sweep * i / segments;
    out.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
  }
}

void StrokeOutline(const Figure& f, const StrokeStyle& s, Polygons& out) {
  std::vector<PointD> p;
  for (const PointD& q : f.pts)
    if (p.empty() || !Same(p.back(), q)) p.push_back({Clamp(q.x), Clamp(q.y)});
  if (f.closed && p.size() > 1 && Same(p.front(), p.back())) p.pop_back();
  const double h = s.width / 2;
  if (p.empty() || !(h > 0)) return;
  if (p.size() == 1) {
    if (s.cap == kCapRound) Disc(out, p[0], h);
    if (s.cap == kCapSquare)
      Push(out,
           {{p[0].x - h, p[0].y - h}, {p[0].x + h, p[0].y - h}, {p[0].x + h, p[0].y + h}, {p[0].x - h, p[0].y + h}});
    return;
  }
  const size_t n = p.size();
  const bool closed = f.closed && n > 2;
  const size_t segments = closed ? n : n - 1;
  std::vector<PointD> dir(segments);
  for (size_t i = 0; i < segments; ++i) {
    PointD d = Sub(p[(i + 1) % n], p[i]);
    dir[i] = Mul(d, 1 / Length(d));
  }
  for (size_t i = 0; i < segments; ++i) {
    PointD a = p[i], b = p[(i + 1) % n];
    const PointD u = dir[i], nrm = {-u.y * h, u.x * h};
    if (!closed && s.cap == kCapSquare) {
      if (i == 0) a = Sub(a, Mul(u, h));
      if (i == segments - 1) b = Add(b, Mul(u, h));
    }
    Push(out, {Add(a, nrm), Add(b, nrm), Sub(b, nrm), Sub(a, nrm)});
  }
  // Joins where two segments meet.
  for (size_t k = closed ? 0 : 1; k < (closed ? n : n - 1); ++k) {
    const PointD v = p[k];
    const PointD u1 = dir[(k + segments - 1) % segments], u2 = dir[k];
    const double cross = u1.x * u2.y - u1.y * u2.x, dot = u1.x * u2.x + u1.y * u2.y;
    if (std::fabs(cross) < 1e-12 && dot > 0) continue;  // straight on
    const double side = cross > 0 ? -1 : 1;             // the outer side
    const PointD n1 = {-u1.y * side, u1.x * side}, n2 = {-u2.y * side, u2.x * side};
    const PointD p1 = Add(v, Mul(n1, h)), p2 = Add(v, Mul(n2, h));
    if (s.join == kJoinRound) {
      // The wedge of a disc between the two outer edges: as round as a whole
      // disc, in points that follow the turn rather than the width.
      // The outer normal turns as the path does; a path that turns back
      // takes a whole disc, whose side no sign can tell.
      const double a1 = std::atan2(n1.y, n1.x), turn = std::atan2(cross, dot);
      if (std::fabs(turn) > 0.9 * kPi) {
        Disc(out, v, h);
        continue;
      }
      const int steps = std::max(1, ArcSegments(h, turn));
      std::vector<PointD> wedge;
      wedge.reserve(static_cast<size_t>(steps) + 2);
      wedge.push_back(v);
      AppendArc(v, h, h, a1, turn, steps, wedge);
      Push(out, std::move(wedge));
      continue;
    }
    const PointD mid = Add(n1, n2);
    const double cos_half = Length(mid) / 2;  // cosine of half the turn
    if (s.join == kJoinMiter && cos_half > 1e-9 && 1 / cos_half <= s.miter_limit) {
      const PointD tip = Add(v, Mul(mid, h / (2 * cos_half * cos_half)));
      Push(out, {v, p1, tip, p2});
    } else {
      Push(out, {v, p1, p2});
    }
  }
  if (!closed && s.cap == kCapRound) {
    Disc(out, p.front(), h);
    Disc(out, p.back(), h);
  }
}

void DashFigure(const Figure& f, const std::vector<double>& pattern, std::vector<Figure>& on, std::vector<Figure>* off,
                int64_t& budget) {
  double total = 0;
  for (double d : pattern) total += std::max(d, 0.0);
  if (f.pts.empty() || pattern.empty() || !(total > 0)) {
    on.push_back(f);
    return;
  }
  std::vector<PointD> p = f.pts;
  if (f.closed && p.size() > 1) p.push_back(p.front());
  size_t k = 0;
  double left = std::max(pattern[0], 0.0);
  bool draw = true;
  Figure cur;
  cur.pts.push_back(p[0]);
  auto flush = [&]() {
    if (cur.pts.size() > 1) (draw ? on : *off).push_back(cur);
  };
  for (size_t i = 0; i + 1 < p.size(); ++i) {
    PointD a = p[i];
    const PointD b = p[i + 1];
    double len = Length(Sub(b, a));
    // A step of the budget per cut: a run of zero-length dashes cannot stall,
    // and very long lines in a very fine pattern stop being cut.
    while (len > left && budget > 0) {
      --budget;
      const PointD at = Add(a, Mul(Sub(b, a), left / len));
      cur.pts.push_back(at);
      if (draw || off) flush();
      cur.pts.assign(1, at);
      len -= left;
      a = at;
      draw = !draw;
      k = (k + 1) % pattern.size();
      left = std::max(pattern[k], 0.0);
    }
    left -= len;
    cur.pts.push_back(b);
  }
  if (draw || off) flush();
}

void ScanPolygons(const Polygons& polys, int rule, const Rect& bounds, const std::function<void(int, int, int)>& span) {
  if (bounds.Empty()) return;
  struct Edge {
    double y0, y1, x0, dx;  // dx: the change of x over the edge's height
    int dir;
  };
  std::vector<Edge> edges;
  double ymin = kFar, ymax = -kFar;
  // An edge that crosses no row centre of the bounds cannot change a span:
  // the wide outlines of a big pen lie mostly outside the picture.
  const double row_lo = bounds.top + 0.5, row_hi = bounds.bottom + 0.5;
  for (const std::vector<PointD>& poly : polys) {
    const size_t n = poly.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      PointD a = {Clamp(poly[i].x), Clamp(poly[i].y)};
      PointD b = {Clamp(poly[(i + 1) % n].x), Clamp(poly[(i + 1) % n].y)};
      if (a.y == b.y) continue;
      int dir = 1;
      if (a.y > b.y) std::swap(a, b), dir = -1;
      if (b.y <= row_lo || a.y > row_hi) continue;
      edges.push_back({a.y, b.y, a.x, b.x - a.x, dir});
      ymin = std::min(ymin, a.y);
      ymax = std::max(ymax, b.y);
    }
  }
  if (edges.empty()) return;
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  const int first = static_cast<int>(std::max<double>(bounds.top, std::ceil(ymin - 0.5)));
  const int last = static_cast<int>(std::min<double>(bounds.bottom, std::ceil(ymax - 0.5) - 1));
  const double lo = bounds.left - 1.0, hi = bounds.right + 2.0;
  std::vector<size_t> active;
  std::vector<std::pair<double, int>> xs;
  size_t next = 0;
  for (int y = first; y <= last; ++y) {
    const double yc = y + 0.5;
    while (next < edges.size() && edges[next].y0 <= yc) active.push_back(next++);
    std::erase_if(active, [&](size_t i) { return edges[i].y1 <= yc; });
    xs.clear();
    for (size_t i : active) {
      const Edge& e = edges[i];
      // Dividing last keeps crossings of integer vertices exact, so that a
      // centre on an edge falls on the same side every time.
      xs.emplace_back(std::clamp(e.x0 + (yc - e.y0) * e.dx / (e.y1 - e.y0), lo, hi), e.dir);
    }
    std::sort(xs.begin(), xs.end());
    int wind = 0;
    double start = 0;
    for (const auto& [x, dir] : xs) {
      const bool was = rule == kWinding ? wind != 0 : (wind & 1) != 0;
      wind += dir;
      const bool now = rule == kWinding ? wind != 0 : (wind & 1) != 0;
      if (!was && now) {
        start = x;
      } else if (was && !now) {
        const int i0 = std::max(bounds.left, static_cast<int>(std::ceil(start - 0.5)));
        const int i1 = std::min(bounds.right, static_cast<int>(std::ceil(x - 0.5)) - 1);
        if (i0 <= i1) span(y, i0, i1);
      }
    }
  }
}

}  // namespace rasteron::metafile
