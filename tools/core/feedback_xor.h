// XOR feedback drawn into the current image with FeedbackColor: drawn a second
// time with the same arguments it is gone and the image is as it was, flag
// bits included. Each operation invalidates what it touched.
#pragma once

#include "tools/core/feedback_shapes.h"

namespace tools {

// One pixel, through ClipView.
void FeedbackPixel(int x, int y);
// Column x over the image's height and row y over its width.
void ImageCrossHair(int x, int y);
// The outline of the rectangle, corners in any order.
void FeedbackRectangle(int x1, int y1, int x2, int y2);
// The quadratic curve as the 16 dotted segments its prints will follow, and
// with arrow 1 .. 4 the two wings at the end, which are invalidated here.
void CurvePreview(Buffer& buffer, Point start, Point control, Point end, float spacing, int arrow);

}  // namespace tools
