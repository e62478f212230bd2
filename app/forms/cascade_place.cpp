#include "app/forms/cascade_place.h"

#include <algorithm>

namespace pixmora {

QPoint CascadeStart(const QRect& mainWindow, const QRect& workArea) {
  return QPoint(std::max(workArea.left(), mainWindow.left()),
                std::max(workArea.top(), mainWindow.top() + mainWindow.height() - 1));
}

QRect TCascade::FitAt(QPoint at, QSize size, QSize least) const {
  const QSize room(area_.right() - at.x() + 1, area_.bottom() - at.y() + 1);
  return QRect(at, size.boundedTo(room).expandedTo(least.boundedTo(size)));
}

QRect TCascade::Place(QSize size, QSize least) {
  QRect r = FitAt(at_, size, least);
  if (!area_.contains(r) && at_ != start_) {
    at_ = start_;
    r = FitAt(at_, size, least);
  }
  // Too large for the room below the start too: moved up and left into the
  // work area as far as it goes, its caption on the screen.
  if (r.right() > area_.right()) r.moveRight(area_.right());
  if (r.bottom() > area_.bottom()) r.moveBottom(area_.bottom());
  if (r.left() < area_.left()) r.moveLeft(area_.left());
  if (r.top() < area_.top()) r.moveTop(area_.top());
  at_ += QPoint(step_, step_);
  if (at_.x() > area_.right() - 96 || at_.y() > area_.bottom() - step_) at_ = start_;
  return r;
}

}  // namespace pixmora
