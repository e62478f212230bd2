#include "tools/line.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/document/undo.h"
#include "tools/core/brush.h"
#include "tools/core/feedback_brush.h"
#include "tools/core/feedback_view.h"
#include "tools/core/feedback_xor.h"
#include "tools/core/option_bar_model.h"
#include "tools/core/option_handlers.h"
#include "tools/core/tool_context.h"
#include "tools/core/tool_host.h"
#include "tools/core/tool_manager.h"

namespace tools {

namespace {

// The option bar's three values and the tool's remembered ones. Without the
// bar (no control at the index) the remembered value stands.
void ReadOption(int index, std::int32_t& value) {
  if (const OptionControl* control = Options().OptionControls(index))
    value = static_cast<std::int32_t>(std::trunc(control->Value));
}
void ReadOptions(std::int32_t& mode, std::int32_t& value, std::int32_t& arrow) {
  ReadOption(loSpacingMode, mode);
  ReadOption(loSpacingValue, value);
  ReadOption(loArrowSize, arrow);
}
void WriteOptions(std::int32_t mode, std::int32_t value, std::int32_t arrow) {
  // Writing the values must not run the bar's old handlers on a preview not shown yet.
  for (const int index : {loSpacingMode, loSpacingValue, loArrowSize}) BindToolOption(index, {});
  SetToolOption(loSpacingMode, float(mode));
  SetToolOption(loSpacingValue, float(value));
  SetToolOption(loArrowSize, float(arrow));
  // The preview follows every change.
  for (const int index : {loSpacingMode, loSpacingValue, loArrowSize}) BindToolOption(index, LineParamChange);
}

void ShowOffset(pixmora::TPoint c, std::int32_t sx, std::int32_t sy) {
  Host().SetStatusText(spSizes, "[" + std::to_string(c.x() - sx) + "," + std::to_string(c.y() - sy) + "]");
}

int AxisLength(int x1, int y1, int x2, int y2) { return std::max(std::abs(x2 - x1), std::abs(y2 - y1)); }

// The dotted XOR line from a to b with the spacing the prints will have.
void PreviewLine(Point a, Point b, float spacing) {
  if (Buffer* image = Context().CurImage) DashedLine(*image, a.x, a.y, b.x, b.y, spacing, 1);
  InvalidateImageRect(a.x, a.y, b.x, b.y);
}

// A continuous tool's next piece gets an undo step of its own. False when
// none could be opened: the chain ends there, so the finished pieces keep
// their steps intact.
bool OpenNextStep(const std::string& name) {
  ToolContext& c = Context();
  return c.CurImage && pixmora::PushUndo(c.CurImage, name, nullptr, -1, -1, -1, -1);
}

}  // namespace

float LineSpacing(std::int32_t mode, std::int32_t value, float length) {
  switch (mode) {
    case lsDistance: return static_cast<float>(value);
    case lsCount: return value >= 2 ? length / static_cast<float>(value - 1) : 1.0f;
    default: return 1.0f;
  }
}

int CurveLength(Point start, Point control, Point end) {
  const std::array<Point, 17> p = CurvePoints(start, control, end);
  int length = 0;
  for (int k = 1; k <= 16; ++k) length += AxisLength(p[k - 1].x, p[k - 1].y, p[k].x, p[k].y);
  return length;
}

Point CurveControl(Point start, Point end, Point through) {
  // Integer division truncates toward zero, as the halving must.
  return Point(2 * through.x - (start.x + end.x) / 2, 2 * through.y - (start.y + end.y) / 2);
}

// ---- lines ----

void P_line::Activate() {
  SetStatusHint("LnStr");
  WriteOptions(SpacingMode, SpacingValue, ArrowSize);
}

void P_line::Deactivate(P_icon*) { ReadOptions(SpacingMode, SpacingValue, ArrowSize); }

void P_line::ShowFeedback() {
  const ToolContext& c = Context();
  if (c.ClickStage == csNone) {
    PrintBrush(c.ShownCursor.x(), c.ShownCursor.y());
    return;
  }
  ShowOffset(c.ShownCursor, StartX, StartY);
  ReadOptions(SpacingMode, SpacingValue, ArrowSize);
  HideFeedback();  // XOR drawing is its own inverse
}

void P_line::HideFeedback() {
  const ToolContext& c = Context();
  const Point cur(c.ShownCursor.x(), c.ShownCursor.y()), start(StartX, StartY);
  if (c.ClickStage == csNone) {
    EraseBrushPreview(cur.x, cur.y);
    return;
  }
  if (const int length = ArrowLength(ArrowSize))
    for (const double angle : {-30.0, 30.0}) PreviewLine(ArrowPoint(cur, start, angle, length), cur, 1);
  PreviewLine(start, cur, LineSpacing(SpacingMode, SpacingValue, float(AxisLength(StartX, StartY, cur.x, cur.y))));
}

void P_line::Click() {
  ToolContext& c = Context();
  const Point cur(c.ShownCursor.x(), c.ShownCursor.y()), start(StartX, StartY);
  if (c.ClickStage == csNone) {
    SetStatusHint("LnEnd");
    StartX = cur.x;
    StartY = cur.y;
    return;
  }
  Host().SetStatusText(spSizes, "");
  const bool right = c.MouseShift & RightButton;
  if (right) UpdatePaintBrush(true);
  ReadOptions(SpacingMode, SpacingValue, ArrowSize);
  const float spacing = LineSpacing(SpacingMode, SpacingValue, float(AxisLength(StartX, StartY, cur.x, cur.y)));
  ResetDirtyRect();
  if (const int length = ArrowLength(ArrowSize)) {
    for (const double angle : {-30.0, 30.0}) {
      const Point wing = ArrowPoint(cur, start, angle, length);
      BrushLine(wing.x, wing.y, cur.x, cur.y, 1, 1);
      ExtendDirtyRect(wing.x, wing.y, cur.x, cur.y);
    }
  }
  BrushLine(start.x, start.y, cur.x, cur.y, spacing, 1);
  ExtendDirtyRect(start.x, start.y, cur.x, cur.y);
  const DirtyRectangle& d = c.DirtyRect;
  FinishBrushUndo(d.left, d.top, d.right, d.bottom);
  if (right) UpdatePaintBrush(false);
  c.MarkModified();
  if (!IsContinuous()) return;
  // The next piece starts at this end, as after a first click. A piece that
  // ended on a release, or whose step cannot be opened, ends the chain: stage
  // 2 makes the window close the sequence.
  if (!c.MouseButtonDown || !OpenNextStep(IconName)) {
    c.ClickStage = csTwoClicks;
    return;
  }
  c.ClickStage = csNone;
  SetStatusHint("LnEnd");
  StartX = cur.x;
  StartY = cur.y;
}

// ---- curves ----

void P_spline::Activate() {
  SetStatusHint("SplnStr");
  WriteOptions(SpacingMode, SpacingValue, ArrowSize);
}

void P_spline::Deactivate(P_icon*) { ReadOptions(SpacingMode, SpacingValue, ArrowSize); }

void P_spline::ShowFeedback() {
  const ToolContext& c = Context();
  if (c.ClickStage == csNone) {
    PrintBrush(c.ShownCursor.x(), c.ShownCursor.y());
    return;
  }
  if (c.ClickStage != csTwoClicks) ShowOffset(c.ShownCursor, StartX, StartY);
  ReadOptions(SpacingMode, SpacingValue, ArrowSize);
  HideFeedback();
}

void P_spline::HideFeedback() {
  const ToolContext& c = Context();
  const Point cur(c.ShownCursor.x(), c.ShownCursor.y()), start(StartX, StartY), end(EndX, EndY);
  if (c.ClickStage == csNone) {
    EraseBrushPreview(cur.x, cur.y);
    return;
  }
  if (c.ClickStage != csTwoClicks) {
    PreviewLine(start, cur, LineSpacing(SpacingMode, SpacingValue, float(AxisLength(start.x, start.y, cur.x, cur.y))));
    return;
  }
  const Point k = CurveControl(start, end, cur);
  // The last print would be lost to rounding without the 0.05.
  const float spacing = LineSpacing(SpacingMode, SpacingValue, float(CurveLength(start, k, end)) - 0.05f);
  if (Buffer* image = c.CurImage) CurvePreview(*image, start, k, end, spacing, ArrowSize);
  InvalidateImageRect(std::min({start.x, k.x, end.x}), std::min({start.y, k.y, end.y}), std::max({start.x, k.x, end.x}),
                      std::max({start.y, k.y, end.y}));
}

void P_spline::Click() {
  ToolContext& c = Context();
  const Point cur(c.ShownCursor.x(), c.ShownCursor.y());
  switch (c.ClickStage) {
    case csNone:
      SetStatusHint("SplnEnd");
      StartX = cur.x;
      StartY = cur.y;
      return;
    case csOneClick:
    case csPressHeld:
      SetStatusHint("SplnCtr");
      EndX = cur.x;
      EndY = cur.y;
      Host().SetStatusText(spSizes, "");
      return;
    default: break;
  }
  const bool right = c.MouseShift & RightButton;
  UpdatePaintBrush(right);
  ReadOptions(SpacingMode, SpacingValue, ArrowSize);
  const Point start(StartX, StartY), end(EndX, EndY), k = CurveControl(start, end, cur);
  const float spacing = LineSpacing(SpacingMode, SpacingValue, float(CurveLength(start, k, end)) - 0.05f);
  BrushCurve(start.x, start.y, k.x, k.y, end.x, end.y, spacing, ArrowSize);
  if (right) UpdatePaintBrush(false);
  c.MarkModified();
  if (!IsContinuous()) return;
  if (!OpenNextStep(IconName)) {
    c.ClickStage = csTwoClicks;  // the window ends the sequence
    return;
  }
  StartX = EndX;
  StartY = EndY;
  c.ClickStage = csNone;
  c.FeedbackOutside = true;  // the preview was hidden before the click
  SetStatusHint("SplnEnd");
}

}  // namespace tools
