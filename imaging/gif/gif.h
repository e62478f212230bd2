// GIF: any frame of an animation, composed over the frames before it with
// their disposal methods; one palette image of 1 to 8 bits written as 87a, or
// as 89a with palette entry 0 transparent.
#pragma once

#include "imaging/base/streambuf.h"
#include "imaging/detail/byte_order.h"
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

using byte_order::Get16;
using byte_order::Put16;

// Skips sub-blocks, the first of length len, through their 0 terminator.
inline void SkipBlocks(StreamBuf& in, int len) {
  while (len) {
    in.Skip(len);
    len = in.Get();
  }
}

}  // namespace gif

}  // namespace rasteron
