// Bitmap fonts. Only the fonts folder exists so far; the start-up
// configuration sets it.
#pragma once

#include "imaging/base/export.h"

namespace rasteron {

class RASTERON_API RFont {
public:
  // Folder of the "*.rfn" font files, ending with '/'; empty when unknown.
  static char path[260];
};

}  // namespace rasteron
