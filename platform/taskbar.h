// Whether a top-level window has an entry of its own in the desktop's
// taskbar: the window manager's skip-taskbar state (EWMH) on X11. Elsewhere
// (the offscreen platform of the tests) there is no taskbar and nothing is
// done.
#pragma once

#include <optional>

class QWidget;

namespace platform {

// Sets or clears the window's skip-taskbar state; false when the platform
// has no such state. A shown window asks the window manager; a hidden one
// carries the state into its next mapping, and every later one: the window
// keeps it through being hidden and shown again.
bool SetTaskbarEntry(QWidget* window, bool entry);

// The window's own record of the state; none without X11.
std::optional<bool> TaskbarEntry(QWidget* window);

}  // namespace platform
