#include "components/docking/first_float_place.h"

#include <algorithm>

namespace docking {

namespace {

int Clamp(int v, int low, int high) { return std::max(low, std::min(v, high)); }

}  // namespace

QPoint FirstFloatingPlace(QSize bar, const QRect& beside, const QRect& workArea, const QRect& owner) {
  const int w = bar.width(), h = bar.height();
  int x = beside.right() + 1;
  if (x + w - 1 > workArea.right()) {
    x = beside.left() - w;
    if (x < workArea.left()) x = workArea.right() - w + 1;
  }
  // A bar larger than the area keeps its top-left corner inside it.
  const int rightmost = std::max(workArea.left(), workArea.right() - w + 1);
  const int lowest = std::max(workArea.top(), workArea.bottom() - h + 1);
  x = Clamp(x, workArea.left(), rightmost);
  int y = Clamp(beside.top(), workArea.top(), lowest);
  if (!owner.isEmpty() && QRect(x, y, w, h).intersects(owner)) y = Clamp(owner.bottom() + 1, workArea.top(), lowest);
  return {x, y};
}

}  // namespace docking
