#include "components/docking/first_float_place.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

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

QPoint ClearFloatingPlace(QSize bar, QPoint wanted, const QRect& workArea, const std::vector<QRect>& keepClear) {
  const int w = bar.width(), h = bar.height();
  const int rightmost = std::max(workArea.left(), workArea.right() - w + 1);
  const int lowest = std::max(workArea.top(), workArea.bottom() - h + 1);
  const QPoint inside(Clamp(wanted.x(), workArea.left(), rightmost), Clamp(wanted.y(), workArea.top(), lowest));
  // The places worth trying: the wanted one, the area's edges, and against
  // each side of what is in the way.
  std::vector<int> xs{inside.x(), workArea.left(), rightmost}, ys{inside.y(), workArea.top(), lowest};
  for (const QRect& r : keepClear) {
    if (r.isEmpty()) continue;
    xs.insert(xs.end(), {r.right() + 1, r.left() - w, r.left()});
    ys.insert(ys.end(), {r.bottom() + 1, r.top() - h, r.top()});
  }
  QPoint best = inside;
  long bestCost = std::numeric_limits<long>::max();
  for (int x : xs) {
    if (x < workArea.left() || x > rightmost) continue;
    for (int y : ys) {
      if (y < workArea.top() || y > lowest) continue;
      const QRect place(x, y, w, h);
      if (std::any_of(keepClear.begin(), keepClear.end(), [&](const QRect& r) { return place.intersects(r); }))
        continue;
      // Nearest first; a move down or sideways before one up.
      const long cost = 2L * std::abs(x - inside.x()) + 2L * std::abs(y - inside.y()) + (y < inside.y() ? 1 : 0);
      if (cost < bestCost) bestCost = cost, best = place.topLeft();
    }
  }
  return best;
}

}  // namespace docking
