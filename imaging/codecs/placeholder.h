// A registered format whose codec is not built yet: it carries the format's
// table values and refuses every file.
#pragma once

#include "imaging/gfxfile.h"

namespace rasteron {

class PlaceholderFile : public GFXFile {
public:
  using GFXFile::GFXFile;
  int TestStream(TInputStream* stream, GFXFileDesc* desc) override;
  bool LoadStream(Buffer& buf, TInputStream* stream, int image, GFXtra32* xtra, GFXFileDesc* desc) override;
  bool SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* params, GFXtra32* xtra) override;
};

}  // namespace rasteron
