// The base of the program's own painted controls (docks, toolbar buttons,
// views). Subclasses override the class library's virtuals - Paint,
// MouseDown, MouseMove, MouseUp, KeyDown, Resize - rather than Qt's event
// handlers: those are called inside the layer's guards, so an exception goes
// to the application's HandleException without unwinding through Qt, whose
// widget code is built without exception cleanups.
#pragma once

#include <QPainter>
#include <QWidget>

#include "platform/controls.h"

namespace platform {

class TCustomControl : public QWidget, public TControl {
  Q_OBJECT
  PLATFORM_CONTROL_PROPERTIES
  PLATFORM_COLOR_PROPERTIES
public:
  explicit TCustomControl(TComponent* AOwner, QWidget* AParent = nullptr);

  // The painter of the paint in progress; null outside Paint.
  QPainter* Canvas() const { return canvas_; }

protected:
  // Paints the control on Canvas; the base fills it with Color.
  virtual void Paint();
  void paintEvent(QPaintEvent* event) override;
  // Paint on a painter the subclass's paintEvent already holds: a second
  // painter on the same widget costs a begin and an end of its own.
  void PaintOn(QPainter& painter);

private:
  QPainter* canvas_ = nullptr;
};

// A control that the class library draws on its parent's surface; here it is
// a widget as well.
class TGraphicControl : public TCustomControl {
  Q_OBJECT
public:
  bool HasTabOrder() const override { return false; }
  using TCustomControl::TCustomControl;
};

}  // namespace platform
