#include "tools/core/feedback_brush.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/document/udbuffer.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"

namespace tools {

using rasteron::Pair;
using rasteron::Rect;

namespace {

// The rectangle a print at (x, y) covers, inclusive.
Rect Footprint(int x, int y) {
  const Buffer& brush = *Context().PaintBrush;
  const Pair<int> h = BrushHandleOffset();
  return Rect(x - h.x, y - h.y, x - h.x + brush.Width() - 1, y - h.y + brush.Height() - 1);
}

// Whether every pixel of the brush prints: none is the transparent colour.
bool Opaque(const Buffer& brush) {
  for (int y = brush.clip.top; y <= brush.clip.bottom; ++y) {
    const unsigned* row = brush.PixelAt(brush.clip.left, y);
    if (std::find(row, row + brush.Width(), TransparentPixel) != row + brush.Width()) return false;
  }
  return true;
}

// Whether two buffers' pixels may lie in one block.
bool ShareMemory(const Buffer& a, const Buffer& b) {
  // As addresses: pointers into different blocks do not compare.
  const auto first = [](const Buffer& x) {
    return reinterpret_cast<std::uintptr_t>(x.PixelAt(x.clip.left, x.clip.top));
  };
  const auto last = [](const Buffer& x) {
    return reinterpret_cast<std::uintptr_t>(x.PixelAt(x.clip.right, x.clip.bottom));
  };
  return first(a) <= last(b) && first(b) <= last(a);
}

// The part of the print at `at` that the print at `next` leaves uncovered:
// the band of columns and the band of rows the step uncovers.
void PrintUncovered(Buffer& brush, Pair<int> at, Pair<int> next) {
  const int dx = next.x - at.x, dy = next.y - at.y;
  if (std::abs(dx) >= brush.Width() || std::abs(dy) >= brush.Height()) {
    PrintBrushAt(at.x, at.y);
    return;
  }
  const Rect b = brush.clip;
  const Pair<int> h = BrushHandleOffset();
  const Pair<int> pos(at.x - h.x, at.y - h.y);
  const auto print = [&](const Rect& part) {
    if (part.Empty()) return;
    const Buffer piece(brush, part, true);
    Context().ClipView->Copy(piece, pos, TransparentPixel);
  };
  int left = b.left, right = b.right;  // the columns the next print covers
  if (dx > 0) {
    print(Rect(b.left, b.top, b.left + dx - 1, b.bottom));
    left = b.left + dx;
  } else if (dx < 0) {
    print(Rect(b.right + dx + 1, b.top, b.right, b.bottom));
    right = b.right + dx;
  }
  if (dy > 0) print(Rect(left, b.top, right, b.top + dy - 1));
  else if (dy < 0) print(Rect(left, b.bottom + dy + 1, right, b.bottom));
}

// The prints of a run, in order. Each pixel shows the last print that covers
// it, so with a brush that has no transparent pixel a print need only draw
// what the next one leaves: the last print covering a pixel is never covered
// by the one after it, so it draws that pixel, after every earlier one did.
// A brush the size of a large picture printed at every pixel of a line then
// costs its area about once, not once per print.
void PrintRun(const std::vector<Pair<int>>& prints) {
  ToolContext& c = Context();
  Buffer& brush = *c.PaintBrush;
  const bool trim =
      prints.size() >= 3 && brush.pixels && c.ClipView->pixels && !ShareMemory(brush, *c.ClipView) && Opaque(brush);
  for (std::size_t i = 0; i < prints.size(); ++i) {
    if (trim && i + 1 < prints.size()) PrintUncovered(brush, prints[i], prints[i + 1]);
    else PrintBrushAt(prints[i].x, prints[i].y);
  }
}

}  // namespace

bool SaveBrushUnder(int x1, int y1, int x2, int y2) {
  ToolContext& c = Context();
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  c.SaveUnder.Alloc(Pair<int>(x2 - x1 + 1, y2 - y1 + 1));
  if (!c.SaveUnder.pixels) return false;
  if (c.CurImage) c.SaveUnder.Copy(Buffer(*c.CurImage, Rect(x1, y1, x2, y2), true), Pair<int>(-x1, -y1), NoKey);
  return true;
}

bool RestoreSaveUnder(int x1, int y1, int x2, int y2) {
  ToolContext& c = Context();
  if (!c.SaveUnder.pixels) return false;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (c.CurImage) c.CurImage->Copy(c.SaveUnder, Pair<int>(x1, y1), NoKey);
  InvalidateImageRect(x1, y1, x2, y2);
  return true;
}

void PrintBrush(int x, int y) {
  if (!Context().PaintBrush->pixels) return;  // no brush yet: nothing to show
  SetupClipView();
  const Rect r = Footprint(x, y);
  if (!SaveBrushUnder(r.left, r.top, r.right, r.bottom)) return;
  PrintBrushAt(x, y);
  const ViewRect v = ImageRectToView(r.left, r.top, r.right, r.bottom);
  Host().InvalidateView(v.left, v.top, v.right, v.bottom);
  Host().RepaintViewNow(v.left, v.top, v.right, v.bottom);
}

void EraseBrushPreview(int x, int y) {
  const Rect r = Footprint(x, y);
  RestoreSaveUnder(r.left, r.top, r.right, r.bottom);
}

void PrintBrushAt(int x, int y) {
  ToolContext& c = Context();
  const Pair<int> h = BrushHandleOffset();
  c.ClipView->Copy(*c.PaintBrush, Pair<int>(x - h.x, y - h.y), TransparentPixel);
}

float BrushLine(int x1, int y1, int x2, int y2, float spacing, float phase) {
  return BrushPath({Pair<int>(x1, y1), Pair<int>(x2, y2)}, spacing, phase, 0);
}

float BrushPath(const std::vector<Pair<int>>& points, float spacing, float phase, float gap) {
  SetupClipView();
  if (points.size() < 2) return phase;
  // The prints of the whole path in one run: a piece of a curve is a few
  // pixels long, and a run of its own per piece would print a large brush
  // whole at every piece.
  std::vector<Pair<int>> run;
  const auto add = [&](int x, int y) { run.emplace_back(x, y); };
  int left = points[0].x, top = points[0].y, right = left, bottom = top;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const Pair<int> p = points[i - 1], q = points[i];
    phase = SpacedLine(p.x, p.y, q.x, q.y, spacing, phase, add) + (i + 1 < points.size() ? gap : 0);
    left = std::min(left, q.x), top = std::min(top, q.y), right = std::max(right, q.x), bottom = std::max(bottom, q.y);
  }
  PrintRun(run);
  const Buffer& brush = *Context().PaintBrush;
  const Pair<int> h = BrushHandleOffset();
  InvalidateImageRect(left - h.x, top - h.y, right + brush.Width() - 1 - h.x, bottom + brush.Height() - 1 - h.y);
  return phase;
}

