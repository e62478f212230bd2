// How the shell (keys, palette files and loads, the main window's swatches)
// reaches the colour dialog, the palette bar and the colour models without
// knowing the tools. The tools install their side at start-up; until then
// the defaults answer as a program without them: nothing is edited and the
// palette keeps its colours.
#pragma once

#include <cstdint>

namespace platform {
class TShape;
}

namespace pixmora {

class TColourLink {
public:
  virtual ~TColourLink();

  // Edits a swatch's colour in the colour dialog, modally.
  virtual void EditColor(platform::TShape* /*swatch*/) {}
  // After the drawing or background colour changed.
  virtual void ColorsChanged() {}
  // Rebuilds the palette bar with size entries (8..256, a multiple of 4),
  // with reset from the default palette first.
  virtual void BuildPalette(int /*size*/, bool /*reset*/) {}
  // Palette entries, 0x00RRGGBB, index 0..255.
  virtual void SetPaletteColor(int /*index*/, std::uint32_t /*colour*/) {}
  virtual std::uint32_t PaletteColor(int /*index*/) const { return 0; }
  // The colour models: red, green, blue 0..255; hue 0..359, saturation and
  // value 0..255.
  virtual void RGBToHSV(int /*r*/, int /*g*/, int /*b*/, int* h, int* s, int* v) const { *h = *s = *v = 0; }
  virtual void HSVToRGB(int /*h*/, int /*s*/, int v, int* r, int* g, int* b) const { *r = *g = *b = v; }
};

// The installed side, or the default. Set returns the previous one (null
// for the default); the caller keeps ownership.
TColourLink& Colours();
TColourLink* SetColourLink(TColourLink* link);

}  // namespace pixmora
