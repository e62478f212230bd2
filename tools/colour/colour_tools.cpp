/*
 * Forwards the shell's colour requests to the dialog, the palette bar and the colour models;
 * palette colours live in a shared array, so they can be read and set without a bar.
 */
#include "tools/colour/colour_tools.h"

#include "tools/colour/color_sel.h"
#include "tools/colour/colour_hooks.h"
#include "tools/colour/colour_models.h"
#include "tools/colour/palette_bar.h"

namespace tools {

void TColourTools::EditColor(platform::TShape* swatch) {
  if (ColorSel && swatch) ColorSel->EditColor(swatch);
}

void TColourTools::ColorsChanged() { tools::ColorsChanged(); }

void TColourTools::BuildPalette(int size, bool reset) {
  if (palette_) {
    palette_->BuildPalette(size, reset);
  } else if (reset) {
    // With no bar there is nothing to lay out: the size is ignored.
    ResetPaletteColors();
  }
}

void TColourTools::SetPaletteColor(int index, std::uint32_t colour) {
  if (index < 0 || index >= PaletteCapacity) return;
  if (palette_) palette_->SetPaletteColor(index, colour);
  else PaletteColors[index] = colour;
}

std::uint32_t TColourTools::PaletteColor(int index) const {
  // An index out of range gives 0, the same as a black entry.
  return index >= 0 && index < PaletteCapacity ? PaletteColors[index] : 0;
}

void TColourTools::RGBToHSV(int r, int g, int b, int* h, int* s, int* v) const { tools::RGBToHSV(r, g, b, h, s, v); }

void TColourTools::HSVToRGB(int h, int s, int v, int* r, int* g, int* b) const { tools::HSVToRGB(h, s, v, r, g, b); }

}  // namespace tools
