// Where the main window goes: maximised along the top of the work area, and
// magnetic while it is moved.
#pragma once

#include <QRect>
#include <vector>

namespace pixmora {

// Maximised, the main window spans the work area's width with its side
// borders outside it, and keeps its height.
QRect MainFormMaximizedRect(const QRect& workArea, int height);

// The main window's rectangle with the client height its bars give it in
// place of the one it has: where the image windows start below it, also while
// the window manager passes it through a size of its own (its maximise). An
// own height of 0 (not fitted yet) keeps the rectangle.
QRect MainFormOwnRect(const QRect& window, int clientHeight, int ownClientHeight);

// How far from an edge a moved window is pulled onto it.
constexpr int MainFormSnap = 3;

// The proposed rectangle of a move (its size kept), pulled onto the work
// area's edges and onto the top of the first image window, in window order,
// whose top its bottom nearly meets.
QRect MainFormMoveRect(QRect proposed, const QRect& workArea, const std::vector<int>& imageWindowTops);

// An image window's top once the main window has changed its height: a
// window that the main window now covers (its top from the main window's top
// down to above its bottom row, their widths overlapping) starts on that
// bottom row, as a new window does; any other keeps its top.
int ImageWindowTopBelow(const QRect& window, const QRect& mainWindow);

// The whole rectangle of such a window: at ImageWindowTopBelow, and ending
// at the work area's bottom at the latest (its status bar stays on the
// screen), made lower for that down to the least height.
QRect ImageWindowBelow(const QRect& window, const QRect& mainWindow, const QRect& workArea, int leastHeight);

// A window the taller main window pushed down (ImageWindowBelow: from its
// top `from` to the row `pushedTo`) goes back up as the main window's
// bottom row rises again, as far as its former top, its size kept. One the
// user has moved since (its top is no longer pushedTo) stays.
QRect ImageWindowBackUp(const QRect& window, int from, int pushedTo, const QRect& mainWindow);

// The main window's stored place brought inside the work area of the screen
// that holds most of it (the nearest one when it is on none): a place kept
// from a larger or a second screen leaves neither the window nor its menus
// out of reach. A window larger than the area keeps its top left inside.
QRect MainFormInsideWorkArea(const QRect& window, const std::vector<QRect>& workAreas);

// Where a new image window starts, given the place asked (below the main
// window, or a step on from the active window) and the least size it can
// have: there when that size fits inside the work area without going under
// the main window (its bottom row shared, as a window below it has);
// otherwise below the main window, else at the work area's top above it,
// else (no room either side) on the screen as low as the main window lets it.
QPoint NewImageWindowPlace(QPoint asked, QSize least, const QRect& mainWindow, const QRect& workArea);

}  // namespace pixmora

namespace pixmora {

// How far from an edge a floating tool bar is pulled onto it.
constexpr int BarSnap = 7;

// Where a floating tool bar that was moved to bar stays: pulled onto the work
// area's edges, under the main window and against the image windows. Every
// test uses the bar's place as given; a later pull overrides an earlier one.
QPoint FloatingBarPlace(const QRect& bar, const QRect& workArea, const QRect& mainWindow,
                        const std::vector<QRect>& imageWindows);

}  // namespace pixmora
