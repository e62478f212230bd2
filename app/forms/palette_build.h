// The palette the program starts with, in the order the tool table gives
// through the palette link.
#pragma once

namespace pixmora {

class TPaletteTools;
class TToolPalette;

// Group indexes of the palette buttons: tools release each other, the grid
// toggles on its own, the clear command is a plain push button.
constexpr int PaletteToolGroup = 1;
constexpr int PaletteGridGroup = 2;
constexpr int PalettePushButton = 0;

// The start-up palette: tools' groups in order, their tools found by name
// through tools; a group naming a right-click tool gets it.
void BuildToolPalette(TToolPalette& palette, TPaletteTools& tools);

}  // namespace pixmora
