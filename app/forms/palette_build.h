// The palette the program starts with: 43 variants in 17 groups, from the
// brushes to the clear command.
#pragma once

namespace pixmora {

class TPaletteTools;
class TToolPalette;

// Group indexes of the palette buttons: tools release each other, the grid
// toggles on its own, the clear command is a plain push button.
constexpr int PaletteToolGroup = 1;
constexpr int PaletteGridGroup = 2;
constexpr int PalettePushButton = 0;

// The start-up palette, its tools found by name through tools; the brush
// group gets the brush resizer as its right-click tool.
void BuildToolPalette(TToolPalette& palette, TPaletteTools& tools);

}  // namespace pixmora
