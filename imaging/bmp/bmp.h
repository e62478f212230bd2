// Windows bitmaps: the BMPFile format ("*.BMP;*.RLE") and BitmapFromStream,
// which also decodes the device-independent bitmaps of the clipboard and the
// scanner.
#pragma once

#include <cstdint>

#include "imaging/base/export.h"
#include "imaging/gfxfile.h"

namespace rasteron {

class BMPFile : public GFXFile {
public:
  BMPFile();
  int TestStream(TInputStream* stream, GFXFileDesc* desc) override;
  bool LoadStream(Buffer& buf, TInputStream* stream, int image, GFXtra32* xtra, GFXFileDesc* desc) override;
  // 1, 4, 8 and 24 bits; 4 and 8 bits run-length encoded when the name ends in ".RLE".
  bool SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* params, GFXtra32* xtra) override;
  // An empty image is written with width and height 0.
  bool SavesEmpty() const override { return true; }
};

// Decodes a bitmap whose info header and colour table (or masks) lie in memory
// at header and whose pixel bits follow at the stream's position. A size field
// of 36 marks a core header rewritten into the 40-byte layout with its 3-byte
// table at offset 36. header_size, when known, is the block's length: the
// table must lie inside it. Copies the table to desc->palette when both are
// there. Returns false when the progress hook stopped it; EInvalidImage "100"
// for a variant it does not read.
RASTERON_API bool BitmapFromStream(Buffer& buf, const void* header, TStream* stream, GFXFileDesc* desc,
                                   int64_t header_size = -1);

}  // namespace rasteron
