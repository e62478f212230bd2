// Feedback on the view canvas: nothing changes in the image. Outside the
// view's paint the figures only invalidate where they lie; the view's paint
// calls RepaintCanvasFeedback after the image, and there the current tool's
// RepaintFeedback draws them through the host's overlay with an XOR
// composition, so a figure never stays behind on the screen.
#pragma once

#include "tools/core/feedback_view.h"

namespace tools {

// Inside the view's paint: lets the current tool draw its canvas figures.
void RepaintCanvasFeedback();
// Whether a canvas figure drawn now is drawn (inside RepaintCanvasFeedback)
// or only invalidated.
bool PaintingCanvasFeedback();

// A vertical and a horizontal line through the middle of image pixel (x, y),
// across the whole image.
void CanvasCrossHair(int x, int y);
void InvalidateCrossHair(int x, int y);
// The outline around the image pixels x1 .. x2, y1 .. y2 at any zoom.
void CanvasRectangle(int x1, int y1, int x2, int y2);
// The four edges of that outline.
void InvalidateFrame(int x1, int y1, int x2, int y2);

}  // namespace tools
