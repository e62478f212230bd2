// Bitmap: not read or written yet; registered with its table values so the
// format list is complete.
#include "imaging/codecs/formats.h"
#include "imaging/codecs/placeholder.h"

namespace rasteron {

GFXFile* NewBMPFile() {
  static PlaceholderFile file("Windows Bitmap", "*.BMP;*.RLE", Depth(1) | Depth(4) | Depth(8) | Depth(24), 0, false, 0);
  return &file;
}

}  // namespace rasteron
