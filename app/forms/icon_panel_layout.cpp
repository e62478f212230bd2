/*
 * Computes the panel's size, place and button grid from the arguments alone, touching no window.
 */
#include "app/forms/icon_panel_layout.h"

#include <algorithm>

#include "app/forms/tool_palette.h"

namespace pixmora {

TIconPanelLayout IconPanelLayout(int count, int columns, QPoint button, int screenWidth) {
  TIconPanelLayout layout;
  // Also keeps the divisions by columns below from dividing by zero.
  if (count <= 0 || columns <= 0) return layout;
  // Rounds up: 7 variants in 3 columns need 3 rows.
  const int rows = (count + columns - 1) / columns;
  // The 4 is a 2-pixel margin on both sides, matching the buttons' + 2 offset.
  const int width = std::min(columns, count) * IconPanelButtonSize + 4;
  const int height = rows * IconPanelButtonSize + 4;
  const int left = screenWidth - width < button.x() ? button.x() - width : button.x() + ToolButtonSize;
  layout.Bounds = QRect(left, button.y(), width, height);
  for (int i = 0; i < count; ++i)
    layout.Buttons.emplace_back((i % columns) * IconPanelButtonSize + 2, (i / columns) * IconPanelButtonSize + 2);
  return layout;
}

}  // namespace pixmora
