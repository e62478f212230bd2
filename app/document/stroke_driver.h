// The mouse of the image windows, without Qt's events: turns view positions
// into image coordinates, applies the Shift axis lock and the tool's edge
// clamping, opens the undo step of a new click sequence and drives the
// current tool's click sequence. The image window forwards its handlers here;
// tests drive it with a recording window and tool link.
#pragma once

#include <QLatin1String>
#include <QPoint>
#include <QSize>

#include "platform/types.h"

namespace pixmora {

class UDBuffer;
struct TToolAttributes;

// What the driver asks of the image window whose view got the event, and of
// the main window behind it. The defaults answer as a window at zoom 1 with
// an empty image, no timers running and nothing to show.
class TStrokeWindow {
public:
  virtual ~TStrokeWindow();

  virtual double ZoomFactor() const { return 1; }
  virtual QSize ImageSize() const { return {}; }
  // The view's client size; by default the image at the zoom.
  virtual QSize ViewSize() const;
  virtual bool AppInactive() const { return false; }
  // Moves count only over the active image window.
  virtual bool IsActiveWindow() const { return true; }

  // The main window's timed events; each stops itself when it fires.
  virtual bool ImageChangeTimerRuns() const { return false; }
  virtual bool DragTimerRuns() const { return false; }
  virtual void StartDragTimer(int /*interval*/) {}
  virtual void StopDragTimer() {}

  // The view holds the mouse from press to release.
  virtual void CaptureMouse() {}
  virtual void ReleaseMouse() {}
  // The screen's cursor position in view coordinates.
  virtual QPoint CursorInView() const { return {-1, -1}; }
  // A point of the scroll box's client area in view coordinates.
  virtual QPoint BoxToView(QPoint p) const { return p; }

  virtual void SetStatusText(int /*panel*/, QLatin1String /*text*/) {}
  virtual void SetViewCursor(platform::TCursor /*cursor*/) {}
  // The window's document (CurImage while it is active); null for none.
  virtual UDBuffer* Document() { return nullptr; }
  // The document's selection outline over the freshly painted view, the
  // marching ants not advanced.
  virtual void PaintSelectionOutline();
};

class StrokeDriver {
public:
  // ShiftLock's axis: held y, held x, or not yet decided.
  static constexpr int LockHorizontal = 1, LockVertical = 0, LockUndecided = -1;
  // How long a press may be held, and how far it may move (image pixels, on
  // each axis), and still count as a click of a multi-click tool.
  static constexpr int DragInterval = 300, ClickSlack = 16;

  // The view's OnMouseDown, OnMouseMove, OnMouseUp and OnMouseLeave.
  void ShowBufMouseDown(TStrokeWindow& w, platform::TMouseButton button, platform::TShiftState shift, int X, int Y);
  void StoreMouseCoords(TStrokeWindow& w, platform::TShiftState shift, int X, int Y);
  void ShowBufMouseUp(TStrokeWindow& w);
  // Also the scroll box's OnMouseMove beside the view.
  void ClearMouseCoords(TStrokeWindow& w);
  // A press in the scroll box beside the view (its client coordinates).
  void MaxSizeMouseDown(TStrokeWindow& w, platform::TMouseButton button, platform::TShiftState shift, int X, int Y);
  // After the view painted the image.
  void ShowBufPaint(TStrokeWindow& w);
  // Any key released; shift is the state after the release.
  void FormKeyUp(TStrokeWindow& w, platform::TShiftState shift);

  // Advances the click sequence after a click; tools that end a click
  // themselves call it too.
  void NextClickStage();
  // Shift went down over a view (the hot-key dispatcher calls this): arms
  // the axis lock at ViewMouse unless feedback is outside or an axis is held.
  void ArmShiftLock();

  bool ShiftLock() const { return shiftLock_; }
  int LockAxis() const { return lockAxis_; }
  QPoint LockAnchor() const { return lockAnchor_; }
  QPoint PressPoint() const { return pressPoint_; }

private:
  void ApplyShiftLock(platform::TShiftState shift, int& X, int& Y);
  QPoint ImageFromView(const TStrokeWindow& w, const TToolAttributes& tool, int X, int Y) const;

  bool shiftLock_ = false;
  int lockAxis_ = LockUndecided;
  QPoint lockAnchor_;
  QPoint pressPoint_;
};

// Clamping to the image applies in a sequence with emClampedInSequence, and
// with emClampedAwaitingClicks while further clicks are awaited (not while the first press is
// held).
bool EdgeRuleHolds(int edgeMode, int clickStage);

// Many window managers take Alt with a press for moving windows, so the
// program never sees Alt+click there: Ctrl and Shift held together stand for
// Alt in the tools' gestures (neither Ctrl nor Shift then counts).
platform::TShiftState ToolShiftState(platform::TShiftState shift);

// The one driver every image window forwards to.
StrokeDriver& Strokes();

}  // namespace pixmora
