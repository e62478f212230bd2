// The magnetic image windows as rules over rectangles: where a moved window
// snaps, which windows touch (the glue lists), and how a resize carries the
// glued neighbours along. Rectangles are window rectangles; their right and
// bottom (x + width, y + height) lie just outside the window.
#pragma once

#include <cstdint>
#include <vector>

#include <QRect>

namespace pixmora {

// How far from an edge a moved image window is pulled onto it.
constexpr int WindowSnap = 3;
// What a glued resize leaves of every window it moves.
constexpr int MinGlueWidth = 192, MinGlueHeight = 96;

// The edges of a window, as the glue lists name them.
enum TGlueEdge { geTop = 0, geRight = 1, geBottom = 2, geLeft = 3 };

// One glued neighbour: the edge of the owning window that touches it, and
// the neighbour's place in the window list.
struct NDesc {
  int Edge = geTop;
  int Neighbour = 0;
  bool operator==(const NDesc&) const = default;
};

// A window as the glue rules see it. GlueMark is used while a resize
// spreads: 0 not visited, 1 visited and limited, 2 resized.
struct TGlueWindow {
  QRect Bounds;
  bool Minimized = false;
  std::vector<NDesc> GlueList;
  std::uint8_t GlueMark = 0;
};

// The proposed rectangle of a moved window, its size kept, pulled onto the
// work area's edges, onto the main window's last row and against the other
// image windows (in list order, a later one overriding an earlier one).
// Every test uses the rectangle as proposed.
QRect SnapMovedWindow(const QRect& proposed, const QRect& workArea, const QRect& mainWindow,
                      const std::vector<QRect>& others);

// Empties every list, then glues each pair of windows, neither minimised,
// that touch exactly: the first of the four relations (left, top, right,
// bottom of the later window) that holds.
void RebuildGlue(std::vector<TGlueWindow>& windows);

// After windows[index] left the list: its nodes go and the later windows'
// places move up by one.
void DropFromGlue(std::vector<NDesc>& list, int index);

// A neighbour's new rectangle.
struct TGlueMove {
  int Window = 0;
  QRect Bounds;
  bool operator==(const TGlueMove&) const = default;
};

// The resize of windows[dragged] by the size loop's edge (a WMSZ_ code) to
// proposed: the neighbours glued to the dragged edges, and theirs along the
// same line, follow, each axis on its own; none is left narrower than
// MinGlueWidth or lower than MinGlueHeight by it, and where that stopped them
// the dragged edge stops too (proposed is moved back). Returns the
// neighbours' new rectangles in the order they are to be set.
std::vector<TGlueMove> GluedResize(std::vector<TGlueWindow>& windows, int dragged, int edge, QRect& proposed);

}  // namespace pixmora
