// IFF pictures: planar ILBM (1 to 8 planes or 24) and chunky PBM.
#pragma once

#include "imaging/base/export.h"
#include "imaging/streambuf.h"

namespace rasteron {

// Room IFFEncode needs for n bytes.
constexpr int IFFEncodeBound(int n) { return n + (n + 127) / 128 + 2; }

// Encodes one row of n bytes into dst; returns the encoded length.
RASTERON_API int IFFEncode(const unsigned char* src, int n, unsigned char* dst);

// Decodes one row of exactly n bytes; EInvalidImage "100" when a control byte
// asks for more than the row lacks, EReadError when the data ends first.
RASTERON_API void IFFDecode(StreamBuf& in, unsigned char* dst, int n);

}  // namespace rasteron
