// Targa files: the TGAFile format ("*.TGA"). Reads colour-mapped, true-colour
// and grey images, plain or run-length encoded, in all four pixel orders;
// writes run-length encoded 8-bit colour-mapped or 24-bit files with the
// version 2 footer. The origin fields carry the GFXtra32 hot spot.
#pragma once

#include "imaging/gfxfile.h"

namespace rasteron {

class TGAFile : public GFXFile {
public:
  TGAFile();
  int TestStream(TInputStream* stream, GFXFileDesc* desc) override;
  bool LoadStream(Buffer& buf, TInputStream* stream, int image, GFXtra32* xtra, GFXFileDesc* desc) override;
  bool SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* params, GFXtra32* xtra) override;
  // An empty image is written with width and height 0 and image type 0.
  bool SavesEmpty() const override { return true; }
};

}  // namespace rasteron