void BrushCurve(int x0, int y0, int cx, int cy, int x2, int y2, float spacing, int arrow) {
  ToolContext& c = Context();
  ResetDirtyRect();
  const std::array<Point, 17> points = CurvePoints(Point(x0, y0), Point(cx, cy), Point(x2, y2));
  std::vector<Pair<int>> path;
  for (const Point& p : points) {
    path.emplace_back(p.x, p.y);
    ExtendDirtyRect(p.x, p.y, p.x, p.y);
  }
  BrushPath(path, spacing, 1, 1);
  if (const int length = ArrowLength(arrow)) {
    const Point tip = points[16];
    for (const double angle : {-30.0, 30.0}) {
      const Point wing = ArrowPoint(tip, points[15], angle, length);
      BrushLine(wing.x, wing.y, tip.x, tip.y, 1, 1);
      ExtendDirtyRect(wing.x, wing.y, tip.x, tip.y);
    }
  }
  const DirtyRectangle& d = c.DirtyRect;
  FinishBrushUndo(d.left, d.top, d.right, d.bottom);
}

void FinishBrushUndo(int left, int top, int right, int bottom) {
  const Pair<int> h = BrushHandleOffset();
  const Buffer& brush = *Context().PaintBrush;
  FinishToolUndo(left - h.x, top - h.y, right + brush.Width() - 1 - h.x, bottom + brush.Height() - 1 - h.y);
}

}  // namespace tools
