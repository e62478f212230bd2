/*
 * Finds the Xlib and XTest functions at run time and sends input through them. display_ is opened
 * only when both libraries and all the functions were found, so the input methods need to test
 * nothing else. Each one flushes after its request, because Xlib would otherwise hold it in its
 * buffer.
 */
#include "tests/support/x_input.h"

#include <dlfcn.h>

namespace test_support {

XInput::XInput() {
  x11_ = dlopen("libX11.so.6", RTLD_NOW);
  xtst_ = dlopen("libXtst.so.6", RTLD_NOW);
  // A library that did load stays open until the destructor closes it.
  if (!x11_ || !xtst_) return;
  auto open = reinterpret_cast<void* (*)(const char*)>(dlsym(x11_, "XOpenDisplay"));
  close_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XCloseDisplay"));
  flush_ = reinterpret_cast<int (*)(void*)>(dlsym(x11_, "XFlush"));
  motion_ = reinterpret_cast<int (*)(void*, int, int, int, unsigned long)>(dlsym(xtst_, "XTestFakeMotionEvent"));
  button_ = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(xtst_, "XTestFakeButtonEvent"));
  focus_ = reinterpret_cast<int (*)(void*, unsigned long, int, unsigned long)>(dlsym(x11_, "XSetInputFocus"));
  keycode_ = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(dlsym(x11_, "XKeysymToKeycode"));
  key_ = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(dlsym(xtst_, "XTestFakeKeyEvent"));
  if (open && close_ && flush_ && motion_ && button_ && focus_ && keycode_ && key_) display_ = open(nullptr);
}

XInput::~XInput() {
  // The display must be closed first, since close_ points into the library unloaded below.
  if (display_) close_(display_);
  if (xtst_) dlclose(xtst_);
  if (x11_) dlclose(x11_);
}

void XInput::MoveTo(QPoint p) {
  if (!display_) return;
  // Screen -1 means the one the pointer is on.
  motion_(display_, -1, p.x(), p.y(), 0);
  flush_(display_);
}

void XInput::Button(bool press, unsigned button) {
  if (!display_) return;
  button_(display_, button, press ? 1 : 0, 0);
  flush_(display_);
}

void XInput::Key(bool press, unsigned long keysym) {
  if (!display_) return;
  // Keycode 0 means that no key yields this symbol, so nothing is pressed. Modifiers are not
  // added: a capital letter needs its own Shift press.
  if (const unsigned code = keycode_(display_, keysym)) key_(display_, code, press ? 1 : 0, 0);
  flush_(display_);
}

void XInput::FocusNowhere() {
  if (!display_) return;
  focus_(display_, 0 /* None */, 0 /* RevertToNone */, 0 /* CurrentTime */);
  flush_(display_);
}

}  // namespace test_support
