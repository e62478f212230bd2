// IFF pictures: the planar form ILBM (1 to 8 planes, or 24) and the chunky
// form PBM (one byte a pixel), ByteRun1 compressed or not. The bitmap header
// carries the hot spot and the palette indices of the drawing and background
// colours.
#pragma once

#include "imaging/base/streambuf.h"
#include "imaging/gfxfile.h"

namespace rasteron {

class LBMFile : public GFXFile {
public:
  LBMFile();
  int TestStream(TInputStream* stream, GFXFileDesc* desc) override;
  bool LoadStream(Buffer& buf, TInputStream* stream, int image, GFXtra32* xtra, GFXFileDesc* desc) override;
  // 8-bit images saved under a name ending in ".LBM" are written as PBM.
  bool SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* params, GFXtra32* xtra) override;
};

// Room IFFEncode needs for n bytes.
constexpr int IFFEncodeBound(int n) { return n + (n + 127) / 128 + 2; }

// Encodes one row of n bytes into dst; returns the encoded length.
int IFFEncode(const unsigned char* src, int n, unsigned char* dst);

// Decodes one row of exactly n bytes; EInvalidImage "100" when a control byte
// asks for more than the row lacks, EReadError when the data ends first.
void IFFDecode(StreamBuf& in, unsigned char* dst, int n);

}  // namespace rasteron
