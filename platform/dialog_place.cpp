#include "platform/dialog_place.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <xcb/xcb.h>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/colors.h"
#include "platform/screen.h"
#include "platform/x11/x11_props.h"

namespace platform {

QRect DialogFramePlace(QSize frame, const QRect& over, const QRect& area, QSize least) {
  if (least.isValid()) frame = frame.boundedTo(area.size()).expandedTo(least.boundedTo(frame));
  const QRect base = over.isValid() ? over : area;
  QRect r(QPoint(base.left() + (base.width() - frame.width()) / 2, base.top() + (base.height() - frame.height()) / 2),
          frame);
  if (r.right() > area.right()) r.moveRight(area.right());
  if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
  if (r.left() < area.left()) r.moveLeft(area.left());
  if (r.top() < area.top()) r.moveTop(area.top());
  return r;
}

namespace {

void SendToRoot(xcb_connection_t* c, xcb_window_t window, xcb_atom_t type, std::initializer_list<std::uint32_t> data) {
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = type;
  std::copy(data.begin(), data.end(), event.data.data32);
  xcb_send_event(c, 0, RootWindow(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

// The frames the window manager gave the dialogs so far: the guess for one
// that does not say what it will give (at first, a caption and thin borders).
QMargins lastFrame(4, 24, 4, 4);

// The frame the window manager will put around the window, asked before it
// is mapped; none without a window manager.
QMargins FrameExtents(QWidget* w) {
  xcb_connection_t* c = QtXcbConnection();
  // Elsewhere the platform knows the frame it draws.
  if (!c) return w->windowHandle() ? w->windowHandle()->frameMargins() : QMargins();
  if (!WindowManagerRuns(c)) return {};
  const xcb_window_t root = RootWindow(c);
  const xcb_atom_t request = InternAtom(c, "_NET_REQUEST_FRAME_EXTENTS");
  const std::vector<std::uint32_t> supported = PropertyValues(c, root, InternAtom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  if (std::find(supported.begin(), supported.end(), request) == supported.end()) return lastFrame;
  const xcb_window_t id = xcb_window_t(w->winId());
  const xcb_atom_t extents = InternAtom(c, "_NET_FRAME_EXTENTS");
  xcb_delete_property(c, id, extents);
  SendToRoot(c, id, request, {});
  // The window manager answers at once; a loaded machine's may take a moment.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  do {
    const std::vector<std::uint32_t> v = PropertyValues(c, id, extents, XCB_ATOM_CARDINAL);
    if (v.size() == 4) return lastFrame = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  } while (std::chrono::steady_clock::now() < until);
  return lastFrame;
}

// The server's time now, from a property change on a window of a connection
// of its own (Qt's reads its events itself); 0 (CurrentTime) when it cannot
// be had.
std::uint32_t ServerTime() {
  static xcb_connection_t* c = nullptr;
  static xcb_window_t probe = 0;
  if (!c) {
    xcb_connection_t* opened = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(opened)) {
      xcb_disconnect(opened);
      return XCB_CURRENT_TIME;
    }
    c = opened;
    probe = xcb_generate_id(c);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, RootWindow(c), -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
  }
  xcb_change_property(c, XCB_PROP_MODE_APPEND, probe, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
  xcb_flush(c);
  while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
    const bool notify = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
    const std::uint32_t time = notify ? reinterpret_cast<xcb_property_notify_event_t*>(event)->time : 0;
    std::free(event);
    if (notify) return time;
  }
  return XCB_CURRENT_TIME;
}

// Asks the window manager to activate the window as a request of the
// program's own, stamped with the server's time: no user action lies later,
// so a window manager that guards the focus against older requests grants it.
void Activate(QWidget* w) {
  xcb_connection_t* c = QtXcbConnection();
  if (!c) {
    w->activateWindow();
    return;
  }
  const QWidget* active = QApplication::activeWindow();
  SendToRoot(c, xcb_window_t(w->winId()), InternAtom(c, "_NET_ACTIVE_WINDOW"),
             {1, ServerTime(), active ? std::uint32_t(active->winId()) : 0u});
}

bool Showing(const QWidget* w) { return w && w->isVisible() && !w->isMinimized(); }

// A dialog whose frame the window manager draws.
bool Decorated(const QWidget* w) {
  return qobject_cast<const QDialog*>(w) && w->windowType() == Qt::Dialog &&
         !w->windowFlags().testFlag(Qt::FramelessWindowHint);
}

bool Modal(const QWidget* w) {
  return w->windowModality() != Qt::NonModal && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip;
}

// The window a dialog concerns: its parent, else the active window.
QWidget* Concerned(QWidget* dialog) {
  QWidget* parent = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
  if (parent != dialog && Showing(parent)) return parent;
  QWidget* active = QApplication::activeWindow();
  return active != dialog && Showing(active) ? active : nullptr;
}

QRect WorkAreaFor(const QRect& over) {
  return QGuiApplication::screens().size() > 1 && over.isValid() ? NearestWorkArea(over) : DesktopWorkArea();
}

constexpr char PlacedProperty[] = "platformDialogPlaced";

class TDialogPlacer : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Resize) return false;
    auto* w = qobject_cast<QWidget*>(object);
    if (!w || !w->isWindow()) return false;
    if (type == QEvent::Resize) {
      // The box lays itself out as it shows (after the show event): placed
      // again at its final size, before it is mapped.
      auto it = std::find_if(placing_.begin(), placing_.end(), [w](const TPlacing& p) { return p.dialog == w; });
      if (it != placing_.end() && !moving_) Place(*it);
      return false;
    }
    if (event->spontaneous()) return false;
    if (Decorated(w) && !w->property(PlacedProperty).toBool()) {
      w->setProperty(PlacedProperty, true);
      placing_.push_back({w, FrameExtents(w)});
      Place(placing_.back());
      QTimer::singleShot(0, this, [this, dialog = QPointer<QWidget>(w)] {
        std::erase_if(placing_, [&](const TPlacing& p) { return !p.dialog || p.dialog == dialog; });
      });
    }
    if (Modal(w))
      QTimer::singleShot(0, w, [w] {
        if (w->isVisible()) Activate(w);
      });
    return false;
  }

private:
  struct TPlacing {
    QPointer<QWidget> dialog;
    QMargins frame;
  };

  void Place(const TPlacing& p) {
    QWidget* w = p.dialog;
    if (!w) return;
    const QWidget* over = Concerned(w);
    const QRect overRect = over ? over->frameGeometry() : QRect();
    const QRect area = WorkAreaFor(overRect);
    // A dialog taller or wider than the work area shrinks as far as its
    // layout lets it, so that its buttons stay on the screen.
    const QSize least = QLayout::closestAcceptableSize(w, w->size().boundedTo(area.size().shrunkBy(p.frame)));
    const QRect frame = DialogFramePlace(w->size().grownBy(p.frame), overRect, area, least.grownBy(p.frame));
    moving_ = true;
    // The client's place: the window manager puts its frame around it.
    w->setGeometry(frame.marginsRemoved(p.frame));
    moving_ = false;
  }

  std::vector<TPlacing> placing_;
  bool moving_ = false;
};

}  // namespace

void PlaceDialogsOverTheirWindows(QApplication* app) {
  static QPointer<TDialogPlacer> placer;
  if (placer || !app) return;
  placer = new TDialogPlacer(app);
  app->installEventFilter(placer);
}

}  // namespace platform
