/*
 * Routes a colour change to the hooks that suit the current tool, and converts swatch colours to
 * pixels and back.
 */
#include "tools/colour/colour_hooks.h"

#include "app/services/preferences.h"
#include "app/services/tool_link.h"
#include "platform/extctrls.h"
#include "platform/graphics.h"
#include "tools/colour/colour_models.h"

namespace tools {

TColourHooks& ColourHooks() {
  static TColourHooks hooks;
  return hooks;
}

void ColorsChanged() {
  TColourHooks& hooks = ColourHooks();
  // Comes before the branches so that they find the tool context already holding the new colours.
  if (hooks.SwatchesChanged) hooks.SwatchesChanged();
  const TColourTool tool = hooks.CurrentTool ? hooks.CurrentTool() : TColourTool::Other;
  if (tool == TColourTool::Component) {
    if (hooks.ComponentColorsChanged) hooks.ComponentColorsChanged();
  } else if (tool == TColourTool::Text) {
    if (hooks.TextColorsChanged) hooks.TextColorsChanged();
  } else {
    if (hooks.UpdatePaintBrush) hooks.UpdatePaintBrush(false);
    pixmora::Tools().UpdateToolFeedback(true, true);
  }
}

std::uint32_t SwatchPixel(const platform::TShape* swatch) {
  // Swapping 0x000000FF gives 0xFF000000, and the shift leaves the pixel 0x00FF0000; the colour's
  // top byte drops out.
  return pixmora::BSwap(static_cast<std::uint32_t>(swatch->Brush()->Color())) >> 8;
}

void SetSwatchPixel(platform::TShape* swatch, std::uint32_t pixel) {
  swatch->Brush()->SetColor(static_cast<platform::TColor>(pixmora::BSwap(pixel & 0xFFFFFF) >> 8));
}

void SetSwatchColour(platform::TShape* swatch, std::uint32_t pixel) {
  SetSwatchPixel(swatch, pixel);
  int h, s, v;
  RGBToHSV(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF, &h, &s, &v);
  // Hue can reach 359 and needs nine bits, so it goes on top: pure blue gives 240, 255, 255 and
  // the Tag 0xF0FFFF.
  swatch->SetTag(qintptr(h) << 16 | s << 8 | v);
}

}  // namespace tools
