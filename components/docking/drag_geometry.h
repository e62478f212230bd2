// The arithmetic of dragging and sizing a tool window, kept apart from the
// loops so it can be checked without windows. Rectangles are screen pixels.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include "components/docking/dockwin.h"

namespace docking::DragGeometry {

// Where the bar was held: the pressed point in window coordinates, and the
// window's size less one at the start of the drag.
struct TGrip {
  QPoint Grab;
  QSize Ref;
};

// A rectangle of Size placed under the cursor so that the grab point keeps
// its proportional place in it.
QRect PlaceUnderCursor(QPoint Cursor, QSize Size, const TGrip& Grip);

// Whether a dock (its window rectangle on the screen, its position) takes
// the bar at the cursor, the bar being EntrySize there: the cursor within
// 32 pixels across and 20 along outside the dock's edges (the tolerance split
// by the grab point), and the placed bar overlapping the dock. An empty dock
// counts as 2 pixels thick.
bool DockQualifies(const QRect& DockRect, TDockPosition Position, QSize EntrySize, QPoint Cursor, const TGrip& Grip);

// The cursor kept inside a work area.
QPoint ClampToArea(QPoint P, const QRect& Area);

// A floating drop kept reachable: never entirely outside the work area shrunk
// by Border + 4, and the caption's lowest 4 pixels (the caption ends
// NonClientTop pixels below the window's top) inside the work area.
QRect KeepReachable(QRect MoveRect, const QRect& WorkArea, int Border, int NonClientTop);

// Which edges a sizing handle moves: -1 the left or top, 1 the right or
// bottom, 0 none.
struct TMovingEdges {
  int Horizontal = 0;
  int Vertical = 0;
};
TMovingEdges EdgesOfHandle(TToolWindowSizeHandle Handle);

// The start rectangle with its moving edges shifted by the cursor's travel,
// never smaller than Minimum (the same edge moves back).
QRect TrackSizeRect(const QRect& Start, QPoint Travel, TMovingEdges Edges, QSize Minimum);

// The row and position a bar dropped at MoveRect (in the dock's client
// coordinates) gets: a drop in the boundary zone of a row makes a new row
// there, a full-size bar on an occupied row gets a new row after it. Rows
// are inserted into the dock as needed.
struct TDropPlace {
  int Row = 0;
  int Pos = 0;
};
TDropPlace ChooseDropPlace(TDockEx* Dock, const QRect& MoveRect, bool FullSize, const TCustomToolWindowEx* Bar);

// The non-client hit tests. Default is HTCLIENT in the client area, else
// HTNOWHERE; P is in window coordinates.
int DockedHitTest(int Default, QPoint P, bool CloseButtonWhenDocked, bool DockAllowsDrag, const QRect& CloseArea);

struct TFloatingFrame {
  QSize Size;
  int BorderX = 0, BorderY = 0;
  int CaptionHeight = 0;
  bool ShowCaption = true, CloseButton = true, Resizable = true, EightWaySizing = true;
  QRect CloseArea;
};
int FloatingHitTest(int Default, QPoint P, const TFloatingFrame& Frame);

}  // namespace docking::DragGeometry
