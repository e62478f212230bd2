/*
 * Draws previews that a second identical call removes again, because FeedbackColor is XORed.
 * Pixels, cross hairs and rectangles go to the current image and are then invalidated through
 * ImageRectToView's rule. The curve preview draws into the buffer it is given and carries one dash
 * phase through all its segments.
 */
#include "tools/core/feedback_xor.h"

#include <algorithm>
#include <utility>

#include "app/document/udbuffer.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_context.h"

namespace tools {

void FeedbackPixel(int x, int y) {
  SetupClipView();
  Context().ClipView->PutPixel(Point(x, y), FeedbackColor);
  InvalidateImageRect(x, y, x, y);
}

void ImageCrossHair(int x, int y) {
  Buffer* image = Context().CurImage;
  if (!image || !image->pixels) return;
  const int w = image->Width(), h = image->Height();
  // Both lines pass through (x, y), so that pixel is XORed twice and keeps its colour.
  image->VLine(x, 0, h - 1, FeedbackColor);
  image->Box(rasteron::Rect(0, y, w - 1, y), FeedbackColor);
  InvalidateImageRect(x, 0, x, h - 1);
  InvalidateImageRect(0, y, w - 1, y);
}

void FeedbackRectangle(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (Buffer* image = Context().CurImage) image->Rectangle(rasteron::Rect(x1, y1, x2, y2), FeedbackColor);
  InvalidateImageRect(x1, y1, x2, y2);
}

void CurvePreview(Buffer& buffer, Point start, Point control, Point end, float spacing, int arrow) {
  const std::array<Point, 17> points = CurvePoints(start, control, end);
  // A phase of 1 counts down to zero at the first point, so start is drawn. The + 1 after each
  // segment makes up for the shared joint being visited again; drawn twice, it would vanish.
  float phase = 1;
  for (int k = 1; k <= 16; ++k)
    phase = DashedLine(buffer, points[k - 1].x, points[k - 1].y, points[k].x, points[k].y, spacing, phase) + 1;
  const int length = ArrowLength(arrow);
  if (!length) return;
  for (const double angle : {-30.0, 30.0}) {
    // The last curve segment, from points[15] to end, stands in for the direction at the end.
    const Point wing = ArrowPoint(end, points[15], angle, length);
    DashedLine(buffer, wing.x, wing.y, end.x, end.y, 1, 1);
    InvalidateImageRect(wing.x, wing.y, end.x, end.y);
  }
}

}  // namespace tools
