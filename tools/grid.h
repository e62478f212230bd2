// The grid: a toggle tool whose palette button stays down while positions
// snap to the grid, the grid bar that holds its spacing and origin, and the
// one-click tool that puts the origin on a pixel.
#pragma once

#include "tools/core/tool.h"

namespace tools {

class P_grid : public P_icon {
public:
  using P_icon::P_icon;
  // Switched on: the grid bar shows under the option bar.
  void Activate() override;
  // Switched off: the grid bar goes.
  void Deactivate(P_icon* next) override;
};

class P_gridpos : public P_icon {
public:
  using P_icon::P_icon;
  void Activate() override;
  void ShowFeedback() override;
  void HideFeedback() override;
  // The clicked pixel becomes a grid node.
  void Click() override;
};

// True while grid_tool is switched on.
bool GridOn();
// Moves (x, y) to the nearest grid node while the grid is on.
void SnapToGrid(int& x, int& y);

// The grid bar's buttons: pick the origin with a click; the user brush's
// size becomes the spacing.
void SetGridOrigin();
void SetGridDeltaFromBrush();

// The tool objects of this family (defined in tools/tool_table.cpp).
extern P_gridpos gridpos_tool;
extern P_grid grid_tool;

}  // namespace tools
