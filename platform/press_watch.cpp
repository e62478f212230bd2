/*
 * Records the latest left press through a filter on the whole application, and uses its place to
 * remove presses still queued for a widget.
 */
#include "platform/press_watch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include "platform/ticks.h"

namespace platform {

TPressWatch::TPressWatch() { qApp->installEventFilter(this); }

TPressWatch::~TPressWatch() { qApp->removeEventFilter(this); }

bool TPressWatch::eventFilter(QObject*, QEvent* Event) {
  if (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick) {
    const auto* m = static_cast<QMouseEvent*>(Event);
    if (m->button() == Qt::LeftButton) {
      Pressed = true;
      At = m->globalPosition().toPoint();
      Time = GetTickCount();
    }
  }
  // False passes the event on, so the filter only observes.
  return false;
}

bool DropQueuedPress(const TPressWatch& Watch, QWidget* Widget) {
  if (!Watch.Pressed || !Widget) return false;
  const QPoint p = Widget->mapFromGlobal(Watch.At);
  // The bottom edge counts as on the control, as the button's own hit rule.
  if (p.x() < 0 || p.x() >= Widget->width() || p.y() < 0 || p.y() > Widget->height()) return false;
  // A press may be queued for the widget itself or for its native window, whose handle is null
  // until that window is created.
  for (QObject* target : {static_cast<QObject*>(Widget), static_cast<QObject*>(Widget->window()->windowHandle())}) {
    if (!target) continue;
    QCoreApplication::removePostedEvents(target, QEvent::MouseButtonPress);
    QCoreApplication::removePostedEvents(target, QEvent::MouseButtonDblClick);
  }
  // Says that the press fell inside, even if nothing was queued.
  return true;
}

}  // namespace platform
