// Icons (read only): not read or written yet; registered with its table values so the
// format list is complete.
#include "imaging/codecs/formats.h"
#include "imaging/codecs/placeholder.h"

namespace rasteron {

GFXFile* NewICOFile() {
  static PlaceholderFile file("Icon", "*.ICO", 0, 0, false, 0);
  return &file;
}

}  // namespace rasteron
