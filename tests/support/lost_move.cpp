// Loaded into the window manager (LD_PRELOAD) by the lostmove desktop scene:
// the first two moves of each frame the manager makes - when it takes the
// window on and the next - do not reach the server, while the manager
// believes they did. The frame stays where the manager made it, the screen's
// origin, and nobody is told: a window manager that left a new window there
// on a busy machine.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <map>

namespace {

bool TopLevel(Display* display, Window window) {
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
  if (children) XFree(children);
  return parent == root;
}

}  // namespace

extern "C" int XMoveResizeWindow(Display* display, Window window, int x, int y, unsigned width, unsigned height) {
  using Call = int (*)(Display*, Window, int, int, unsigned, unsigned);
  static const auto real = reinterpret_cast<Call>(dlsym(RTLD_NEXT, "XMoveResizeWindow"));
  static std::map<Window, int> moves;
  if (TopLevel(display, window) && moves[window]++ < 2) return XResizeWindow(display, window, width, height);
  return real(display, window, x, y, width, height);
}
