#include "platform/taskbar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <xcb/xcb.h>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include "platform/x11/x11_props.h"

namespace platform {

namespace {

// The window's own _NET_WM_STATE with the skip-taskbar state set or
// cleared: what a window manager reads when it maps the window (Qt keeps
// states it finds there), and what a shown window has when no window
// manager runs.
void WriteTaskbarState(xcb_connection_t* c, xcb_window_t id, xcb_atom_t state, xcb_atom_t skip, bool entry) {
  std::vector<xcb_atom_t> atoms = PropertyValues(c, id, state, XCB_ATOM_ATOM);
  std::erase(atoms, skip);
  if (!entry) atoms.push_back(skip);
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, std::uint32_t(atoms.size()),
                      atoms.data());
}

// Where a window keeps the presence it was given.
constexpr char EntryProperty[] = "platformTaskbarEntry";

// Writes a window's given presence into its state again each time it is
// about to be mapped: a window manager removes the states of a window it no
// longer shows (hidden, it is withdrawn), and Qt writes back only those it
// knows of. A show event comes before the mapping. Qt makes a window's
// native window anew when its kind changes (made topmost): the new one gets
// the state as soon as it is there.
class TaskbarKeeper : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Show && event->type() != QEvent::WinIdChange) return false;
    auto* window = qobject_cast<QWidget*>(object);
    const QVariant entry = window ? window->property(EntryProperty) : QVariant();
    xcb_connection_t* c = QtXcbConnection();
    if (!entry.isValid() || !window->isWindow() || !c) return false;
    if (event->type() == QEvent::WinIdChange && !window->internalWinId()) return false;
    const xcb_atom_t state = InternAtom(c, "_NET_WM_STATE"), skip = InternAtom(c, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return false;
    WriteTaskbarState(c, xcb_window_t(window->winId()), state, skip, entry.toBool());
    xcb_flush(c);
    return false;
  }
};

// The keeper of the running application (made with it, gone with it).
TaskbarKeeper* Keeper() {
  static QPointer<TaskbarKeeper> keeper;
  if (!keeper) keeper = new TaskbarKeeper(qGuiApp);
  return keeper;
}

}  // namespace

bool SetTaskbarEntry(QWidget* window, bool entry) {
  xcb_connection_t* c = QtXcbConnection();
  if (!c || !window) return false;
  const xcb_window_t id = xcb_window_t(window->winId());
  const xcb_atom_t state = InternAtom(c, "_NET_WM_STATE"), skip = InternAtom(c, "_NET_WM_STATE_SKIP_TASKBAR");
  if (state == XCB_ATOM_NONE || skip == XCB_ATOM_NONE) return false;

  if (!window->property(EntryProperty).isValid()) window->installEventFilter(Keeper());
  window->setProperty(EntryProperty, entry);
  WriteTaskbarState(c, id, state, skip, entry);

  if (window->isVisible()) {
    // A mapped window's state belongs to the window manager: ask it.
    AskWindowState(c, id, skip, !entry);
  }
  xcb_flush(c);
  return true;
}

std::optional<bool> TaskbarEntry(QWidget* window) {
  xcb_connection_t* c = QtXcbConnection();
  if (!c || !window) return std::nullopt;
  const xcb_atom_t state = InternAtom(c, "_NET_WM_STATE"), skip = InternAtom(c, "_NET_WM_STATE_SKIP_TASKBAR");
  const std::vector<xcb_atom_t> atoms = PropertyValues(c, xcb_window_t(window->winId()), state, XCB_ATOM_ATOM);
  return std::find(atoms.begin(), atoms.end(), skip) == atoms.end();
}

}  // namespace platform
