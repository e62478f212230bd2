// Where a bar that has never floated goes when it first floats.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace docking {

// Beside the window that docked it (right of it, else left of it, else at
// the work area's right edge), level with that window's top, inside the work
// area, and below the owner window (the main window) where it would cover it.
// An empty owner counts for nothing.
QPoint FirstFloatingPlace(QSize bar, const QRect& beside, const QRect& workArea, const QRect& owner);

}  // namespace docking
