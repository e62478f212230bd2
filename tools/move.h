// The move tool: dragging shifts the selection itself - SelectionBit in the
// pixels' flag byte - while the colours stay where they are.
#pragma once

#include <cstdint>

#include "tools/core/tool.h"

namespace tools {

class P_move : public P_icon {
public:
  using P_icon::P_icon;

  void ShowFeedback() override;
  void Click() override;
  void Activate() override;
  void Deactivate(P_icon* next) override;

  // Moves the mask from (LastX, LastY) to ShownCursor.
  void MoveSelectionMask();

  std::int32_t LastX = 0, LastY = 0;    // where the mask was last moved
  std::int32_t StartX = 0, StartY = 0;  // where the drag began
  bool Dragging = false;                // a drag of a selection, its step open

private:
  void FinishDrag();
};

extern P_move move_tool;

}  // namespace tools
