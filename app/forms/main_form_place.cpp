/*
 * Computes places and rectangles for the main window, the image windows and the floating bars; the
 * callers do the moving. Ends are mostly taken as left plus width or top plus height, one past the
 * last pixel, while QRect's right() and bottom() name the last pixel itself. An image window below
 * the main window starts on its bottom row, so the two share that row. ImageWindowBelow pushes a
 * window there and ImageWindowBackUp lets it rise again.
 */
#include "app/forms/main_form_place.h"

#include <algorithm>
#include <cstdlib>

namespace pixmora {

// On a work area 1920 wide at the origin the result runs from -4 to 1926, so it passes the left
// side by 4 pixels and the right by 6.
QRect MainFormMaximizedRect(const QRect& workArea, int height) {
  return QRect(workArea.left() - 4, workArea.top() - 3, workArea.width() + 10, height);
}

QRect MainFormOwnRect(const QRect& window, int clientHeight, int ownClientHeight) {
  if (ownClientHeight <= 0) return window;
  // The frame's share stays: 130 high with a client of 100 and an own client of 80 gives 110.
  return QRect(window.topLeft(), QSize(window.width(), window.height() - clientHeight + ownClientHeight));
}

QRect MainFormMoveRect(QRect r, const QRect& workArea, const std::vector<int>& imageWindowTops) {
  // Right and bottom are exclusive here, as the window system's rectangles.
  const int areaRight = workArea.left() + workArea.width(), areaBottom = workArea.top() + workArea.height();
  // The difference is signed, so a window beyond the left or top edge is pulled back from any
  // distance. These tests come first and win when both ends qualify.
  if (r.left() - workArea.left() <= MainFormSnap) r.moveLeft(workArea.left());
  else if (r.left() + r.width() > areaRight - 4) r.moveLeft(areaRight - r.width());
  if (r.top() - workArea.top() <= MainFormSnap) r.moveTop(workArea.top());
  else if (r.top() + r.height() > areaBottom - 4) r.moveTop(areaBottom - r.height());
  // Works on the bottom as the edge pulls left it, so meeting an image window overrides a pull to
  // the work area's top or bottom.
  for (int top : imageWindowTops)
    if (std::abs(r.top() + r.height() - top) <= MainFormSnap) {
      r.moveTop(top - r.height());
      break;
    }
  return r;
}

int ImageWindowTopBelow(const QRect& window, const QRect& mainWindow) {
  const int bottomRow = mainWindow.top() + mainWindow.height() - 1;
  const bool across = window.left() <= mainWindow.right() && mainWindow.left() <= window.right();
  return across && window.top() >= mainWindow.top() && window.top() < bottomRow ? bottomRow : window.top();
}

QRect ImageWindowBelow(const QRect& window, const QRect& mainWindow, const QRect& workArea, int leastHeight) {
  const int top = ImageWindowTopBelow(window, mainWindow);
  if (top == window.top()) return window;
  const int room = workArea.top() + workArea.height() - top;
  // With 140 pixels of room a window 300 high becomes 140, or 200 if that is the least height, and
  // then it ends below the area.
  return QRect(window.left(), top, window.width(), std::max(std::min(window.height(), room), leastHeight));
}

QRect ImageWindowBackUp(const QRect& window, int from, int pushedTo, const QRect& mainWindow) {
  if (window.top() != pushedTo) return window;
  // Pushed from 80 to 150, with the bottom row now 119, the window goes to 119; for a further rise
  // the caller must pass 119 as pushedTo.
  const int top = std::max(from, mainWindow.top() + mainWindow.height() - 1);
  return top < window.top() ? QRect(QPoint(window.left(), top), window.size()) : window;
}

QRect MainFormInsideWorkArea(const QRect& window, const std::vector<QRect>& workAreas) {
  if (workAreas.empty()) return window;
  const auto shared = [&](const QRect& a) {
    const QRect common = a.intersected(window);
    return common.isEmpty() ? qint64(0) : qint64(common.width()) * common.height();
  };
  const auto gap = [&](const QRect& a) {
    const qint64 dx = std::max({0, a.left() - window.right(), window.left() - a.right()});
    const qint64 dy = std::max({0, a.top() - window.bottom(), window.top() - a.bottom()});
    return dx * dx + dy * dy;
  };
  const QRect* area = &workAreas.front();
  // Strict comparisons keep the earlier area on a tie, and distance decides only when neither area
  // shares a pixel with the window.
  for (const QRect& a : workAreas)
    if (shared(a) > shared(*area) || (shared(*area) == 0 && shared(a) == 0 && gap(a) < gap(*area))) area = &a;
  // The outer max has the last word: a window 2000 wide on an area from 0 to 1920 gets -80 at
  // most, then 0.
  const int x = std::max(area->left(), std::min(window.left(), area->left() + area->width() - window.width()));
  const int y = std::max(area->top(), std::min(window.top(), area->top() + area->height() - window.height()));
  return QRect(QPoint(x, y), window.size());
}

QPoint NewImageWindowPlace(QPoint asked, QSize least, const QRect& mainWindow, const QRect& workArea) {
  const int areaRight = workArea.left() + workArea.width(), areaBottom = workArea.top() + workArea.height();
  // x is settled before any row is tried, because whether the window lies across the main window
  // depends on it.
  const int x = std::max(workArea.left(), std::min(asked.x(), areaRight - least.width()));
  const int mainBottomRow = mainWindow.top() + mainWindow.height() - 1;
  const bool across = x <= mainWindow.right() && mainWindow.left() <= x + least.width() - 1;
  const auto fits = [&](int y) {
    return y >= workArea.top() && y + least.height() <= areaBottom &&
           (!across || y >= mainBottomRow || y + least.height() <= mainWindow.top());
  };
  const int below = std::max(mainBottomRow, workArea.top());
  for (int y : {asked.y(), below, workArea.top()})
    if (fits(y)) return QPoint(x, y);
  return QPoint(x, std::max(workArea.top(), std::min(below, areaBottom - least.height())));
}

}  // namespace pixmora

namespace pixmora {

QPoint FloatingBarPlace(const QRect& bar, const QRect& workArea, const QRect& mainWindow,
                        const std::vector<QRect>& imageWindows) {
  const int left = bar.left(), top = bar.top(), w = bar.width(), h = bar.height();
  const int areaRight = workArea.left() + workArea.width(), areaBottom = workArea.top() + workArea.height();
  QPoint place = bar.topLeft();
  if (left - workArea.left() < BarSnap) place.setX(workArea.left());
  else if (left + w - 1 > areaRight - BarSnap) place.setX(areaRight - w);
  if (top - workArea.top() < BarSnap) place.setY(workArea.top());
  else if (top + h - 1 > areaBottom - BarSnap) place.setY(areaBottom - h);
  const int mainBottom = mainWindow.top() + mainWindow.height() - 1;
  if (std::abs(top - mainBottom) < BarSnap) place.setY(mainBottom);
  // Each axis is tested alone, so a bar lines up with a window's edge even when far from it on the
  // other axis. The last window that matches sets the coordinate.
  for (const QRect& r : imageWindows) {
    const int L = r.left(), T = r.top(), W = r.width(), H = r.height();
    if (std::abs(left - (L + W - 1)) < BarSnap) place.setX(L + W);
    else if (std::abs(left + w - 1 - L) < BarSnap) place.setX(L - w);
    if (std::abs(top - (T + H - 1)) < BarSnap) place.setY(T + H);
    else if (std::abs(top + h - 1 - T) < BarSnap) place.setY(T - h);
  }
  return place;
}

}  // namespace pixmora
