// IFF (ILBM): not read or written yet; registered with its table values so the
// format list is complete.
#include "imaging/codecs/formats.h"
#include "imaging/codecs/placeholder.h"

namespace rasteron {

GFXFile* NewLBMFile() {
  static PlaceholderFile file("Amiga IFF", "*.IFF;*.LBM;*.BBM;*.ILB;*.ILBM", 0xFF | Depth(24), 0, false, 0);
  return &file;
}

}  // namespace rasteron
