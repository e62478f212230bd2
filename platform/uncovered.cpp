/*
 * Runs the event loop until a temporary filter on the native window sees an expose or the time is
 * up, then repaints the top-level window.
 */
#include "platform/uncovered.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "platform/x11/x11_props.h"

namespace platform {

namespace {

class TExposeWatch : public QObject {
public:
  bool exposed = false;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Expose) exposed = true;
    return false;
  }
};

}  // namespace

void PaintUncovered(QWidget* window, int maxMs) {
  if (!window || !window->isVisible()) return;
  QWindow* handle = window->window()->windowHandle();
  if (handle && WindowManagerRuns(QtXcbConnection())) {
    TExposeWatch watch;
    handle->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    // Stays -1 until an expose is noticed. One noticed at 120 ms lets the loop run to about 150
    // ms, or to maxMs if that is sooner.
    qint64 exposedAt = -1;
    // A little past the expose: the frame's other pieces come with it.
    while (t.elapsed() < maxMs && (exposedAt < 0 || t.elapsed() - exposedAt < 30)) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
      if (watch.exposed && exposedAt < 0) exposedAt = t.elapsed();
    }
    handle->removeEventFilter(&watch);
  }
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Draws at once; update() would wait for an event loop to deliver the paint.
  window->window()->repaint();
}

}  // namespace platform
