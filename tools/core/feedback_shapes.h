// The figures the tools share, drawn into any buffer: spaced lines (dotted XOR
// previews and brush prints follow one rule), quadratic curves as 16 segments,
// arrow wings, filled circles and filled ellipses.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "imaging/buffer.h"
#include "tools/core/trig_tables.h"

namespace tools {

using rasteron::Buffer;
using Point = rasteron::Pair<int>;

// Flag bits above a pixel's colour.
constexpr unsigned TransparentPixel = 0x1000000;
// Bit 31 makes the library XOR the low 31 bits: drawn twice, a figure is gone,
// and the flag bits are never touched.
constexpr unsigned FeedbackColor = 0x808F8F8F;
// The copy key that copies every pixel.
constexpr unsigned NoKey = 0xFFFFFFFF;

// Bresenham's walk from (x1, y1) to (x2, y2), both included: the major axis
// is the longer one (x on a tie), the error term starts at 2 minor - major.
// visit(x, y, newRow) sees every point; newRow tells that y changed on the
// step to it (false for the first point).
template <class Visit>
void WalkLine(int x1, int y1, int x2, int y2, Visit&& visit) {
  const int dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = y2 > y1 ? y2 - y1 : y1 - y2;
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  const bool xMajor = dx >= dy;
  const int major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
  int e = 2 * minor - major, x = x1, y = y1;
  visit(x, y, false);
  for (int i = 0; i < major; ++i) {
    bool newRow = !xMajor;
    if (e > 0) {
      if (xMajor) {
        y += sy;
        newRow = true;
      } else {
        x += sx;
      }
      e -= 2 * major;
    }
    e += 2 * minor;
    if (xMajor) x += sx;
    else y += sy;
    visit(x, y, newRow);
  }
}

// Calls draw(x, y) at the points of the walk that the spacing picks, in 16.16
// fixed point: at every point the countdown drops by one, and when it reaches
// zero or below the point is drawn and the countdown rises by the spacing.
// Returns the countdown, the phase of the next segment; passing it + 1
// continues a path whose next segment starts on this one's end without
// drawing that point twice.
// A spacing or phase in 16.16 fixed point, truncated; one that is not a
// number counts as 1, and huge ones are held where they cannot overflow (a
// spacing of n / (n - 1) prints with n = 1 is infinite: one print).
// -1, 0 or 1 by the sign of v.
inline int Sign(int v) { return (v > 0) - (v < 0); }

inline std::int64_t FixedSpacing(float v) {
  constexpr double limit = 1e15;
  const double f = std::isnan(v) ? 65536.0 : std::clamp(double(v) * 65536.0, -limit, limit);
  return static_cast<std::int64_t>(f);
}

template <class Draw>
float SpacedLine(int x1, int y1, int x2, int y2, float spacing, float phase, Draw&& draw) {
  std::int64_t c = FixedSpacing(phase);
  const std::int64_t s = FixedSpacing(spacing);
  WalkLine(x1, y1, x2, y2, [&](int x, int y, bool) {
    c -= 65536;
    if (c <= 0) {
      draw(x, y);
      c += s;
    }
  });
  return static_cast<float>(double(c) / 65536.0);
}

// Single pixels of colour (the tools pass FeedbackColor) along the spaced line.
float DashedLine(Buffer& buffer, int x1, int y1, int x2, int y2, float spacing, float phase,
                 unsigned colour = FeedbackColor);

// Wing lengths of the arrow heads by size index 1 .. 4; 0 and anything else
// draw no arrow.
int ArrowLength(int arrow);
// The wing end at angle degrees from the direction tip -> from, length long.
Point ArrowPoint(Point tip, Point from, double angle, int length);

// The 17 points of a quadratic curve at t = k / 16, k = 0 .. 16.
std::array<Point, 17> CurvePoints(Point start, Point control, Point end);

// The rows of a filled circle, by the midpoint steps whose x advances before
// the decision variable is updated: span(row, half) for the pixels
// cx - half .. cx + half of that row. For r >= 1 each row of the circle
// comes exactly once; r 0 gives its one pixel twice.
template <class Span>
void CircleSpans(int cy, int r, Span&& span) {
  int x = 0, y = r, d = 3 - 2 * r;
  while (y >= x) {
    if (d < 0) {
      if (x != 0) span(cy + x, y);
      span(cy - x, y);
      ++x;
      d += 4 * x + 6;
    } else {
      span(cy + y, x);
      span(cy - y, x);
      if (y > x) {
        if (x != 0) span(cy + x, y);
        span(cy - x, y);
      }
      ++x;
      d += 4 * (x - y) + 10;
      --y;
    }
  }
}

// A filled circle of horizontal Line spans; r 0 is one pixel, r 1 a plus sign.
void FilledCircle(Buffer& buffer, int cx, int cy, unsigned colour, int r);

// Angle steps of a whole turn for an ellipse of larger radius m.
int EllipseSteps(int m);
// The rows of the filled ellipse: span(x1, x2, y) once for every row below
// its top row, x1 <= x2, mirrored about cx.
template <class Span>
void EllipseSpans(int cx, int cy, int rx, int ry, Span&& span) {
  const int g = EllipseSteps(std::max(rx, ry));
  const int step = 1024 / g;
  // Rounds toward zero, as the table's users always have.
  const auto scaled = [](int radius, int entry) { return static_cast<int>(std::int64_t{radius} * entry / 512); };
  int px = cx, py = cy - ry;
  for (int i = 1; i <= g / 2; ++i) {
    const int a = (i * step) % 1024;
    const int qx = cx - scaled(rx, SinTable[a]), qy = cy - scaled(ry, CosTable[a]);
    // The left outline from top to bottom: one span for every row the walk enters.
    WalkLine(px, py, qx, qy, [&](int x, int y, bool newRow) {
      if (newRow) span(std::min(x, 2 * cx - x), std::max(x, 2 * cx - x), y);
    });
    px = qx;
    py = qy;
  }
}
// The filled ellipse as one Box span per row below its top row, so an XOR
// colour drawn twice leaves nothing.
void FilledEllipse(Buffer& buffer, int cx, int cy, int rx, int ry, unsigned colour);

}  // namespace tools
