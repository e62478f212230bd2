#include "platform/x11/workspace.h"

#include <algorithm>

#include <QWidget>

#include "platform/x11/x11_props.h"

namespace platform {

namespace {

constexpr std::uint32_t IconicState = 3;
// _NET_WM_DESKTOP of a window shown on every workspace.
constexpr std::uint32_t AllDesktops = 0xFFFFFFFFu;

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
  const std::vector<std::uint32_t> known = PropertyValues(c, RootWindow(c), supported, XCB_ATOM_ATOM);
  if (std::find(known.begin(), known.end(), hidden) == known.end()) return false;
  const std::vector<std::uint32_t> states = PropertyValues(c, id, netState, XCB_ATOM_ATOM);
  if (std::find(states.begin(), states.end(), hidden) != states.end()) return false;
  // A window manager that rewrites the states of a window it minimises (with
  // the main window, say) may leave the hidden state out a moment: only a
  // window of another workspace than the one shown is out of sight with it.
  const std::vector<std::uint32_t> desktop = PropertyValues(c, id, InternAtom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL);
  const std::vector<std::uint32_t> shown =
      PropertyValues(c, RootWindow(c), InternAtom(c, "_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL);
  if (desktop.empty() || shown.empty()) return true;
  return desktop[0] != AllDesktops && desktop[0] != shown[0];
}

}  // namespace platform
