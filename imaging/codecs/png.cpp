// PNG: not read or written yet; registered with its table values so the
// format list is complete.
#include "imaging/codecs/formats.h"
#include "imaging/codecs/placeholder.h"

namespace rasteron {

GFXFile* NewPNGFile() {
  static PlaceholderFile file("Portable Network Graphics", "*.PNG", Depth(1) | Depth(2) | Depth(4) | Depth(8) | Depth(24), 0, true, 0);
  return &file;
}

}  // namespace rasteron
