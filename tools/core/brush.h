// The user brush as the tools see it: the record that travels with every brush
// undo step, the handle rule that places the brush under the cursor, the
// colour modes that make the printed brush, and the reset, trim and handle
// commands.
#pragma once

#include <cstdint>

#include "imaging/geometry.h"
#include "imaging/gfxtra.h"

namespace tools {

// Field order and size are fixed: undo steps of the brush carry these 20 bytes.
struct BrushInfo {
  rasteron::GFXtra32 Extra;     // hot spot, drawing colour, transparent colour
  std::uint8_t ColorMode = 0;   // 0 Paint, 1 Color, 2 Replace
  std::uint8_t Multicolor = 0;  // the brush has colours of its own
  std::int16_t PresetSize = 0;  // half-size of the preset brushes
  std::uint8_t Handle = 0;      // 0 centre, 1 left-top, 2 right-top, 3 right-bottom, 4 left-bottom
};
static_assert(sizeof(BrushInfo) == 20, "brush undo steps carry 20 bytes");

enum BrushColorMode : std::uint8_t { bmPaint = 0, bmColor = 1, bmReplace = 2 };
enum BrushHandle : std::uint8_t { bhCentre = 0, bhLeftTop = 1, bhRightTop = 2, bhRightBottom = 3, bhLeftBottom = 4 };
constexpr int BrushHandleCount = 5;

// The offset of the handle pixel from the top-left pixel of a w x h brush: a
// brush printed at (x, y) has its top-left pixel at (x - dx, y - dy).
rasteron::Pair<int> BrushHandleOffset(int w, int h, int handle);
// The same for the current PaintBrush and Handle.
rasteron::Pair<int> BrushHandleOffset();

// Rebuilds PaintBrush from UserBrush for the colour mode; useBackground (the
// right button) paints with the background colour. Colours are read afresh.
void UpdatePaintBrush(bool useBackground);

// The colour mode commands. Paint and Replace need a multicolour brush and do
// nothing at all without one. Each shows the mode's letter in status panel 0,
// rebuilds PaintBrush and checks the mode's menu item.
void SetBrushModePaint();
void SetBrushModeColor();
void SetBrushModeReplace();

// The brush becomes one pixel of the drawing colour in Color mode, in an undo
// step of its own (Brush > Reset brush, tools/presets.h, decides when).
void ResetBrushToPixel();
// The scaling of brush transforms: smooth with "AntiAlias", else nearest.
int ScaleMode();
// With "OptimBrush" on, trims the brush's transparent border, moving the
// pointer so that what is left stays on the same image pixels. The brush is
// never left smaller than 1 x 1, and a trim that cannot get its memory
// changes nothing.
void OptimizeBrush();
// The next handle position, with the feedback hidden around the change.
void CycleBrushHandle();

// After undo or redo put back UserBrush and BrushInfo: trims the brush,
// gives PaintBrush the brush's size and recolours it. False when PaintBrush
// could not get its memory; the undo engine then says so and resets the brush.
bool BrushRestored();

}  // namespace tools
