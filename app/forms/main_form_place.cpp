#include "app/forms/main_form_place.h"

#include <cstdlib>

namespace pixmora {

QRect MainFormMaximizedRect(const QRect& workArea, int height) {
  return QRect(workArea.left() - 4, workArea.top() - 3, workArea.width() + 10, height);
}

QRect MainFormOwnRect(const QRect& window, int clientHeight, int ownClientHeight) {
  if (ownClientHeight <= 0) return window;
  return QRect(window.topLeft(), QSize(window.width(), window.height() - clientHeight + ownClientHeight));
}

QRect MainFormMoveRect(QRect r, const QRect& workArea, const std::vector<int>& imageWindowTops) {
  // Right and bottom are exclusive here, as the window system's rectangles.
  const int areaRight = workArea.left() + workArea.width(), areaBottom = workArea.top() + workArea.height();
  if (r.left() - workArea.left() <= MainFormSnap) r.moveLeft(workArea.left());
  else if (r.left() + r.width() > areaRight - 4) r.moveLeft(areaRight - r.width());
  if (r.top() - workArea.top() <= MainFormSnap) r.moveTop(workArea.top());
  else if (r.top() + r.height() > areaBottom - 4) r.moveTop(areaBottom - r.height());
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
  return QRect(window.left(), top, window.width(), std::max(std::min(window.height(), room), leastHeight));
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
