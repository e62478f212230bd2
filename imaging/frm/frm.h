// The library's own uncompressed frame format: "FRM", a version byte (the
// pixel layout, 0 to 4), 16-bit width and height, the rows from the top, and
// an optional trailer with the GFXtra32 record. Version 4 keeps each pixel's
// top byte. Versions 0 to 4 are read; 3 (24-bit) and 4 (32-bit) are written.
#pragma once

#include "imaging/gfxfile.h"

namespace rasteron {

class FRMFile : public GFXFile {
public:
  FRMFile();
  int TestStream(TInputStream* stream, GFXFileDesc* desc) override;
  bool LoadStream(Buffer& buf, TInputStream* stream, int image, GFXtra32* xtra, GFXFileDesc* desc) override;
  bool SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* params, GFXtra32* xtra) override;
  // An empty image is written as a header with width and height 0.
  bool SavesEmpty() const override { return true; }
  bool LoadsEmpty() const override { return true; }
};

}  // namespace rasteron
