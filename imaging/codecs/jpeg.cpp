// JPEG: not read or written yet; registered with its table values so the
// format list is complete.
#include "imaging/codecs/formats.h"
#include "imaging/codecs/placeholder.h"

namespace rasteron {

GFXFile* NewJPGFile() {
  static PlaceholderFile file("JPEG", "*.JPG;*.JPEG;*.JFIF", Depth(24), Depth(8), true, 1);
  return &file;
}

}  // namespace rasteron
