#include "app/document/stroke_driver.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "app/document/selection_outline.h"
#include "app/document/tool_codes.h"
#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/services/tool_link.h"
#include "app/shell.h"

namespace pixmora {

// MouseShift keeps the shift state's bits as they are.
static_assert(int(ShiftKey) == int(platform::ssShift) && int(AltKey) == int(platform::ssAlt) &&
              int(CtrlKey) == int(platform::ssCtrl) && int(LeftButton) == int(platform::ssLeft) &&
              int(RightButton) == int(platform::ssRight) && int(MiddleButton) == int(platform::ssMiddle));

namespace {

// Flags bit of a tool that gives way to the last tool when its sequence ends.
constexpr unsigned TemporaryTool = 1;
// A lock is decided once the mouse has gone further than this along one axis.
constexpr int LockThreshold = 4;

// The view pixel that ends the image: x at or past size * z is clamped to the
// first view pixel of the last image pixel.
int ClampToImage(int v, int size, double z) {
  v = std::max(v, 0);
  if (v >= size * z) v = int(z * (size - 1));
  return v;
}

QPoint ClampToView(QPoint p, QSize view) {
  return {std::clamp(p.x(), 0, std::max(view.width() - 1, 0)), std::clamp(p.y(), 0, std::max(view.height() - 1, 0))};
}

}  // namespace

TStrokeWindow::~TStrokeWindow() = default;

QSize TStrokeWindow::ViewSize() const {
  const QSize image = ImageSize();
  const double z = ZoomFactor();
  return {int(image.width() * z), int(image.height() * z)};
}

void TStrokeWindow::PaintSelectionOutline() {
  if (UDBuffer* doc = Document()) DrawSelectionOutline(*doc, false);
}

platform::TShiftState ToolShiftState(platform::TShiftState shift) {
  if (!shift.testFlag(platform::ssCtrl) || !shift.testFlag(platform::ssShift)) return shift;
  shift &= ~platform::TShiftState(platform::ssCtrl | platform::ssShift);
  return shift | platform::ssAlt;
}

bool EdgeRuleHolds(int edgeMode, int clickStage) {
  return clickStage != csNone &&
         (edgeMode == emClampedInSequence ||
          (edgeMode == emClampedAwaitingClicks && (clickStage == csOneClick || clickStage == csTwoClicks)));
}

void StrokeDriver::ApplyShiftLock(platform::TShiftState shift, int& X, int& Y) {
  if (!shift.testFlag(platform::ssShift)) shiftLock_ = false;
  if (!shiftLock_) {
    lockAxis_ = LockUndecided;
    return;
  }
  if (lockAxis_ == LockUndecided) {
    const int dx = std::abs(lockAnchor_.x() - X), dy = std::abs(lockAnchor_.y() - Y);
    if (dy < dx && dx > LockThreshold) lockAxis_ = LockHorizontal;
    else if (dx < dy && dy > LockThreshold) lockAxis_ = LockVertical;
    return;  // the event that decides is not yet held
  }
  if (lockAxis_ == LockHorizontal) Y = lockAnchor_.y();
  else X = lockAnchor_.x();
}

QPoint StrokeDriver::ImageFromView(const TStrokeWindow& w, const TToolAttributes& tool, int X, int Y) const {
  const double z = w.ZoomFactor();
  // int() truncates toward zero, as the view's left of 0 needs.
  const QPoint p(int(X / z), int(Y / z));
  return tool.SnapsToGrid ? Tools().SnapToGrid(p) : p;
}

void StrokeDriver::ShowBufMouseDown(TStrokeWindow& w, platform::TMouseButton, platform::TShiftState shift, int X,
                                    int Y) {
  // The press that activated this window paints nothing.
  if (w.AppInactive() || w.ImageChangeTimerRuns()) return;
  TToolContext& ctx = ToolContext();
  TToolLink& tools = Tools();
  w.CaptureMouse();
  ApplyShiftLock(shift, X, Y);
  const TToolAttributes tool = tools.CurrentToolAttributes();
  ctx.ViewMouse = {X, Y};
  ctx.ImageCursor = ImageFromView(w, tool, X, Y);
  ctx.MouseShift = static_cast<unsigned char>(shift.toInt());
  ctx.MouseButtonDown = true;
  tools.HideToolFeedback();

  if (ctx.ClickStage == csNone) {
    if (UDBuffer* doc = w.Document()) {
      if (tool.ClearsSelection) ClearSelection(*doc, true);
      if (tool.TakesUndo) {
        // PushUndo has shown its message; the sequence does not start.
        if (!PushUndo(doc, tool.IconName.toStdString(), nullptr, -1, -1, -1, -1)) {
          ctx.MouseButtonDown = false;
          w.ReleaseMouse();
          return;
        }
      }
    }
  }

  P_icon* const before = tools.CurrentTool();
  tools.Click();
  if (tools.CurrentTool() != before || ctx.ClickStage != csNone) {
    if (ctx.ClickStage == csOneClick || ctx.ClickStage == csTwoClicks) NextClickStage();
    return;
  }
  w.StartDragTimer(DragInterval);
  pressPoint_ = ctx.ImageCursor;
  if (tool.Clicks > 1) {
    ctx.ClickStage = csPressHeld;  // the first press is held
    tools.ShowToolFeedback();
  } else if (tool.Flags & TemporaryTool) {
    tools.ReselectLastTool(true);
  }
}

void StrokeDriver::StoreMouseCoords(TStrokeWindow& w, platform::TShiftState shift, int X, int Y) {
  // Runs for every move: nothing here allocates.
  if (!w.IsActiveWindow()) return;
  TToolContext& ctx = ToolContext();
  TToolLink& tools = Tools();
  ApplyShiftLock(shift, X, Y);
  ctx.ViewMouse = {X, Y};
  const TToolAttributes tool = tools.CurrentToolAttributes();
  if (EdgeRuleHolds(tool.EdgeMode, ctx.ClickStage)) {
    const QSize image = w.ImageSize();
    const double z = w.ZoomFactor();
    X = ClampToImage(X, image.width(), z);
    Y = ClampToImage(Y, image.height(), z);
  }
  ctx.ImageCursor = ImageFromView(w, tool, X, Y);
  ctx.MouseShift = static_cast<unsigned char>(shift.toInt());

  // Each number takes at most 11 characters.
  char text[32];
  char* end = std::to_chars(text, text + 16, ctx.ImageCursor.x()).ptr;
  *end++ = ',';
  end = std::to_chars(end, text + sizeof text, ctx.ImageCursor.y()).ptr;
  w.SetStatusText(spPosition, QLatin1String(text, int(end - text)));

  if (!ctx.FeedbackOutside && ctx.ShownCursor == ctx.ImageCursor) return;
  tools.UpdateToolFeedback(true, true);
}

void StrokeDriver::ShowBufMouseUp(TStrokeWindow& w) {
  TToolContext& ctx = ToolContext();
  if (!ctx.MouseButtonDown) return;
  ctx.MouseButtonDown = false;
  w.ReleaseMouse();
  if (ctx.ClickStage != csPressHeld) return;
  TToolLink& tools = Tools();

  const QPoint moved = ctx.ImageCursor - pressPoint_;
  if (w.DragTimerRuns() && std::abs(moved.x()) < ClickSlack && std::abs(moved.y()) < ClickSlack) {
    // A click: the sequence goes on with separate clicks.
    w.StopDragTimer();
    tools.HideToolFeedback();
    ctx.ClickStage = csOneClick;
    tools.UpdateToolFeedback(false, true);
    return;
  }
  // A drag: the release is the next point.
  tools.HideToolFeedback();
  P_icon* const before = tools.CurrentTool();
  tools.Click();
  if (tools.CurrentTool() != before) return;
  // A tool that ended its sequence in the click starts no further stage.
  if (ctx.ClickStage == csNone) return;
  if (ctx.ClickStage == csPressHeld) ctx.ClickStage = csOneClick;
  NextClickStage();
}

void StrokeDriver::NextClickStage() {
  TToolContext& ctx = ToolContext();
  TToolLink& tools = Tools();
  const TToolAttributes tool = tools.CurrentToolAttributes();
  if (ctx.ClickStage < tool.Clicks - 1) {
    ++ctx.ClickStage;
  } else if (tool.Flags & TemporaryTool) {
    tools.ReselectLastTool(false);
    return;
  } else {
    ctx.ClickStage = csNone;
    tools.ResetDirtyRect();
  }
  tools.UpdateToolFeedback(false, true);
}

void StrokeDriver::MaxSizeMouseDown(TStrokeWindow& w, platform::TMouseButton button, platform::TShiftState shift, int X,
                                    int Y) {
  if (!EdgeRuleHolds(Tools().CurrentToolAttributes().EdgeMode, ToolContext().ClickStage)) return;
  const QPoint p = ClampToView(w.BoxToView({X, Y}), w.ViewSize());
  ShowBufMouseDown(w, button, shift, p.x(), p.y());
}

void StrokeDriver::ClearMouseCoords(TStrokeWindow& w) {
  TToolContext& ctx = ToolContext();
  TToolLink& tools = Tools();
  ctx.ViewMouse = {-1, -1};
  const TToolAttributes tool = tools.CurrentToolAttributes();
  if (EdgeRuleHolds(tool.EdgeMode, ctx.ClickStage)) {
    // The sequence follows the pointer along the nearest edge.
    const QPoint p = ClampToView(w.CursorInView(), w.ViewSize());
    StoreMouseCoords(w, platform::TShiftState::fromInt(ctx.MouseShift), p.x(), p.y());
    return;
  }
  // The held first press keeps its feedback.
  if (ctx.ClickStage == csPressHeld && tool.EdgeMode == emClampedAwaitingClicks) return;
  ctx.ImageCursor = {OutsideImage, OutsideImage};
  ctx.MouseShift = 0;
  if (ctx.FeedbackOutside) return;
  tools.HideToolFeedback();
  ctx.FeedbackOutside = true;
  for (int panel = spPosition; panel <= spToolHint; ++panel) w.SetStatusText(panel, QLatin1String());
}

void StrokeDriver::ShowBufPaint(TStrokeWindow& w) {
  if (ToolContext().FeedbackOnCanvas) Tools().RepaintFeedback();
  w.PaintSelectionOutline();
}

void StrokeDriver::FormKeyUp(TStrokeWindow& w, platform::TShiftState shift) {
  shiftLock_ = false;
  TToolLink& tools = Tools();
  // Alt and Ctrl change a selection tool's cursor while they are held.
  if (tools.CurrentToolIsSelection() && !(shift.toInt() & (int(platform::ssAlt) | int(platform::ssCtrl))))
    w.SetViewCursor(tools.CurrentToolCursor());
}

void StrokeDriver::ArmShiftLock() {
  const TToolContext& ctx = ToolContext();
  if (ctx.FeedbackOutside || lockAxis_ != LockUndecided) return;
  shiftLock_ = true;
  lockAnchor_ = ctx.ViewMouse;
}

StrokeDriver& Strokes() {
  static StrokeDriver driver;
  return driver;
}

}  // namespace pixmora
