// GIF: not read or written yet; registered with its table values so the
// format list is complete.
#include "imaging/codecs/formats.h"
#include "imaging/codecs/placeholder.h"

namespace rasteron {

GFXFile* NewGIFFile() {
  static PlaceholderFile file("CompuServe GIF", "*.GIF", 0xFF, 0, true, 0);
  return &file;
}

}  // namespace rasteron
