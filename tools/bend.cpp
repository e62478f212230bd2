#include "tools/bend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "app/document/undo.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/feedback_view.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"

namespace tools {

using rasteron::Buffer;
using rasteron::Pair;
using rasteron::Rect;

namespace {

int BrushWidth() { return Context().UserBrush->Width(); }
int BrushHeight() { return Context().UserBrush->Height(); }

// Line i of src (a column, or a row when !columns) into dst, see-through
// pixels skipped: a column lands at column left + i from row top + offset,
// a row at row top + i from column left + offset.
void CopyLine(Buffer& src, Buffer& dst, bool columns, int i, int left, int top, int offset) {
  const Rect& s = src.clip;
  Buffer line(src, columns ? Rect(i, s.top, i, s.bottom) : Rect(s.left, i, s.right, i), true);
  dst.Copy(line, columns ? Pair<int>(left, top + offset) : Pair<int>(left + offset, top), TransparentPixel);
}

// The bend's peak line for the pointer at p along the brush's n lines that
// start at origin. A brush of one line has its peak there; as the rule
// stands (n - 2) it would lie outside the brush.
int PeakLine(int p, int origin, int n) {
  const int k = p <= origin ? 1 : p >= origin + n ? n - 2 : p - origin;
  return std::clamp(k, 0, n - 1);
}

// Where line i of n starts across the result: a quarter sine up to the peak
// k, a quarter cosine after it. a > 0 lifts the peak by a (the pointer went
// towards the start side), a < 0 lowers it.
int BendOffset(int i, int n, int k, int a) {
  const double up = a > 0 ? 1 : 0;
  const double s =
      i < k ? std::sin(std::numbers::pi / 2 / (k + 1) * i) : std::cos(std::numbers::pi / 2 / (n - k + 1) * (i - k));
  return static_cast<int>((up - s) * a);
}

// Every line bent; (x, y) the pointer, (left, top) where the result's
// top-left goes in dst.
void Bend(const P_bend_brush& t, Buffer& src, Buffer& dst, bool columns, int left, int top, int x, int y) {
  const int w = BrushWidth(), h = BrushHeight();
  const int n = columns ? w : h;
  const int k = columns ? PeakLine(x, t.OriginX, w) : PeakLine(y, t.OriginY, h);
  const int a = columns ? t.OriginY + h / 2 - y : t.OriginX + w / 2 - x;
  for (int i = 0; i < n; ++i) CopyLine(src, dst, columns, i, left, top, BendOffset(i, n, k, a));
}

// The lines follow the digital line from line 0 at offset 0 to line n at
// offset d (Bresenham); when the line is steeper than the brush is long, a
// line is drawn at each offset it holds. base: offset 0's place in dst.
void Shear(Buffer& src, Buffer& dst, bool columns, int left, int top, int n, int d, int base) {
  const int step = d < 0 ? -1 : 1, ad = std::abs(d);
  const auto copy = [&](int line, int offset) { CopyLine(src, dst, columns, line, left, top, base + offset); };
  if (n >= ad) {
    int error = 2 * ad - n, offset = 0;
    for (int line = 0; line <= n; ++line) {
      copy(line, offset);
      if (error < 0) {
        error += 2 * ad;
      } else {
        offset += step;
        error += 2 * ad - 2 * n;
      }
    }
  } else {
    int error = 2 * n - ad, line = 0;
    for (int offset = 0; offset != d + step; offset += step) {
      copy(std::min(line, n), offset);
      if (error < 0) {
        error += 2 * n;
      } else {
        ++line;
        error += 2 * n - 2 * ad;
      }
    }
  }
}

}  // namespace

// ---- the base: grab, apply, preview ----

void P_bend_brush::Activate() {
  SetStatusHint("BendBrush");
  SecondHint = "BendBrush2";
  shown_ = Shown::Nothing;
}

void P_bend_brush::Click() {
  ToolContext& c = Context();
  const int x = c.ShownCursor.x(), y = c.ShownCursor.y();
  if (c.ClickStage == csNone) {
    SetStatusHint(SecondHint);
    const Pair<int> d = BrushHandleOffset();
    OriginX = x - d.x;
    OriginY = y - d.y;
    GrabCursor();
    return;
  }
  if (!c.UserBrush->pixels) return;
  const Pair<int> size(ResultWidth(x), ResultHeight(y));
  // New pixels first: a brush that cannot be had leaves the old one whole.
  Buffer result, copy;
  result.Alloc(size);
  copy.Alloc(size);
  if (!result.pixels || !copy.pixels) {
    Host().LangMessageBox("BrTooBig", "Err", ErrorIcon);
    return;
  }
  result.Box(result.clip, TransparentPixel);
  ResultX = ResultLeft(x);
  ResultY = ResultTop(y);
  Buffer previous;
  previous = static_cast<Buffer&>(*c.PaintBrush);
  static_cast<Buffer&>(*c.PaintBrush) = result;
  Render(x, y);
  if (!pixmora::PushUndo(c.UserBrush, IconName, nullptr, -1, 0, 0, 0)) {
    // The engine has said why; the brush stays as it was.
    static_cast<Buffer&>(*c.PaintBrush) = previous;
    return;
  }
  copy.Copy(*c.PaintBrush, Pair<int>(0, 0), NoKey);
  static_cast<Buffer&>(*c.UserBrush) = copy;
  c.Brush.Multicolor = 1;
  PlaceCursor();
  OptimizeBrush();
}

void P_bend_brush::PlaceCursor() {
  const Pair<int> d = BrushHandleOffset();
  MoveCursorTo(ResultX + d.x, ResultY + d.y);
}

void P_bend_brush::HideFeedback() {
  // Exactly what the preview covered, also when it was the plain brush.
  switch (shown_) {
    case Shown::Brush: EraseBrushPreview(shownX_, shownY_); break;
    case Shown::Result: RestoreSaveUnder(shownLeft_, shownTop_, shownRight_, shownBottom_); break;
    case Shown::Nothing: break;
  }
  shown_ = Shown::Nothing;
}

void P_bend_brush::ShowBrushPreview(int x, int y) {
  if (!Context().PaintBrush->pixels) return;
  PrintBrush(x, y);
  shown_ = Shown::Brush;
  shownX_ = x;
  shownY_ = y;
}

bool P_bend_brush::BeginResultPreview(int left, int top, int right, int bottom) {
  SetupClipView();
  if (!SaveBrushUnder(left, top, right, bottom)) return false;
  shown_ = Shown::Result;
  shownLeft_ = left;
  shownTop_ = top;
  shownRight_ = right;
  shownBottom_ = bottom;
  return true;
}

template <class Deform>
void P_bend_brush::ShowPreview(bool plainBrush, Deform deform) {
  ToolContext& c = Context();
  const int x = c.ShownCursor.x(), y = c.ShownCursor.y();
  if (c.ClickStage == csNone || plainBrush) {
    ShowBrushPreview(x, y);
    return;
  }
  const int left = ResultLeft(x), top = ResultTop(y);
  const int right = left + ResultWidth(x) - 1, bottom = top + ResultHeight(y) - 1;
  if (!BeginResultPreview(left, top, right, bottom)) return;
  deform(*c.PaintBrush, *c.ClipView, left, top, x, y);
  InvalidateImageRect(left, top, right, bottom);
}

// ---- bend up and down: columns lifted or lowered ----

void P_bend_brush_UnD::GrabCursor() { MoveCursorTo(OriginX + BrushWidth() / 2, OriginY + BrushHeight() / 2); }
int P_bend_brush_UnD::ResultLeft(int) { return OriginX; }
int P_bend_brush_UnD::ResultTop(int y) { return std::min(y - BrushHeight() / 2, OriginY); }
int P_bend_brush_UnD::ResultWidth(int) { return BrushWidth(); }
int P_bend_brush_UnD::ResultHeight(int y) { return BrushHeight() + std::abs(OriginY + BrushHeight() / 2 - y); }

void P_bend_brush_UnD::Render(int x, int y) {
  ToolContext& c = Context();
  Bend(*this, *c.UserBrush, *c.PaintBrush, true, 0, 0, x, y);
}

void P_bend_brush_UnD::ShowFeedback() {
  ShowPreview(BrushWidth() < 3, [this](Buffer& src, Buffer& dst, int left, int top, int x, int y) {
    Bend(*this, src, dst, true, left, top, x, y);
  });
}

// ---- bend left and right: rows moved sideways ----

void P_bend_brush_LnR::GrabCursor() { MoveCursorTo(OriginX + BrushWidth() / 2, OriginY + BrushHeight() / 2); }
int P_bend_brush_LnR::ResultLeft(int x) { return std::min(x - BrushWidth() / 2, OriginX); }
int P_bend_brush_LnR::ResultTop(int) { return OriginY; }
int P_bend_brush_LnR::ResultWidth(int x) { return BrushWidth() + std::abs(OriginX + BrushWidth() / 2 - x); }
int P_bend_brush_LnR::ResultHeight(int) { return BrushHeight(); }

void P_bend_brush_LnR::Render(int x, int y) {
  ToolContext& c = Context();
  Bend(*this, *c.UserBrush, *c.PaintBrush, false, 0, 0, x, y);
}

void P_bend_brush_LnR::ShowFeedback() {
  ShowPreview(BrushHeight() < 3, [this](Buffer& src, Buffer& dst, int left, int top, int x, int y) {
    Bend(*this, src, dst, false, left, top, x, y);
  });
}

// ---- shear up and down: the right edge follows the pointer ----

void P_shear_brush_UnD::Activate() {
  P_bend_brush::Activate();
  SetStatusHint("ShearBrush");
  SecondHint = "ShearBrush2";
}

void P_shear_brush_UnD::GrabCursor() { MoveCursorTo(OriginX + BrushWidth() - 1, OriginY + BrushHeight() - 1); }
int P_shear_brush_UnD::ResultLeft(int) { return OriginX; }
int P_shear_brush_UnD::ResultTop(int y) { return y < OriginY + BrushHeight() - 1 ? y - (BrushHeight() - 1) : OriginY; }
int P_shear_brush_UnD::ResultWidth(int) { return BrushWidth(); }
int P_shear_brush_UnD::ResultHeight(int y) { return BrushHeight() + std::abs(OriginY + BrushHeight() - 1 - y); }

void P_shear_brush_UnD::Render(int, int y) {
  ToolContext& c = Context();
  Shear(*c.UserBrush, *c.PaintBrush, true, 0, 0, BrushWidth() - 1, y - (OriginY + BrushHeight() - 1),
        OriginY - ResultTop(y));
}

void P_shear_brush_UnD::ShowFeedback() {
  ShowPreview(false, [this](Buffer& src, Buffer& dst, int left, int top, int, int y) {
    Shear(src, dst, true, left, top, BrushWidth() - 1, y - (OriginY + BrushHeight() - 1), OriginY - ResultTop(y));
  });
}

// ---- shear left and right: the bottom edge follows the pointer ----

void P_shear_brush_LnR::Activate() {
  P_bend_brush::Activate();
  SetStatusHint("ShearBrush");
  SecondHint = "ShearBrush2";
}

void P_shear_brush_LnR::GrabCursor() { MoveCursorTo(OriginX + BrushWidth() - 1, OriginY + BrushHeight() - 1); }
int P_shear_brush_LnR::ResultLeft(int x) { return x < OriginX + BrushWidth() - 1 ? x - (BrushWidth() - 1) : OriginX; }
int P_shear_brush_LnR::ResultTop(int) { return OriginY; }
int P_shear_brush_LnR::ResultWidth(int x) { return BrushWidth() + std::abs(OriginX + BrushWidth() - 1 - x); }
int P_shear_brush_LnR::ResultHeight(int) { return BrushHeight(); }

void P_shear_brush_LnR::Render(int x, int) {
  ToolContext& c = Context();
  Shear(*c.UserBrush, *c.PaintBrush, false, 0, 0, BrushHeight() - 1, x - (OriginX + BrushWidth() - 1),
        OriginX - ResultLeft(x));
}

void P_shear_brush_LnR::ShowFeedback() {
  ShowPreview(false, [this](Buffer& src, Buffer& dst, int left, int top, int x, int) {
    Shear(src, dst, false, left, top, BrushHeight() - 1, x - (OriginX + BrushWidth() - 1), OriginX - ResultLeft(x));
  });
}

}  // namespace tools
