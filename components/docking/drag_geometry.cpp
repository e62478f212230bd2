/*
 * Does the arithmetic behind dragging, docking, sizing and hit-testing tool windows, on plain
 * rectangles and points. A drag is described by a grip, the grabbed point within a reference size,
 * so a window that changes size between docked and floating shape stays under the cursor in
 * proportion. The dock test builds on that same placement. No state is kept between calls, and
 * only the choice of a drop place changes anything outside, since it may insert a row into the
 * dock.
 */
#include "components/docking/drag_geometry.h"

#include <algorithm>

#include "platform/frame_geometry.h"
#include "platform/graphics.h"

using namespace platform;

namespace docking::DragGeometry {

namespace {

// Rectangles here are half-open: right and bottom lie just outside.
int R(const QRect& r) { return r.left() + r.width(); }
int B(const QRect& r) { return r.top() + r.height(); }

}  // namespace

// Scales the grabbed point to the new size: grabbed at 50 of a reference width of 200, a window
// 101 wide starts 100 * 50 / 200 = 25 pixels left of the cursor.
QRect PlaceUnderCursor(QPoint Cursor, QSize Size, const TGrip& Grip) {
  const int left = Cursor.x() - MulDiv(Size.width() - 1, Grip.Grab.x(), Grip.Ref.width());
  const int top = Cursor.y() - MulDiv(Size.height() - 1, Grip.Grab.y(), Grip.Ref.height());
  return QRect(left, top, Size.width(), Size.height());
}

bool DockQualifies(const QRect& DockRect, TDockPosition Position, QSize EntrySize, QPoint Cursor, const TGrip& Grip) {
  int l = DockRect.left(), t = DockRect.top(), r = R(DockRect), b = B(DockRect);
  const bool leftRight = Position == dpLeft || Position == dpRight;
  // A dock without bars can have no thickness, and nothing would intersect it. It is widened by a
  // pixel on both sides across its thickness, so a left dock at x 100 with width 0 spans 99 to
  // 101.
  if (l >= r || t >= b) {
    if (leftRight) --l, ++r;
    else --t, ++b;
  }
  const QRect dock(l, t, r - l, b - t);
  // The 32 pixel tolerance slides with the grip: grabbed at its left end, the window may dock from
  // 32 pixels left of the dock; grabbed near its right end, the tolerance lies almost wholly
  // beyond the right side.
  const int gx = MulDiv(32, Grip.Grab.x(), Grip.Ref.width());
  if (Cursor.x() < l - 32 + gx || Cursor.x() > r - 1 + gx) return false;
  if (leftRight && (Cursor.y() < t || Cursor.y() > b - 1)) return false;
  const int gy = MulDiv(20, Grip.Grab.y(), Grip.Ref.height());
  if (Cursor.y() < t - 20 + gy || Cursor.y() > b - 1 + gy) return false;
  return PlaceUnderCursor(Cursor, EntrySize, Grip).intersects(dock);
}

QPoint ClampToArea(QPoint P, const QRect& Area) {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow; an empty area yields its own top-left.
  return QPoint(std::clamp(P.x(), Area.left(), std::max(Area.left(), R(Area) - 1)),
                std::clamp(P.y(), Area.top(), std::max(Area.top(), B(Area) - 1)));
}

// A rectangle wholly past an edge is pulled back until Border + 4 pixels of it lie inside the work
// area.
QRect KeepReachable(QRect MoveRect, const QRect& WorkArea, int Border, int NonClientTop) {
  const int m = Border + 4;
  const int al = WorkArea.left() + m, at = WorkArea.top() + m, ar = R(WorkArea) - m, ab = B(WorkArea) - m;
  if (B(MoveRect) <= at) MoveRect.moveTop(at - MoveRect.height());
  else if (MoveRect.top() >= ab) MoveRect.moveTop(ab);
  if (R(MoveRect) <= al) MoveRect.moveLeft(al - MoveRect.width());
  else if (MoveRect.left() >= ar) MoveRect.moveLeft(ar);
  // Applied last, so it overrides the vertical placement above: with NonClientTop 20 and a work
  // area from 0, the top never goes above -16.
  const int highest = WorkArea.top() - NonClientTop + 4;
  if (MoveRect.top() < highest) MoveRect.moveTop(highest);
  return MoveRect;
}

TMovingEdges EdgesOfHandle(TToolWindowSizeHandle Handle) {
  TMovingEdges e;
  switch (Handle) {
    case twshLeft:
    case twshTopLeft:
    case twshBottomLeft: e.Horizontal = -1; break;
    case twshRight:
    case twshTopRight:
    case twshBottomRight: e.Horizontal = 1; break;
    default: break;
  }
  // Relies on the enum order: twshLeft and twshRight, which move no horizontal edge, come before
  // twshTop.
  if (Handle >= twshTop) e.Vertical = (Handle == twshTop || Handle == twshTopLeft || Handle == twshTopRight) ? -1 : 1;
  return e;
}

// The minimum stops the dragged edge while the opposite one stays put: from 100 to 300 with
// minimum 50, dragging the left edge by 180 gives 250, not 280.
QRect TrackSizeRect(const QRect& Start, QPoint Travel, TMovingEdges Edges, QSize Minimum) {
  int l = Start.left(), t = Start.top(), r = R(Start), b = B(Start);
  if (Edges.Horizontal < 0) {
    l += Travel.x();
    if (r - l < Minimum.width()) l = r - Minimum.width();
  } else if (Edges.Horizontal > 0) {
    r += Travel.x();
    if (r - l < Minimum.width()) r = l + Minimum.width();
  }
  if (Edges.Vertical < 0) {
    t += Travel.y();
    if (b - t < Minimum.height()) t = b - Minimum.height();
  } else if (Edges.Vertical > 0) {
    b += Travel.y();
    if (b - t < Minimum.height()) b = t + Minimum.height();
  }
  return QRect(l, t, r - l, b - t);
}

TDropPlace ChooseDropPlace(TDockEx* Dock, const QRect& MoveRect, bool FullSize, const TCustomToolWindowEx* Bar) {
  const bool leftRight = GetDockTypeOf(Dock) == dtLeftRight;
  const int centre = leftRight ? (MoveRect.left() + R(MoveRect)) / 2 : (MoveRect.top() + B(MoveRect)) / 2;
  Dock->BuildRowInfo();
  bool before = false;
  TDropPlace place;
  place.Row = Dock->GetRowOf(centre, before);
  if (before) {
    Dock->InsertRowBefore(place.Row);
  } else if (FullSize && Dock->GetNumberOfToolbarsOnRow(place.Row, Bar) > 0) {
    ++place.Row;
    Dock->InsertRowBefore(place.Row);
  }
  place.Pos = leftRight ? MoveRect.top() : MoveRect.left();
  return place;
}

int DockedHitTest(int Default, QPoint P, bool CloseButtonWhenDocked, bool DockAllowsDrag, const QRect& CloseArea) {
  if (Default != HTNOWHERE) return Default;
  if (CloseButtonWhenDocked && DockAllowsDrag && CloseArea.contains(P)) return HTCLOSE;
  return HTCLIENT;
}

int FloatingHitTest(int Default, QPoint P, const TFloatingFrame& F) {
  if (Default == HTCLIENT) return Default;
  const int w = F.Size.width(), h = F.Size.height(), bx = F.BorderX, by = F.BorderY;
  // Tested before the borders, so the caption's outer ends do not size the window. The caption
  // reports HTCLIENT, not a caption code.
  if (F.ShowCaption && QRect(0, by, w, F.CaptionHeight).contains(P))
    return F.CloseButton && F.CloseArea.contains(P) ? HTCLOSE : HTCLIENT;
  // Sizing codes in the default answer are dropped, because the border is judged afresh below and
  // a fixed-size window must report none.
  int answer = (Default >= HTLEFT && Default <= HTBOTTOMRIGHT) ? HTNOWHERE : Default;
  if (!F.Resizable) return answer;
  auto in = [](int v, int from, int to) { return v >= from && v <= to; };
  if (!F.EightWaySizing) {
    if (in(P.y(), 0, by - 1)) return HTTOP;
    if (in(P.y(), h - by - 1, h - 1)) return HTBOTTOM;
    if (in(P.x(), 0, bx - 1)) return HTLEFT;
    if (in(P.x(), w - bx - 1, w - 1)) return HTRIGHT;
    return answer;
  }
  const int c = F.CaptionHeight;
  // Corners reach along each side by the caption height plus the border: with c 16, bx 4 and
  // extent 200, 0 to 18 is the first corner, 19 to 180 the middle and 181 to 199 the last.
  auto along = [&](int v, int extent, int first, int middle, int last) {
    if (v < c + bx - 1) return first;
    if (v < extent - c - bx + 1) return middle;
    return last;
  };
  if (in(P.x(), 0, bx - 1)) return along(P.y(), h, HTTOPLEFT, HTLEFT, HTBOTTOMLEFT);
  if (in(P.x(), w - bx - 1, w - 1)) return along(P.y(), h, HTTOPRIGHT, HTRIGHT, HTBOTTOMRIGHT);
  if (in(P.y(), 0, by - 1)) return along(P.x(), w, HTTOPLEFT, HTTOP, HTTOPRIGHT);
  if (in(P.y(), h - by - 1, h - 1)) return along(P.x(), w, HTBOTTOMLEFT, HTBOTTOM, HTBOTTOMRIGHT);
  return answer;
}

}  // namespace docking::DragGeometry
