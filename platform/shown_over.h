#pragma once

class QWidget;

namespace platform {

// The window a dialog or message box goes over: the owner named, else the
// active window, unless it is hidden or minimised (then none). A modal box
// over such a window would be hidden with it by the window manager and hold
// the program with nothing on the screen to answer.
QWidget* ShownOver(QWidget* owner);

}  // namespace platform
