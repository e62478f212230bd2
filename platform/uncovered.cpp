#include "platform/uncovered.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

// Whether a window manager runs on the screen (it names its check window on
// the root).
bool WindowManagerRuns() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return false;
  const char* name = "_NET_SUPPORTING_WM_CHECK";
  xcb_intern_atom_reply_t* atom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::uint16_t(std::strlen(name)), name), nullptr);
  if (!atom) return false;
  const xcb_atom_t check = atom->atom;
  std::free(atom);
  if (check == XCB_ATOM_NONE) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, screen->root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
  const bool runs = reply && xcb_get_property_value_length(reply) == 4;
  std::free(reply);
  return runs;
}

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
  if (handle && WindowManagerRuns()) {
    TExposeWatch watch;
    handle->installEventFilter(&watch);
    QElapsedTimer t;
    t.start();
    qint64 exposedAt = -1;
    // A little past the expose: the frame's other pieces come with it.
    while (t.elapsed() < maxMs && (exposedAt < 0 || t.elapsed() - exposedAt < 30)) {
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
      if (watch.exposed && exposedAt < 0) exposedAt = t.elapsed();
    }
    handle->removeEventFilter(&watch);
  }
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  window->window()->repaint();
}

}  // namespace platform
