/*
 * Runs a control's painting: paintEvent opens a painter, and PaintOn publishes it as the canvas
 * while the virtual Paint runs inside Guarded, then takes it away again.
 */
#include "platform/customctrl.h"

#include <QPaintEvent>

#include "platform/drawing.h"
#include "platform/exceptions.h"

namespace platform {

TCustomControl::TCustomControl(TComponent* AOwner, QWidget* AParent) : QWidget(AParent), TControl(this, AOwner) {
  InitColor(clBtnFace, true);
}

void TCustomControl::Paint() { FillRect(*canvas_, rect(), Color()); }

void TCustomControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintOn(painter);
}

void TCustomControl::PaintOn(QPainter& painter) {
  canvas_ = &painter;
  Guarded(this, [this] { Paint(); });
  canvas_ = nullptr;
}

}  // namespace platform

#include "moc_customctrl.cpp"
