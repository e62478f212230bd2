// PCX: run-length coded images of 1 to 4 one-bit planes with the colours in
// the header, 8-bit palette indices with a 256-colour palette after the data,
// or three 8-bit colour planes. The window origin carries the hot spot.
#pragma once

#include "imaging/base/streambuf.h"
#include "imaging/gfxfile.h"

namespace rasteron {

class PCXFile : public GFXFile {
public:
  PCXFile();
  int TestStream(TInputStream* stream, GFXFileDesc* desc) override;
  bool LoadStream(Buffer& buf, TInputStream* stream, int image, GFXtra32* xtra, GFXFileDesc* desc) override;
  bool SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* params, GFXtra32* xtra) override;
};

// Encodes n bytes read step bytes apart into dst (room for 2 * n bytes);
// returns the encoded length. Runs stop at the end of the n bytes.
int PCXEncode(const unsigned char* src, int n, int step, unsigned char* dst);

// Decodes one scan line of exactly n bytes; EInvalidImage "100" when a run
// crosses its end, EReadError when the data ends first.
void PCXDecode(StreamBuf& in, unsigned char* dst, int n);

}  // namespace rasteron
