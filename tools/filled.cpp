#include "tools/filled.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/document/stroke_driver.h"
#include "app/document/undo.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/feedback_view.h"
#include "tools/core/feedback_xor.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/fill.h"
#include "tools/flood/flood.h"
#include "tools/tool_table.h"

namespace tools {
namespace {

std::uint32_t ShapeColour() {
  const ToolContext& c = Context();
  return ((c.MouseShift & RightButton) ? c.BackColor : c.DrawColor) & flood::ColourMask;
}

bool IsOutline(std::uint32_t p) { return (p & OutlineBits) == OutlineBits; }

// The toggle of one pixel: a mark is set, or removed unless the pixel is outline.
void TogglePixel(std::uint32_t& p) {
  if (!(p & flood::RegionBit)) p |= flood::RegionBit;
  else if (!IsOutline(p)) p &= ~flood::RegionBit;
}

}  // namespace

void ToggleRow(int x, int y) {
  rasteron::Buffer& view = *Context().ClipView;
  const rasteron::Rect& clip = view.clip;
  if (!view.pixels || y < clip.top || y > clip.bottom) return;
  // Marks stop at the view's right edge: the fill pass sees nothing beyond it.
  const int right = clip.right;
  std::uint32_t* row = view.PixelAt(clip.left, y) - clip.left;
  int i = std::max(x, clip.left);
  while (i < right) {
    if (!(row[i] & flood::RegionBit)) {
      row[i] |= flood::RegionBit;
      // A marked pixel right after a newly marked one is left as it is.
      i += (row[i + 1] & flood::RegionBit) ? 2 : 1;
    } else {
      if (!IsOutline(row[i])) row[i] &= ~flood::RegionBit;
      ++i;
    }
  }
  if (i == right) TogglePixel(row[right]);
}

void OutlineSegment(P_filled& tool, int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return;
  const std::uint32_t value = ShapeColour() | OutlineBits;
  SetupClipView();
  rasteron::Buffer& view = *Context().ClipView;
  const rasteron::Rect& clip = view.clip;
  const int dir = Sign(y2 - y1);
  const bool xMajor = std::abs(x2 - x1) >= std::abs(y2 - y1);
  // A row is toggled once, at its last point of the walk; the start row only
  // when the outline turns there (a vertex it passes straight through was
  // toggled by the segment before).
  bool first = true;
  const auto toggle = [&](int x, int y) {
    if (!first || dir != tool.LastDir) ToggleRow(x + 1, y);
    first = false;
  };
  bool havePrevious = false;
  int px = 0, py = 0;
  WalkLine(x1, y1, x2, y2, [&](int x, int y, bool newRow) {
    if (view.pixels && x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom)
      *view.PixelAt(x, y) = value;
    if (xMajor) {
      if (havePrevious && newRow) toggle(px, py);
      px = x;
      py = y;
      havePrevious = true;
    } else {
      toggle(x, y);
    }
  });
  if (xMajor && !first) ToggleRow(px + 1, py);
  if (dir != 0) {
    tool.LastDir = dir;
    if (tool.FirstDir == -5) tool.FirstDir = dir;
  }
  InvalidateImageRect(x1, y1, x2, y2);
  ExtendDirtyRect(x1, y1, x2, y2);
}

bool NearPolygonStart(const P_filled& tool) {
  if (tool.FirstX == -1) return false;
  const ToolContext& c = Context();
  const double z = c.View.Factor();
  // Wide: the mouse can be far outside the view (a leave stores -32768).
  const auto dx = static_cast<std::int64_t>(tool.FirstX * z + z / 2 - c.ViewMouse.x());
  const auto dy = static_cast<std::int64_t>(tool.FirstY * z + z / 2 - c.ViewMouse.y());
  return dx * dx + dy * dy < 100;
}

void PolygonCursorTick() {
  ToolContext& c = Context();
  P_icon* tool = c.CurrentTool;
  if (c.FeedbackOutside || (tool != &fill_poly_tool && tool != &cut_poly_tool)) return;
  Host().SetActiveViewCursor(NearPolygonStart(*static_cast<P_filled*>(tool)) ? int(crCrossOk) : int(tool->Cursor));
}

void P_filled::Start(int x, int y) {
  FirstX = LastX = x;
  FirstY = LastY = y;
  FirstDir = -5;
  LastDir = 0;
  ResetDirtyRect();
}

void P_filled::CloseOutline() {
  int closing = Sign(FirstY - LastY);
  if (closing == 0) closing = LastDir;
  OutlineSegment(*this, LastX, LastY, FirstX, FirstY);
  // The one toggle the start vertex still needs when the outline passes
  // straight through it.
  if (closing == FirstDir) ToggleRow(FirstX + 1, FirstY);
}

void P_filled::CloseAndFill() {
  ToolContext& c = Context();
  // The image's pixels may have moved since the outline was last drawn (an
  // undo step restored meanwhile), and a closing segment of no length sets
  // up no view of its own.
  SetupClipView();
  CloseOutline();
  // The row toggles may leave marks right of the outline: the shape's too,
  // and the step is trimmed to all the fill paints.
  ShownFillTool().FillRegion(ShapeColour(), c.ClipView->clip);
  c.MarkModified();
  const DirtyRectangle& d = c.DirtyRect;
  InvalidateImageRect(d.left, d.top, d.right, d.bottom);
  // A shape that changed nothing (closed on its first pixel) takes its step back.
  FinishToolUndo(d.left, d.top, d.right, d.bottom);
}

void P_filled::Deactivate(P_icon* next) {
  // Suspended mid-shape: the outline and the marks drawn so far go with the
  // window's step, before any command can save or copy them. With a next
  // tool the tool manager has taken the step back already.
  if (!next && TakesUndo && Context().ClickStage != csNone && FirstX != -1)
    pixmora::UndoStep(Context().CurImage, false);
  FirstX = -1;
}

// ---- the freehand shape ----

void P_fill_draw::Activate() { SetStatusHint("Pen"); }

void P_fill_draw::HideFeedback() {
  const ToolContext& c = Context();
  if (c.ClickStage == csNone) FeedbackPixel(c.ShownCursor.x(), c.ShownCursor.y());
}

void P_fill_draw::ShowFeedback() {
  ToolContext& c = Context();
  const int x = c.ShownCursor.x(), y = c.ShownCursor.y();
  switch (c.ClickStage) {
    case csNone: FeedbackPixel(x, y); break;
    case csPressHeld:
      if (x != LastX || y != LastY) {
        OutlineSegment(*this, LastX, LastY, x, y);
        LastX = x;
        LastY = y;
      }
      break;
    case csOneClick:
      // A short press the window turned into a click: a one-pixel shape.
      if (FirstX == -1) break;
      if (x == FirstX && y == FirstY) {
        SetupClipView();
        rasteron::Buffer& view = *c.ClipView;
        const rasteron::Rect& clip = view.clip;
        if (view.pixels && x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom)
          *view.PixelAt(x, y) |= flood::RegionBit;
        ShownFillTool().FillRegion(ShapeColour(), clip);
        c.MarkModified();
        const DirtyRectangle& d = c.DirtyRect;
        InvalidateImageRect(d.left, d.top, d.right, d.bottom);
        FinishToolUndo(d.left, d.top, d.right, d.bottom);
      } else {
        CloseAndFill();
      }
      FirstX = -1;
      pixmora::Strokes().NextClickStage();
      break;
    default: break;
  }
}

void P_fill_draw::Click() {
  ToolContext& c = Context();
  if (c.ClickStage == csNone) {
    Start(c.ShownCursor.x(), c.ShownCursor.y());
    return;
  }
  if (FirstX == -1) return;
  CloseAndFill();
  FirstX = -1;
}

// ---- the polygon ----

void P_fill_poly::Activate() {
  SetStatusHint("FillPoly");
  FirstX = -1;
}

void P_fill_poly::PreviewLine() {
  ToolContext& c = Context();
  SetupClipView();
  const int x = c.ShownCursor.x(), y = c.ShownCursor.y();
  if (c.ClipView->pixels) c.ClipView->Line(Point(LastX, LastY), Point(x, y), FeedbackColor);
  InvalidateImageRect(LastX, LastY, x, y);
}

void P_fill_poly::HideFeedback() {
  const ToolContext& c = Context();
  if (c.FeedbackOutside) return;
  if (c.ClickStage == csNone) FeedbackPixel(c.ShownCursor.x(), c.ShownCursor.y());
  else PreviewLine();
}

void P_fill_poly::ShowFeedback() {
  const ToolContext& c = Context();
  if (c.FeedbackOutside) return;
  if (c.ClickStage != csNone) {
    const pixmora::TPoint s = c.ShownCursor;
    Host().SetStatusText(spSizes, "[" + std::to_string(s.x() - LastX) + "," + std::to_string(s.y() - LastY) + "]");
    PreviewLine();
  } else {
    FeedbackPixel(c.ShownCursor.x(), c.ShownCursor.y());
  }
}

void P_fill_poly::Click() {
  ToolContext& c = Context();
  const int x = c.ShownCursor.x(), y = c.ShownCursor.y();
  if (c.ClickStage == csNone || FirstX == -1) {
    Start(x, y);
    return;
  }
  // A release after a drag ends the sequence in the window whatever the stage
  // says, so it ends the polygon too, at the release point: no outline or
  // marks stay behind in the image.
  if (c.ClickStage == csPressHeld && !NearPolygonStart(*this)) {
    OutlineSegment(*this, LastX, LastY, x, y);
    LastX = x;
    LastY = y;
  }
  if (c.ClickStage == csPressHeld || NearPolygonStart(*this)) {
    CloseAndFill();
    FirstX = -1;
    return;
  }
  // The window takes the press as the start of a new click: the sequence goes on.
  c.ClickStage = csNone;
  if (x == LastX && y == LastY && !(x == FirstX && y == FirstY)) return;
  Host().SetStatusText(spSizes, "");
  OutlineSegment(*this, LastX, LastY, x, y);
  LastX = x;
  LastY = y;
}

}  // namespace tools
