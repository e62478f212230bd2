// GIF: any frame of an animation, composed over the frames before it with
// their disposal methods; one palette image of 1 to 8 bits written as 87a, or
// as 89a with palette entry 0 transparent.
#pragma once

#include "imaging/gfxfile.h"

namespace rasteron {

class GIFFile : public GFXFile {
public:
  GIFFile();
  int TestStream(TInputStream* stream, GFXFileDesc* desc) override;
  bool LoadStream(Buffer& buf, TInputStream* stream, int image, GFXtra32* xtra, GFXFileDesc* desc) override;
  bool SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* params, GFXtra32* xtra) override;
};

namespace gif {

// Interlaced rows come in four passes of (first row, step).
inline constexpr int kPasses[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

inline unsigned U16(const unsigned char* p) { return p[0] | unsigned{p[1]} << 8; }

}  // namespace gif

}  // namespace rasteron
