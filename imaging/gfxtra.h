// The extra image data some formats keep (a brush's hot spot and colours),
// in a header of its own so that records holding it need not see the codecs.
#pragma once

#include <cstdint>

namespace rasteron {

struct GFXtra32 {
  int16_t hot_x = 0, hot_y = 0;  // hot spot (the program's brush handle)
  uint32_t draw_color = 0;       // pixels
  uint32_t back_color = 0;
};

}  // namespace rasteron
