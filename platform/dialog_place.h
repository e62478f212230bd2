// Where the window manager's dialogs and message boxes open, and that a
// modal window gets the keyboard. Qt centres a dialog on its parent's client
// area without knowing the frame the window manager will add, and lets that
// frame's caption stand above the screen when the parent is a bar along the
// top; and a window manager that guards the focus may leave a modal window
// that a posted message opened without the keyboard.
#pragma once

#include <QMargins>
#include <QRect>

class QApplication;

namespace platform {

// The frame's place of a dialog whose whole frame (the window manager's
// included) has the size given: centred over the frame of the window it
// concerns, or on the work area without one, then moved into the work area.
// A frame larger than the work area is made to fit it, down to the least
// size given (none smaller than the frame itself without one); one larger
// still keeps its top-left corner in it, where the caption can be reached.
QRect DialogFramePlace(QSize frame, const QRect& over, const QRect& area, QSize least = {});

// Installs the placer on the application (once): every decorated dialog and
// message box opens over the window it concerns (its parent, else the active
// window) with its frame in the work area, and every modal window, once
// mapped, is activated with the server's current time.
void PlaceDialogsOverTheirWindows(QApplication* app);

}  // namespace platform
