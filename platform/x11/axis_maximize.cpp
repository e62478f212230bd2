/*
 * Finds a window maximised in height alone from its _NET_WM_STATE and sends the window manager a
 * request to end that.
 */
#include "platform/x11/axis_maximize.h"

#include <algorithm>

#include <QWidget>

#include "platform/x11/x11_props.h"

namespace platform {

bool TakeOffVerticalMaximize(QWidget* window) {
  xcb_connection_t* c = QtXcbConnection();
  if (!c || !window || !window->internalWinId()) return false;
  const xcb_window_t id = xcb_window_t(window->winId());
  const xcb_atom_t vert = InternAtom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                   horz = InternAtom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
  const std::vector<std::uint32_t> states = PropertyValues(c, id, InternAtom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM);
  const auto has = [&](xcb_atom_t a) { return a != XCB_ATOM_NONE && std::ranges::find(states, a) != states.end(); };
  // A full maximise lists both atoms and is left alone.
  if (!has(vert) || has(horz)) return false;
  AskWindowState(c, id, vert, false);
  // Only the sending is reported; the manager may act later or not at all.
  return true;
}

}  // namespace platform
