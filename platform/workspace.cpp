/*
 * Tells a window put out of sight with its workspace from a minimised one by reading properties
 * from the X server: it must be iconic in WM_STATE yet lack the hidden state. Without X, or when a
 * needed reading is missing, the answer is false.
 */
#include "platform/workspace.h"

#include <algorithm>

#include <QWidget>

#include "platform/x11_props.h"

namespace platform {

namespace {

constexpr std::uint32_t IconicState = 3;

}  // namespace

bool HiddenWithWorkspace(const QWidget* window) {
  xcb_connection_t* c = QtXcbConnection();
  if (!c || !window || !window->isWindow() || !window->internalWinId()) return false;
  const xcb_window_t id = xcb_window_t(window->internalWinId());
  const xcb_atom_t wmState = InternAtom(c, "WM_STATE"), netState = InternAtom(c, "_NET_WM_STATE"),
                   hidden = InternAtom(c, "_NET_WM_STATE_HIDDEN"), supported = InternAtom(c, "_NET_SUPPORTED");
  if (wmState == XCB_ATOM_NONE || hidden == XCB_ATOM_NONE) return false;
  const std::vector<std::uint32_t> state = PropertyValues(c, id, wmState, wmState);
  if (state.empty() || state[0] != IconicState) return false;
  // A manager that does not list the hidden state may never set it, so its absence would prove
  // nothing.
  const std::vector<std::uint32_t> known = PropertyValues(c, RootWindow(c), supported, XCB_ATOM_ATOM);
  if (std::find(known.begin(), known.end(), hidden) == known.end()) return false;
  const std::vector<std::uint32_t> states = PropertyValues(c, id, netState, XCB_ATOM_ATOM);
  return std::find(states.begin(), states.end(), hidden) == states.end();
}

}  // namespace platform
