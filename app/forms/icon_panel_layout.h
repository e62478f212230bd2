// Where the variant panel of a palette group opens and where its buttons sit:
// beside the pressed 28 x 28 button, in rows of 32 x 32 buttons.
#pragma once

#include <vector>

#include <QPoint>
#include <QRect>

namespace pixmora {

constexpr int IconPanelButtonSize = 32;
constexpr int IconPanelButtonCount = 32;

struct TIconPanelLayout {
  // The panel in screen coordinates; its bevel covers it at (0, 0).
  QRect Bounds;
  // The top-left corner of each variant's button inside the panel.
  std::vector<QPoint> Buttons;
};

// count variants in columns columns; button is the pressed palette button's
// top-left corner on the screen. The panel opens right of the button unless
// the screen's width less the panel's is below the button's left, then left.
TIconPanelLayout IconPanelLayout(int count, int columns, QPoint button, int screenWidth);

}  // namespace pixmora
