// A window maximised along one axis only by the window manager (a pager's
// or a window menu's "maximise vertically"), a state Qt has no name for.
#pragma once

class QWidget;

namespace platform {

// When the window manager keeps the window maximised vertically alone, asks
// it to take that off (it gives the former height back); true when asked.
// False without X11 and for any other state.
bool TakeOffVerticalMaximize(QWidget* window);

}  // namespace platform
