// What the move, size and close-button loops of a tool window read from the
// desktop, replaceable by tests; and what they tell about each step.
#pragma once

#include <functional>
#include <vector>

#include <QRect>

#include "components/docking/dockwin.h"

namespace docking {

// One step of a move or size loop: the outline shown (empty: none), the dock
// the bar would go to, whether the cursor shows the forbidden sign.
struct TDragStep {
  QRect Outline;
  int Thickness = 0;
  TDockEx* Target = nullptr;
  bool Forbidden = false;
};

struct TDragEnvironment {
  // The keyboard modifiers held now (for Ctrl at the start of a move).
  std::function<Qt::KeyboardModifiers()> KeyboardModifiers;
  // The work area of the screen at a point.
  std::function<QRect(QPoint)> WorkAreaAtPoint;
  // Called after every step; null when no one listens.
  std::function<void(const TDragStep&)> OnStep;
};
TDragEnvironment& DragEnvironment();

// The docks a bar may be dropped into, in the order they are tried: the
// bar's own form, then its DockForms in the order of the screen's form list;
// in each form the docks of a control come before the control, top, bottom,
// left, right docks first, then the other children.
std::vector<TDockEx*> BuildDockCandidates(const TCustomToolWindowEx* Bar);

}  // namespace docking
