#include "tools/cut.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/document/selection_outline.h"
#include "app/document/stroke_driver.h"
#include "app/document/undo.h"
#include "tools/core/brush.h"
#include "tools/core/feedback.h"
#include "tools/core/feedback_canvas.h"
#include "tools/core/feedback_shapes.h"
#include "tools/core/feedback_view.h"
#include "tools/core/feedback_xor.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"
#include "tools/cut_region.h"
#include "tools/flood/flood.h"
#include "tools/tool_table.h"

namespace tools {

namespace {

using pixmora::SelectionBit;
using rasteron::Rect;

std::string SizeText(int w, int h) { return "[" + std::to_string(w) + "," + std::to_string(h) + "]"; }

bool RowSelected(const pixmora::UDBuffer& image, int y, int left, int right) {
  for (int x = left; x <= right; ++x)
    if (*image.PixelAt(x, y) & SelectionBit) return true;
  return false;
}

bool ColumnSelected(const pixmora::UDBuffer& image, int x, int top, int bottom) {
  for (int y = top; y <= bottom; ++y)
    if (*image.PixelAt(x, y) & SelectionBit) return true;
  return false;
}

// Shrinks the box to the selected pixels left in it.
void TightenSelectionBox(pixmora::UDBuffer& image) {
  std::int32_t &l = image.SelLeft, &t = image.SelTop, &r = image.SelRight, &b = image.SelBottom;
  while (t <= b && !RowSelected(image, t, l, r)) ++t;
  while (b >= t && !RowSelected(image, b, l, r)) --b;
  while (l <= r && !ColumnSelected(image, l, t, b)) ++l;
  while (r >= l && !ColumnSelected(image, r, t, b)) --r;
}

void SelectRectangle(const Rect& r) {
  pixmora::UDBuffer& image = *Context().CurImage;
  ResetDirtyRect();
  const bool alt = AltHeld();
  if (!alt && !CtrlHeld() && image.Outline) {
    ExtendDirtyRect(image.SelLeft, image.SelTop, image.SelRight, image.SelBottom);
    pixmora::ClearSelection(image, false);
  }
  // The step covers the rectangle also when Alt then shrinks the box inside it.
  ExtendDirtyRect(r.left, r.top, r.right, r.bottom);
  rasteron::Buffer view(image, r, true);
  if (alt) {
    view.Bool(1, ~SelectionBit);
    TightenSelectionBox(image);
  } else {
    view.Bool(2, SelectionBit);
    pixmora::UnionSelectionBox(image, r.left, r.top, r.right, r.bottom);
  }
  if (image.SelectionBoxEmpty()) {
    pixmora::ClearSelection(image, false);
    image.SetEmptySelectionBox();
  } else {
    pixmora::TraceSelection(image, true);
    pixmora::ZoomSelectionOutline(image);
    ExtendDirtyRect(image.SelLeft, image.SelTop, image.SelRight, image.SelBottom);
  }
  const DirtyRectangle& d = Context().DirtyRect;
  FinishToolUndo(d.left, d.top, d.right, d.bottom);
  ShowToolFeedback();
}

void CutRectangle(const P_icon& tool, const Rect& r) {
  ToolContext& c = Context();
  pixmora::UDBuffer& image = *c.CurImage;
  const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  const unsigned back = c.BackColor & flood::ColourMask;
  bool brushStep = false;
  if (c.UserBrush->pixels) {
    if (!pixmora::PushUndo(c.UserBrush, tool.IconName, nullptr, -1, 0, 0, 0)) return;
    brushStep = true;
  }
  // New pixels first: a brush that cannot be had leaves the old one whole.
  rasteron::Buffer user, paint;
  user.Alloc({w, h});
  paint.Alloc({w, h});
  if (!user.pixels || !paint.pixels) {
    Host().LangMessageBox("BrTooBig", "Err", ErrorIcon);
    if (brushStep) pixmora::UndoStep(c.UserBrush, false);
    ReselectLastTool(false);
    return;
  }
  user.Copy(rasteron::Buffer(image, r, false), {0, 0}, NoKey);
  // Colours only, the flags cleared first: a selected pixel of the
  // background colour becomes see-through too, and no flag of the image's
  // travels with the brush.
  user.Bool(1, flood::ColourMask);
  user.ChColor(back, TransparentPixel);
  if (RightButtonHeld() && pixmora::PushUndo(&image, tool.IconName, nullptr, r.left, r.top, r.right, r.bottom)) {
    SetupClipView();
    c.ClipView->Box(r, back);
    image.Modified += 1;
    InvalidateImageRect(r.left, r.top, r.right, r.bottom);
  }
  static_cast<rasteron::Buffer&>(*c.UserBrush) = user;
  static_cast<rasteron::Buffer&>(*c.PaintBrush) = paint;
  c.Brush.Extra.hot_x = r.left;
  c.Brush.Extra.hot_y = r.top;
  c.Brush.Extra.back_color = back;
  c.Brush.Multicolor = 1;
  // The brush lies exactly on the pixels it came from.
  const rasteron::Pair<int> handle = BrushHandleOffset();
  MoveCursorTo(r.left + handle.x, r.top + handle.y);
  OptimizeBrush();
  SetBrushModePaint();
  SelectTool(&pen_disc_tool, false, -1);
}

int Trunc(long double v) { return static_cast<int>(v); }

bool ResizeToolCurrent() { return Context().CurrentTool == &cut_resize_tool; }

long double Width() { return GetToolOption(cbWidth); }
long double Height() { return GetToolOption(cbHeight); }
void FollowRatio() {
  if (Width() != 0) cut_resize_tool.Ratio = double(Height() / Width());
}

// One step of the proportional keys: the longer side moves by step and the
// other follows the ratio; on a square the height moves.
void ResizeKeepingRatio(int step) {
  const double ratio = cut_resize_tool.Ratio > 0 ? cut_resize_tool.Ratio : double(Height() / Width());
  CutRatioFollows = 0;
  if (Trunc(Width()) > Trunc(Height())) {
    const long double w = Width() + step;
    SetToolOption(cbWidth, float(w));
    SetToolOption(cbHeight, float(w * ratio + 0.5));
  } else {
    const long double h = Height() + step;
    SetToolOption(cbHeight, float(h));
    SetToolOption(cbWidth, float(h / ratio + 0.5));
  }
  CutRatioFollows = 1;
}

int ImageWidth() { return Context().CurImage ? Context().CurImage->Width() : 0; }
int ImageHeight() { return Context().CurImage ? Context().CurImage->Height() : 0; }

}  // namespace

// ---- the rectangles ----

void P_cut::Click() {
  ToolContext& c = Context();
  if (!c.CurImage || !c.CurImage->pixels) return;
  int x2 = c.ShownCursor.x(), y2 = c.ShownCursor.y();
  if (c.ClickStage == csNone && BeginCut(x2, y2)) return;
  int x1 = AnchorX, y1 = AnchorY;
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x2 = std::min(x2, c.CurImage->Width() - 1);
  y2 = std::min(y2, c.CurImage->Height() - 1);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  const Rect r(x1, y1, x2, y2);
  if (ToolContext::InstBrush()) {
    if (!r.Empty()) CutRectangle(*this, r);
  } else if (r.Empty()) {
    FinishToolUndo(0, 0, -1, -1);  // wholly outside: nothing to select
  } else {
    SelectRectangle(r);
  }
}

void P_cut::ShowFigure(Figure figure, int x1, int y1, int x2, int y2) {
  shown_ = figure;
  fx1_ = x1;
  fy1_ = y1;
  fx2_ = x2;
  fy2_ = y2;
  RepaintFigure();
}

void P_cut::RepaintFigure() const {
  // Outside the view's paint these only invalidate where the figure lies.
  if (shown_ == Figure::CrossHair) CanvasCrossHair(fx1_, fy1_);
  else if (shown_ == Figure::Frame) CanvasRectangle(fx1_, fy1_, fx2_, fy2_);
}

void P_cut::HideFigure() {
  if (shown_ == Figure::CrossHair) InvalidateCrossHair(fx1_, fy1_);
  else if (shown_ == Figure::Frame) InvalidateFrame(fx1_, fy1_, fx2_, fy2_);
  shown_ = Figure::None;
}

void P_cut_box::Activate() {
  SetStatusHint("CutBrush");
  Context().FeedbackOnCanvas = true;
}

void P_cut_box::Deactivate(P_icon*) {
  HideFigure();
  Context().FeedbackOnCanvas = false;
}

bool P_cut_box::BeginCut(int x, int y) {
  SetStatusHint("CutBrush2");
  AnchorX = x;
  AnchorY = y;
  return true;
}

void P_cut_box::ShowFeedback() {
  const ToolContext& c = Context();
  const pixmora::TPoint s = c.ShownCursor;
  if (c.ClickStage == csNone) {
    ShowFigure(Figure::CrossHair, s.x(), s.y(), s.x(), s.y());
    return;
  }
  ShowFigure(Figure::Frame, AnchorX, AnchorY, s.x(), s.y());
  Host().SetStatusText(spSizes, SizeText(std::abs(s.x() - AnchorX) + 1, std::abs(s.y() - AnchorY) + 1));
}

void P_cut_resize::Activate() {
  SetStatusHint("CutResize");
  SetToolOption(cbWidth, float(SavedW));
  SetToolOption(cbHeight, float(SavedH));
  const double w = OptionOr(cbWidth, SavedW), h = OptionOr(cbHeight, SavedH);
  if (w != 0) Ratio = h / w;
  BindToolOption(cbReset, ResetSizeClick);
  BindToolOption(cbWidth, CutSizeChanged);
  BindToolOption(cbHeight, CutSizeChanged);
  BindToolOption(cbDouble, DoubleAreaClick);
  BindToolOption(cbHalve, HalveAreaClick);
  Context().FeedbackOnCanvas = true;
}

void P_cut_resize::Deactivate(P_icon*) {
  SavedW = Trunc(OptionOr(cbWidth, SavedW));
  SavedH = Trunc(OptionOr(cbHeight, SavedH));
  HideFigure();
  Context().FeedbackOnCanvas = false;
}

bool P_cut_resize::BeginCut(int x, int y) {
  // The far corner: the click is the top-left one.
  AnchorX = std::min(Trunc(OptionOr(cbWidth, SavedW)) + x - 1, ImageWidth() - 1);
  AnchorY = std::min(Trunc(OptionOr(cbHeight, SavedH)) + y - 1, ImageHeight() - 1);
  return false;
}

void P_cut_resize::ShowFeedback() {
  const pixmora::TPoint s = Context().ShownCursor;
  FrameW = Trunc(OptionOr(cbWidth, SavedW));
  FrameH = Trunc(OptionOr(cbHeight, SavedH));
  ShowFigure(Figure::Frame, s.x(), s.y(), s.x() + FrameW - 1, s.y() + FrameH - 1);
  Host().SetStatusText(spSizes, SizeText(FrameW, FrameH));
}

// ---- the freehand outline ----

namespace {

// The outline is closed and marked: the region becomes selection or brush.
template <class Tool>
void FinishOutline(Tool& tool) {
  ResetDirtyRect();
  const bool taken = FinishRegion();
  tool.FirstX = -1;
  tool.OwnStep = false;
  EndInstantCut(taken);
}

// In instant-brush mode the outline tools open their own step; false when
// it could not be had, and the outline does not start.
template <class Tool>
bool OpenOwnStep(Tool& tool) {
  if (!ToolContext::InstBrush()) return true;
  if (tool.OwnStep) pixmora::UndoStep(Context().CurImage, false);
  tool.OwnStep = OpenImageStep(tool);
  return tool.OwnStep;
}

// Left mid-outline: the outline and the marks go with the unfinished step,
// in both modes.
template <class Tool>
void TakeBackOutline(Tool& tool) {
  if (tool.OwnStep) pixmora::UndoStep(Context().CurImage, false);
  tool.OwnStep = false;
}

}  // namespace

void P_cut_draw::Activate() { SetStatusHint("CutDraw"); }

void P_cut_draw::Deactivate(P_icon* next) {
  TakeBackOutline(*this);
  P_fill_draw::Deactivate(next);
}

void P_cut_draw::Click() {
  ToolContext& c = Context();
  if (c.ClickStage == csNone) {
    FirstX = -1;
    if (!OpenOwnStep(*this)) return;
    Start(c.ShownCursor.x(), c.ShownCursor.y());
    return;
  }
  if (FirstX == -1) return;
  CloseOutline();
  FinishOutline(*this);
}

void P_cut_draw::ShowFeedback() {
  ToolContext& c = Context();
  const int x = c.ShownCursor.x(), y = c.ShownCursor.y();
  switch (c.ClickStage) {
    case csNone: FeedbackPixel(x, y); break;
    case csPressHeld:
      if (FirstX != -1 && (x != LastX || y != LastY)) {
        OutlineSegment(*this, LastX, LastY, x, y);
        LastX = x;
        LastY = y;
      }
      break;
    case csOneClick:
      // A short press the window turned into a click: the outline ends at
      // the first movement after it.
      c.ClickStage = csTwoClicks;
      if (FirstX != -1) {
        if (x == FirstX && y == FirstY) {
          // One pixel: the mark alone, its colour comes back from the step.
          SetupClipView();
          const rasteron::Rect& clip = c.ClipView->clip;
          if (c.ClipView->pixels && x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom)
            *c.ClipView->PixelAt(x, y) = pixmora::RegionBit;
          FinishOutline(*this);
        } else {
          Click();
        }
      }
      // After a cut the dotted pen is current and its sequence is its own.
      if (c.CurrentTool == this) pixmora::Strokes().NextClickStage();
      break;
    default: break;
  }
}

// ---- the polygon ----

void P_cut_poly::Activate() {
  SetStatusHint("CutPoly");
  FirstX = -1;
}

void P_cut_poly::Deactivate(P_icon* next) {
  TakeBackOutline(*this);
  P_fill_poly::Deactivate(next);
}

void P_cut_poly::Click() {
  ToolContext& c = Context();
  const int x = c.ShownCursor.x(), y = c.ShownCursor.y();
  if (c.ClickStage == csNone || FirstX == -1) {
    FirstX = -1;
    if (!OpenOwnStep(*this)) return;
    Start(x, y);
    return;
  }
  const bool near = NearPolygonStart(*this);
  // A release after a drag ends the sequence in the window, so it closes the
  // polygon at the release point.
  if (c.ClickStage == csPressHeld && !near) {
    OutlineSegment(*this, LastX, LastY, x, y);
    LastX = x;
    LastY = y;
  }
  if (c.ClickStage == csPressHeld || near) {
    CloseOutline();
    FinishOutline(*this);
    return;
  }
  P_fill_poly::Click();  // one more vertex
}

// ---- the magic wand ----

void P_cut_wand::Activate() {
  SetStatusHint("CutWand");
  SetToolOption(fbTolerance, float(Tolerance));
}

void P_cut_wand::Click() {
  ToolContext& c = Context();
  SetupClipView();
  if (!c.CurImage || !c.CurImage->pixels) return;
  const int tolerance = std::clamp(Trunc(OptionOr(fbTolerance, Tolerance)), 0, flood::MaxTolerance);
  if (ToolContext::InstBrush() && !OpenImageStep(*this)) return;
  // Always through edge neighbours only, measured against the clicked pixel.
  flood::MarkRegion(*c.ClipView, c.ShownCursor.x(), c.ShownCursor.y(), tolerance, false);
  ResetDirtyRect();
  const bool taken = FinishRegion();
  if (taken) {
    // A copy leaves the image as it was, and a cut has counted its change.
    if (!ToolContext::InstBrush()) c.CurImage->Modified += 1;
    InvalidateImageRect(0, 0, c.CurImage->Width() - 1, c.CurImage->Height() - 1);
  }
  EndInstantCut(taken);
}

// ---- the mode and the hot keys ----

void ApplyInstantBrushOption() {
  const bool on = ToolContext::InstBrush();
  for (P_icon* tool : {static_cast<P_icon*>(&cut_box_tool), static_cast<P_icon*>(&cut_resize_tool),
                       static_cast<P_icon*>(&cut_draw_tool), static_cast<P_icon*>(&cut_poly_tool),
                       static_cast<P_icon*>(&cut_wand_tool)}) {
    tool->Flags = on ? tfTemporary : 0;
    tool->TakesUndo = !on;
  }
}

void CutResizeNarrower() {
  if (!ResizeToolCurrent() || !(Width() > 1)) return;
  SetToolOption(cbWidth, float(Width() - 1));
  FollowRatio();
}

void CutResizeWider() {
  if (!ResizeToolCurrent() || !(Width() < ImageWidth())) return;
  SetToolOption(cbWidth, float(Width() + 1));
  FollowRatio();
}

void CutResizeLower() {
  if (!ResizeToolCurrent() || !(Height() > 1)) return;
  SetToolOption(cbHeight, float(Height() - 1));
  FollowRatio();
}

void CutResizeTaller() {
  if (!ResizeToolCurrent() || !(Height() < ImageHeight())) return;
  SetToolOption(cbHeight, float(Height() + 1));
  FollowRatio();
}

void CutResizeSmaller() {
  if (!ResizeToolCurrent() || !(Width() > 1 && Height() > 1)) return;
  ResizeKeepingRatio(-1);
}

void CutResizeLarger() {
  if (!ResizeToolCurrent() || !(Width() < ImageWidth() && Height() < ImageHeight())) return;
  ResizeKeepingRatio(1);
}

std::uint8_t CutRatioFollows = 1;

void CutSizeChanged() {
  UpdateToolFeedback(true, true);
  const long double width = GetToolOption(cbWidth);
  // The field's minimum is 1; a description without one must not divide by 0.
  if (CutRatioFollows && width != 0) cut_resize_tool.Ratio = double(GetToolOption(cbHeight) / width);
}

void ResetSizeClick() {
  SetToolOption(cbWidth, 384);
  SetToolOption(cbHeight, 288);
}

void DoubleAreaClick() {
  for (const int i : {cbWidth, cbHeight})
    if (const long double v = GetToolOption(i); v < 8192) SetToolOption(i, float(v * 2));
}

void HalveAreaClick() {
  for (const int i : {cbWidth, cbHeight})
    if (const long double v = GetToolOption(i); v > 1) SetToolOption(i, float(v / 2));
}

}  // namespace tools
