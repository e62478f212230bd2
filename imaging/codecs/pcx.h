// PCX: run-length coded images of 1-bit planes, 8-bit palette indices or
// three 8-bit colour planes.
#pragma once

#include "imaging/base/export.h"
#include "imaging/streambuf.h"

namespace rasteron {

// Encodes n bytes read step bytes apart into dst (room for 2 * n bytes);
// returns the encoded length. Runs stop at the end of the n bytes.
RASTERON_API int PCXEncode(const unsigned char* src, int n, int step, unsigned char* dst);

// Decodes one scan line of exactly n bytes; EInvalidImage "100" when a run
// crosses its end, EReadError when the data ends first.
RASTERON_API void PCXDecode(StreamBuf& in, unsigned char* dst, int n);

}  // namespace rasteron
