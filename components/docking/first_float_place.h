// Where a bar that has never floated goes when it first floats.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

namespace docking {

// Beside the window that docked it (right of it, else left of it, else at
// the work area's right edge), level with that window's top, inside the work
// area, and below the owner window (the main window) where it would cover it.
// An empty owner counts for nothing.
QPoint FirstFloatingPlace(QSize bar, const QRect& beside, const QRect& workArea, const QRect& owner);

// The place nearest to the wanted one (kept inside the work area) where the
// bar covers none of the rectangles to keep clear (the main window, the
// other floating bars, the image windows' captions): at the wanted place,
// or beside or below what is in the way. Where no such place exists, the
// wanted place inside the area.
QPoint ClearFloatingPlace(QSize bar, QPoint wanted, const QRect& workArea, const std::vector<QRect>& keepClear);

}  // namespace docking
