/*
 * Draws or invalidates the cross hair and the rectangle in view coordinates, scaled by the zoom
 * factor. The same figure call serves both cases: the painting flag, set only while
 * RepaintCanvasFeedback runs, selects XOR drawing, and otherwise the call just marks the area so
 * that a later paint draws it.
 */
#include "tools/core/feedback_canvas.h"

#include <utility>

#include "app/document/udbuffer.h"
#include "tools/core/tool.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"

namespace tools {

namespace {

bool painting = false;

// Ends the paint's drawing also when a tool's RepaintFeedback throws.
struct PaintScope {
  PaintScope() { painting = true; }
  ~PaintScope() { painting = false; }
};

double Zoom() { return Context().View.Factor(); }
int Trunc(double v) { return static_cast<int>(v); }

void Order(int& a, int& b) {
  if (b < a) std::swap(a, b);
}

void XorLine(int x1, int y1, int x2, int y2) { Host().OverlayXorLine(x1, y1, x2, y2); }

}  // namespace

void RepaintCanvasFeedback() {
  ToolContext& c = Context();
  if (!c.CurrentTool) return;
  PaintScope scope;
  c.CurrentTool->RepaintFeedback();
}

bool PaintingCanvasFeedback() { return painting; }

void CanvasCrossHair(int x, int y) {
  if (!painting) {
    InvalidateCrossHair(x, y);
    return;
  }
  const pixmora::UDBuffer* image = Context().CurImage;
  if (!image || !image->pixels) return;
  const double z = Zoom();
  // At zoom 4 image column 3 fills view columns 12 to 15, and the line falls on 12 + 2 = 14.
  const int vx = Trunc(x * z + z / 2), vy = Trunc(z / 2 + z * y);
  XorLine(vx, 0, vx, Trunc(z * image->Height() - 1));
  XorLine(0, vy, Trunc(z * image->Width() - 1), vy);
}

void InvalidateCrossHair(int x, int y) {
  const pixmora::UDBuffer* image = Context().CurImage;
  if (!image) return;
  const double z = Zoom();
  const int vx = Trunc(x * z + z / 2), vy = Trunc(z / 2 + z * y);
  Host().InvalidateView(vx - 1, -1, vx + 1, Trunc(image->Height() * z));
  Host().InvalidateView(-1, vy - 1, Trunc(image->Width() * z), vy + 1);
}

void CanvasRectangle(int x1, int y1, int x2, int y2) {
  Order(x1, x2);
  Order(y1, y2);
  if (!painting) {
    InvalidateFrame(x1, y1, x2, y2);
    return;
  }
  const double z = Zoom();
  // At zoom 4 image columns 2 to 3 give e = 8 and g = 4 + 12 - 1 = 15, the last view column of
  // pixel 3.
  const int e = Trunc(x1 * z), f = Trunc(y1 * z), g = Trunc(z + z * x2 - 1), k = Trunc(z + z * y2 - 1);
  // Every outline pixel once, or XOR would clear the corners.
  if (e == g || f == k) {
    // In a figure one view pixel wide or high, opposite sides would coincide and cancel out, so a
    // single line is drawn.
    XorLine(e, f, g, k);
    return;
  }
  // Each side stops one pixel short of the corner where the next begins: with e = 8 and g = 15 the
  // top ends at 14.
  XorLine(e, f, g - 1, f);
  XorLine(g, f, g, k - 1);
  XorLine(g, k, e + 1, k);
  XorLine(e, k, e, f + 1);
}

void InvalidateFrame(int x1, int y1, int x2, int y2) {
  Order(x1, x2);
  Order(y1, y2);
  const double z = Zoom();
  ToolHost& host = Host();
  // The strips reach one view pixel beyond the outline: for 8 to 15 at zoom 4, left is 7 and right
  // is 16.
  const int left = Trunc(x1 * z - 1), top = Trunc(y1 * z - 1), right = Trunc(z + x2 * z), bottom = Trunc(z + y2 * z);
  host.InvalidateView(left, top, right, Trunc(y1 * z + 1));
  host.InvalidateView(left, top, Trunc(x1 * z + 1), bottom);
  host.InvalidateView(left, Trunc(z + y2 * z - 1), right, bottom);
  host.InvalidateView(Trunc(z + x2 * z - 1), top, right, bottom);
}

}  // namespace tools
