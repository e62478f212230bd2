// The user brush as the tools see it: the record that travels with every brush
// undo step, and the handle rule that places the brush under the cursor.
#pragma once

#include <cstdint>

#include "imaging/gfxfile.h"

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

}  // namespace tools
