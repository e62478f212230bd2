#include "app/forms/glue.h"

#include <algorithm>
#include <cstdlib>

#include "platform/frame_geometry.h"

namespace pixmora {

// Named, not anonymous: the library is compiled in batches.
namespace glue_rules {

int RightOf(const QRect& r) { return r.x() + r.width(); }
int BottomOf(const QRect& r) { return r.y() + r.height(); }

int Opposite(int edge) { return (edge + 2) % 4; }

bool Near(int a, int b) { return std::abs(a - b) <= WindowSnap; }

// The checking pass: every window the moving line reaches is marked and
// limits d so that it keeps its least size. A window already below that
// size is not shrunk further; one that grows is not limited.
void Limit(std::vector<TGlueWindow>& windows, int i, int edge, int& d) {
  TGlueWindow& w = windows[std::size_t(i)];
  if (w.GlueMark != 0) return;
  w.GlueMark = 1;
  const bool across = edge == geLeft || edge == geRight;
  const int room = std::max(0, across ? w.Bounds.width() - MinGlueWidth : w.Bounds.height() - MinGlueHeight);
  if (edge == geLeft || edge == geTop) d = std::min(d, room);
  else d = std::max(d, -room);
  for (const NDesc& n : w.GlueList)
    if (n.Edge == edge && n.Neighbour >= 0 && n.Neighbour < int(windows.size()))
      Limit(windows, n.Neighbour, Opposite(edge), d);
}

// The applying pass over the same relations: every marked neighbour moves
// its touching edge by d.
void Apply(std::vector<TGlueWindow>& windows, int i, int edge, int d, std::vector<TGlueMove>& moves) {
  const std::vector<NDesc> list = windows[std::size_t(i)].GlueList;
  for (const NDesc& n : list) {
    if (n.Edge != edge || n.Neighbour < 0 || n.Neighbour >= int(windows.size())) continue;
    TGlueWindow& neighbour = windows[std::size_t(n.Neighbour)];
    if (neighbour.GlueMark != 1) continue;
    const int moved = Opposite(edge);
    QRect& b = neighbour.Bounds;
    switch (moved) {
      case geLeft: b.setLeft(b.left() + d); break;
      case geTop: b.setTop(b.top() + d); break;
      case geRight: b.setWidth(b.width() + d); break;
      default: b.setHeight(b.height() + d); break;
    }
    neighbour.GlueMark = 2;
    moves.push_back({n.Neighbour, b});
    Apply(windows, n.Neighbour, moved, d, moves);
  }
}

// Moves the dragged edge of the proposed rectangle back by diff.
void MoveBack(QRect& r, int edge, int diff) {
  switch (edge) {
    case geLeft: r.setLeft(r.left() - diff); break;
    case geTop: r.setTop(r.top() - diff); break;
    case geRight: r.setWidth(r.width() - diff); break;
    default: r.setHeight(r.height() - diff); break;
  }
}

}  // namespace glue_rules

QRect SnapMovedWindow(const QRect& proposed, const QRect& workArea, const QRect& mainWindow,
                      const std::vector<QRect>& others) {
  using glue_rules::BottomOf, glue_rules::Near, glue_rules::RightOf;
  const int left = proposed.x(), top = proposed.y(), w = proposed.width(), h = proposed.height();
  const int right = left + w, bottom = top + h;
  QPoint to = proposed.topLeft();
  if (Near(left, workArea.x())) to.setX(workArea.x());
  else if (Near(right, RightOf(workArea))) to.setX(RightOf(workArea) - w);
  if (Near(top, workArea.y())) to.setY(workArea.y());
  else if (Near(bottom, BottomOf(workArea))) to.setY(BottomOf(workArea) - h);
  // The window overlaps the main window's last row.
  const int mainRow = BottomOf(mainWindow) - 1;
  if (!mainWindow.isNull() && Near(top, mainRow)) to.setY(mainRow);
  // Against the other's last column or row on one side, its first on the other.
  for (const QRect& o : others) {
    if (Near(left, RightOf(o) - 1)) to.setX(RightOf(o));
    else if (Near(right, o.x())) to.setX(o.x() - w);
    if (Near(top, BottomOf(o) - 1)) to.setY(BottomOf(o));
    else if (Near(bottom, o.y())) to.setY(o.y() - h);
  }
  return QRect(to, proposed.size());
}

void RebuildGlue(std::vector<TGlueWindow>& windows) {
  for (TGlueWindow& w : windows) w.GlueList.clear();
  for (int i = 0; i < int(windows.size()); ++i)
    for (int j = 0; j < i; ++j) {
      TGlueWindow &a = windows[std::size_t(i)], &b = windows[std::size_t(j)];
      if (a.Minimized || b.Minimized) continue;
      const QRect &ra = a.Bounds, &rb = b.Bounds;
      int edge;  // the edge of i that touches j
      if (glue_rules::RightOf(rb) == ra.x()) edge = geLeft;
      else if (glue_rules::BottomOf(rb) == ra.y()) edge = geTop;
      else if (glue_rules::RightOf(ra) == rb.x()) edge = geRight;
      else if (glue_rules::BottomOf(ra) == rb.y()) edge = geBottom;
      else continue;
      a.GlueList.push_back({edge, j});
      b.GlueList.push_back({glue_rules::Opposite(edge), i});
    }
}

void DropFromGlue(std::vector<NDesc>& list, int index) {
  std::erase_if(list, [index](const NDesc& n) { return n.Neighbour == index; });
  for (NDesc& n : list)
    if (n.Neighbour > index) --n.Neighbour;
}

std::vector<TGlueMove> GluedResize(std::vector<TGlueWindow>& windows, int dragged, int edge, QRect& proposed) {
  std::vector<TGlueMove> moves;
  if (dragged < 0 || dragged >= int(windows.size())) return moves;
  const QRect old = windows[std::size_t(dragged)].Bounds;
  struct Axis {
    int edge = -1, d = 0;
  } axes[2];
  switch (edge) {
    case platform::WMSZ_LEFT:
    case platform::WMSZ_TOPLEFT:
    case platform::WMSZ_BOTTOMLEFT: axes[0] = {geLeft, old.width() - proposed.width()}; break;
    case platform::WMSZ_RIGHT:
    case platform::WMSZ_TOPRIGHT:
    case platform::WMSZ_BOTTOMRIGHT: axes[0] = {geRight, proposed.width() - old.width()}; break;
    default: break;
  }
  switch (edge) {
    case platform::WMSZ_TOP:
    case platform::WMSZ_TOPLEFT:
    case platform::WMSZ_TOPRIGHT: axes[1] = {geTop, old.height() - proposed.height()}; break;
    case platform::WMSZ_BOTTOM:
    case platform::WMSZ_BOTTOMLEFT:
    case platform::WMSZ_BOTTOMRIGHT: axes[1] = {geBottom, proposed.height() - old.height()}; break;
    default: break;
  }
  for (const Axis& axis : axes) {
    if (axis.edge < 0 || axis.d == 0) continue;
    for (TGlueWindow& w : windows) w.GlueMark = 0;
    int d = axis.d;
    glue_rules::Limit(windows, dragged, axis.edge, d);
    windows[std::size_t(dragged)].GlueMark = 2;
    if (d != 0) glue_rules::Apply(windows, dragged, axis.edge, d, moves);
    // The dragged window stops where its neighbours stopped.
    if (d != axis.d) glue_rules::MoveBack(proposed, axis.edge, axis.d - d);
  }
  return moves;
}

}  // namespace pixmora
