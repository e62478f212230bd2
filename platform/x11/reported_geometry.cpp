#include "platform/x11/reported_geometry.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QWidget>
#include <QWindow>

namespace platform {

bool IsGeometryReport(const QByteArray& eventType, const void* message) {
  if (eventType != "xcb_generic_event_t" || !message) return false;
  // The high bit marks an event another client (the window manager) sent.
  return (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY;
}

void TakeReportedGeometry(QWidget* window) {
  QWindow* handle = window ? window->windowHandle() : nullptr;
  // A hidden widget's geometry reaches its native window only when shown.
  if (!handle || !handle->handle() || !window->isWindow() || !window->isVisible() ||
      window->testAttribute(Qt::WA_OutsideWSRange))
    return;
  // The native window holds the geometry of the last report, or of a request
  // made since, which the widget then believes too.
  const QRect reported = handle->geometry(), believed = window->geometry();
  // Sent to the native window, the events set the widget's geometry and
  // reach the widget as Qt's own do.
  if (reported.topLeft() != believed.topLeft()) {
    QMoveEvent move(reported.topLeft(), believed.topLeft());
    QCoreApplication::sendEvent(handle, &move);
  }
  if (reported.size() != believed.size()) {
    QResizeEvent resize(reported.size(), believed.size());
    QCoreApplication::sendEvent(handle, &resize);
  }
}

}  // namespace platform
