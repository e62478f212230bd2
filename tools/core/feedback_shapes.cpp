/*
 * Turns the tools' figures into pixels, rows and points. The dashed line and the two filled shapes
 * pass a lambda to the walkers in the header: the walker picks the positions, the lambda draws.
 * The arrow and curve helpers only compute points and leave the drawing to their caller.
 */
#include "tools/core/feedback_shapes.h"

#include <algorithm>
#include <cmath>

#include "tools/core/trig_tables.h"

namespace tools {

float DashedLine(Buffer& buffer, int x1, int y1, int x2, int y2, float spacing, float phase, unsigned colour) {
  return SpacedLine(x1, y1, x2, y2, spacing, phase, [&](int x, int y) { buffer.PutPixel(Point(x, y), colour); });
}

int ArrowLength(int arrow) {
  static constexpr int lengths[] = {6, 16, 35, 60};
  return arrow >= 1 && arrow <= 4 ? lengths[arrow - 1] : 0;
}

Point ArrowPoint(Point tip, Point from, double angle, int length) {
  const double dx = from.x - tip.x, dy = from.y - tip.y;
  const double theta = angle * M_PI / 180.0;
  // Scales the rotated vector to the wanted length. When tip and from coincide, m is 0, so nothing
  // is divided by zero and the result is tip itself.
  const double m = dx == 0 && dy == 0 ? 0.0 : length / std::sqrt(dx * dx + dy * dy);
  return Point(tip.x + static_cast<int>(std::trunc((dx * std::cos(theta) - dy * std::sin(theta)) * m)),
               tip.y + static_cast<int>(std::trunc((dx * std::sin(theta) + dy * std::cos(theta)) * m)));
}

std::array<Point, 17> CurvePoints(Point start, Point control, Point end) {
  std::array<Point, 17> points;
  points[0] = start;
  for (int k = 1; k <= 16; ++k) {
    // Sixteenths are exact in binary, so k = 16 gives u = 0 and lands exactly on end.
    const double t = k / 16.0, u = 1.0 - t;
    const auto at = [&](int a, int b, int c) {
      return static_cast<int>(std::trunc(u * u * a + 2.0 * t * u * b + t * t * c));
    };
    points[k] = Point(at(start.x, control.x, end.x), at(start.y, control.y, end.y));
  }
  return points;
}

void FilledCircle(Buffer& buffer, int cx, int cy, unsigned colour, int r) {
  // The brush presets take their round shapes from exactly these increments.
  CircleSpans(cy, r, [&](int row, int half) { buffer.Line(Point(cx - half, row), Point(cx + half, row), colour); });
}

int EllipseSteps(int m) {
  // A radius of 100 gives shift 3 and 128 steps; from 192 on it is 1024. The count stays a power
  // of two, so 1024 / g in EllipseSpans leaves no remainder.
  const int shift = m >> 5;
  return shift > 6 ? 1024 : 16 << shift;
}

void FilledEllipse(Buffer& buffer, int cx, int cy, int rx, int ry, unsigned colour) {
  EllipseSpans(cx, cy, rx, ry, [&](int x1, int x2, int y) { buffer.Box(rasteron::Rect(x1, y, x2, y), colour); });
}

}  // namespace tools
