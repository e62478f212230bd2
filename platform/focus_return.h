// The keyboard goes back where it was when a modal window (a dialog, a
// message box) or a pop-up menu closes: to the window that was active when
// it opened, and to that window's focused control. A window manager gives
// the focus to the closed window's owner instead, whose focused control may
// be one the user never chose (a field of a tool's option bar).
#pragma once

class QApplication;

namespace platform {

// Installs the keeper on the application (once; it lives as long as the
// application).
void KeepFocusAcrossModals(QApplication* app);

}  // namespace platform
