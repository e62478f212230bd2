// Windows out of sight because the desktop shows another workspace. A window
// manager that shows another workspace unmaps the windows of this one, and
// some mark them iconic (WM_STATE) as for a minimise, which Qt then takes for
// one; a minimised window carries the hidden state besides
// (_NET_WM_STATE_HIDDEN) wherever the window manager knows that state.
#pragma once

class QWidget;

namespace platform {

// Whether the window manager keeps the window iconic without the hidden
// state that it gives a minimised window, on a workspace other than the one
// shown: out of sight with its workspace, not minimised. False without X11, for a window the window manager does not
// manage (unmapped by the program, it is withdrawn) and under a window
// manager that does not know the hidden state.
bool HiddenWithWorkspace(const QWidget* window);

}  // namespace platform
