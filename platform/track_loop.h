// The nested event loop of a window that tracks the mouse (a move, a size,
// a pressed button): what holding the mouse capture means here. Every mouse,
// key and wheel event of the application goes to the handler instead of its
// receiver until the handler sets done, or the window hides, closes or goes,
// or a modal window or a menu opens (the capture is lost); shortcuts do not
// fire meanwhile. Other events are delivered as usual.
#pragma once

#include <functional>

#include <QEvent>
#include <QWidget>

namespace platform {

void RunTrackingLoop(QWidget* window, const std::function<void(QEvent*, bool&)>& handler);

}  // namespace platform
