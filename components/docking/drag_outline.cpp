/*
 * Turns a rectangle into a visible outline by masking a top-level window down to its border.
 * ShowFrame stores the rectangle, moves the window and cuts the mask; paintEvent then fills the
 * window, using the stored position to place the pattern.
 */
#include "components/docking/drag_outline.h"

#include <QPainter>
#include <QRegion>

namespace docking {

TDragOutline::TDragOutline()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setObjectName(QStringLiteral("DragOutline"));
}

void TDragOutline::ShowFrame(const QRect& Rect, int Thickness) {
  if (Rect.isEmpty()) {
    rect_ = QRect();
    hide();
    return;
  }
  if (Rect == rect_ && Thickness == thickness_ && isVisible()) return;
  rect_ = Rect;
  thickness_ = Thickness;
  setGeometry(Rect);
  const QRect local(QPoint(0, 0), Rect.size());
  // A 100 x 50 frame 4 thick loses an inner 92 x 42; with no room left inside, nothing is cut and
  // it shows solid.
  setMask(QRegion(local).subtracted(QRegion(local.adjusted(Thickness, Thickness, -Thickness, -Thickness))));
  if (!isVisible()) show();
  raise();
  update();
}

void TDragOutline::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  // The checker is aligned to the screen, so frames that overlap match.
  p.setBrushOrigin(-rect_.topLeft());
  p.fillRect(rect(), QBrush(Qt::black, Qt::Dense4Pattern));
}

}  // namespace docking

#include "moc_drag_outline.cpp"
