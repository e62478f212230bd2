// The target window of a codec's load, shared by the codecs in this folder.
#pragma once

#include "imaging/base/exception.h"
#include "imaging/buffer.h"

namespace rasteron::codec {

// What a load stores of a width x height image placed at the target's (0, 0):
// rows 0..rows-1 are decoded; columns x0..x1 of rows y0..rows-1 are stored.
struct LoadWindow {
  int x0 = 0, x1 = -1, y0 = 0, rows = 0;
  int Columns() const { return x1 - x0 + 1; }
  bool Stores(int y) const { return y >= y0 && x1 >= x0; }
};

// Allocates an empty target at the image size, clears the image area to 0 and
// returns the part of the image that lands inside the clip rectangle.
inline LoadWindow PrepareTarget(Buffer& buf, int width, int height) {
  if (!buf.pixels) {
    buf.Alloc(Pair<int>(width, height));
    if (!buf.pixels) throw EOutOfMemory("100");
  }
  buf.Box(Rect(0, 0, width - 1, height - 1), 0);
  LoadWindow w;
  w.x0 = buf.clip.left > 0 ? buf.clip.left : 0;
  w.x1 = buf.clip.right < width - 1 ? buf.clip.right : width - 1;
  w.y0 = buf.clip.top > 0 ? buf.clip.top : 0;
  w.rows = buf.clip.bottom + 1 < height ? buf.clip.bottom + 1 : height;
  if (w.rows < 0) w.rows = 0;
  return w;
}

}  // namespace rasteron::codec
