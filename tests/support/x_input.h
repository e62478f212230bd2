// Pointer and key input through the X server's test extension: the pointer
// moves and its buttons and the keys press the way a user's do, so window
// managers, grabs and QCursor::pos see them. Loaded at run time; Ready() is false without an X
// server or the extension.
#pragma once

#include <QPoint>

namespace test_support {

class XInput {
public:
  XInput();
  ~XInput();
  XInput(const XInput&) = delete;
  XInput& operator=(const XInput&) = delete;

  bool Ready() const { return display_ != nullptr; }
  // To a screen point.
  void MoveTo(QPoint p);
  // Presses or releases a button (1 left, 2 middle, 3 right).
  void Button(bool press, unsigned button = 1);
  // Presses or releases the key of an X key symbol (XK_Down is 0xff54).
  void Key(bool press, unsigned long keysym);
  // Takes the keyboard focus from every window, as a click on another
  // program does: the application turns inactive.
  void FocusNowhere();

private:
  void* x11_ = nullptr;
  void* xtst_ = nullptr;
  void* display_ = nullptr;
  int (*close_)(void*) = nullptr;
  int (*flush_)(void*) = nullptr;
  int (*motion_)(void*, int, int, int, unsigned long) = nullptr;
  int (*button_)(void*, unsigned, int, unsigned long) = nullptr;
  int (*focus_)(void*, unsigned long, int, unsigned long) = nullptr;
  unsigned char (*keycode_)(void*, unsigned long) = nullptr;
  int (*key_)(void*, unsigned, int, unsigned long) = nullptr;
};

}  // namespace test_support
