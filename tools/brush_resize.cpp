/*
 * Turns a two-click drag into a radius: the first click fixes the centre, pointer moves build a
 * trial shape in PaintBrush and print it there, and the second click puts the radius to use. The
 * base class runs this sequence and asks its subclasses for the distance rule and the shape; the
 * spray variant only stores the number. PaintBrush and the brush handle are borrowed for the
 * preview, so leaving the tool has to give both back.
 */
#include "tools/brush_resize.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/document/undo.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/feedback_xor.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/tool_table.h"

namespace tools {

using rasteron::Pair;

namespace {

std::string DragText(int dx, int dy) { return "[" + std::to_string(dx) + "," + std::to_string(dy) + "]"; }

// PaintBrush as the shape of the radius; false without its memory.
bool MakeShape(P_resize& tool) {
  const int n = 2 * tool.Radius + 1;
  Buffer& paint = *Context().PaintBrush;
  // The buffer is kept while its size fits, so a pointer move that leaves the radius unchanged
  // allocates nothing. Radius must be set before the call: 10 asks for 21 x 21.
  if (paint.Width() != n || paint.Height() != n || !paint.pixels) paint.Alloc(Pair<int>(n, n));
  if (!paint.pixels) return false;
  tool.BuildResizeShape();
  return true;
}

}  // namespace

const char* P_resize::HintKey(bool placed) const { return placed ? "ResizeBrush2" : "ResizeBrush"; }

void P_resize::Activate() {
  ToolContext& c = Context();
  // The launcher activates its target and SelectTool then activates it
  // again: the handle to remember is the one before the first.
  if (!launched_) SavedHandle = c.Brush.Handle;
  launched_ = c.CurrentTool == &brush_resize_tool;
  c.Brush.Handle = bhCentre;
  SetStatusHint(HintKey(false));
}

void P_resize::Deactivate(P_icon*) { RestoreBrush(); }

void P_resize::RestoreBrush() {
  ToolContext& c = Context();
  c.Brush.Handle = SavedHandle;
  // The previews replaced PaintBrush; it follows the user brush again.
  UpdatePaintBrush(false);
}

int P_resize::RadiusAt(int x, int y) {
  // The clamp makes a second click on the centre itself give radius 1, not 0.
  return std::clamp(ResizeRadius(x - CentreX, y - CentreY), MinResizeRadius, MaxResizeRadius);
}

void P_resize::ShowFeedback() {
  ToolContext& c = Context();
  const pixmora::TPoint p = c.ShownCursor;
  if (c.ClickStage == csNone) {
    FeedbackPixel(p.x(), p.y());
    return;
  }
  Radius = static_cast<std::int16_t>(RadiusAt(p.x(), p.y()));
  Host().SetStatusText(spSizes, DragText(p.x() - CentreX, p.y() - CentreY));
  // Remembered because HideFeedback may erase only a preview that was printed; without memory for
  // the shape there is none.
  previewShown_ = MakeShape(*this);
  if (previewShown_) PrintBrush(CentreX, CentreY);
}

void P_resize::HideFeedback() {
  const ToolContext& c = Context();
  const pixmora::TPoint p = c.ShownCursor;
  if (c.ClickStage == csNone) {
    FeedbackPixel(p.x(), p.y());
    return;
  }
  Host().SetStatusText(spSizes, DragText(p.x() - CentreX, p.y() - CentreY));
  if (previewShown_) EraseBrushPreview(CentreX, CentreY);
  previewShown_ = false;
}

void P_resize::Click() {
  ToolContext& c = Context();
  const pixmora::TPoint p = c.ImageCursor;  // the press itself: a shown cursor may be stale
  if (c.ClickStage == csNone) {
    SetStatusHint(HintKey(true));
    CentreX = p.x();
    CentreY = p.y();
    return;
  }
  Radius = static_cast<std::int16_t>(RadiusAt(p.x(), p.y()));
  ApplyRadius();
}

void P_resize::ApplyRadius() {
  ToolContext& c = Context();
  // The step keeps the user's handle, not the centre the resizer works with.
  c.Brush.Handle = SavedHandle;
  if (!pixmora::PushUndo(c.UserBrush, "ResizeBr", nullptr, -1, 0, 0, 0)) {
    ReselectLastTool(false);
    return;
  }
  Buffer user;
  const int n = 2 * Radius + 1;
  user.Alloc(Pair<int>(n, n));
  // Both buffers must have their memory before UserBrush changes; on failure only the step just
  // opened is taken back.
  if (!user.pixels || !MakeShape(*this)) {
    Host().LangMessageBox("BrTooBig", "Err", ErrorIcon);
    pixmora::UndoStep(c.UserBrush, false);
    ReselectLastTool(false);
    return;
  }
  user.Copy(*c.PaintBrush, Pair<int>(0, 0), NoKey);
  // Only the Buffer part is assigned; whatever else the UserBrush object holds stays.
  static_cast<Buffer&>(*c.UserBrush) = user;
  c.Brush.PresetSize = Radius;
  // Leaving runs the launcher's empty Deactivate: the new brush stays.
  c.CurrentTool = &brush_resize_tool;
  ReselectLastTool(false);
  SetBrushModeColor();
}

// A drag of (2, 2) is 2.83 long and rounds to 3; squaring as double keeps long drags from
// overflowing int.
int P_resize_crc::ResizeRadius(int dx, int dy) { return int(std::sqrt(double(dx) * dx + double(dy) * dy) + 0.5); }

void P_resize_crc::BuildResizeShape() {
  ToolContext& c = Context();
  Buffer& paint = *c.PaintBrush;
  // The circle does not reach the corners of the square, so they must be made transparent first.
  paint.Box(paint.clip, TransparentPixel);
  FilledCircle(paint, Radius, Radius, c.DrawColor, Radius);
}

// The larger distance puts the square's edge level with the pointer: (-7, 3) gives radius 7, a 15
// x 15 brush.
int P_resize_box_brush::ResizeRadius(int dx, int dy) { return std::max(std::abs(dx), std::abs(dy)); }

void P_resize_box_brush::BuildResizeShape() {
  ToolContext& c = Context();
  c.PaintBrush->Box(c.PaintBrush->clip, c.DrawColor);
}

const char* P_resize_spray::HintKey(bool placed) const { return placed ? "ResizeSpray2" : "ResizeSpray"; }

void P_resize_spray::ApplyRadius() { SprayRadius = Radius; }

void P_brush_resize::Activate() {
  Context().NextToolAfterCommand = Target;
  if (Target) Target->Activate();
}

}  // namespace tools
