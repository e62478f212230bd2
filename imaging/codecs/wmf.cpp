// Metafiles, plain and enhanced: not read or written yet; registered with their
// table values so the format list is complete.
#include "imaging/codecs/formats.h"
#include "imaging/codecs/placeholder.h"

namespace rasteron {

GFXFile* NewWMFFile() {
  static PlaceholderFile file("Windows Metafile", "*.WMF", Depth(24), 0, false, 0);
  return &file;
}

GFXFile* NewEMFFile() {
  static PlaceholderFile file("Enhanced Metafile", "*.EMF", Depth(24), 0, false, 0);
  return &file;
}

}  // namespace rasteron
