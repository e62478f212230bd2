// The colour tools' side of the shell's colour link: the one colour dialog,
// the main window's palette bar and the colour models, installed by the
// program at start-up once both exist.
#pragma once

#include "app/services/colour_link.h"

namespace tools {

class TPaletteBar;

class TColourTools : public pixmora::TColourLink {
public:
  // The palette bar may be null until the main window has made its view.
  explicit TColourTools(TPaletteBar* palette = nullptr) : palette_(palette) {}
  void SetPaletteBar(TPaletteBar* palette) { palette_ = palette; }

  void EditColor(platform::TShape* swatch) override;
  void ColorsChanged() override;
  void BuildPalette(int size, bool reset) override;
  void SetPaletteColor(int index, std::uint32_t colour) override;
  std::uint32_t PaletteColor(int index) const override;
  void RGBToHSV(int r, int g, int b, int* h, int* s, int* v) const override;
  void HSVToRGB(int h, int s, int v, int* r, int* g, int* b) const override;

private:
  TPaletteBar* palette_;
};

}  // namespace tools
