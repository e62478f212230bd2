#pragma once

class QWidget;

namespace platform {

// Paints a window that a dialog has just stopped covering, before an
// operation that runs no event loop. Under a window manager the dialog's
// frame goes on the manager's time, after the dialog itself, and only then
// does the server ask for the window to be drawn where the frame was: the
// loop runs (no input reaches the program) until the window has been exposed
// and painted again, at most maxMs; at once without a window manager.
void PaintUncovered(QWidget* window, int maxMs = 400);

}  // namespace platform
