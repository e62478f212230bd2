// Colour quantisation: palette building and mapping pixels to palette entries.
// Palettes are arrays of red, green, blue bytes.
#pragma once

#include "imaging/base/export.h"
#include "imaging/buffer.h"

namespace rasteron {

// Writes at most count entries for src's clip rectangle into palette and
// returns the number written; a transparent value T below 0x1000000 takes
// entry 0, 0xFFFFFFFF means none. work, when large enough, is used as scratch.
RASTERON_API int CreatePalette(Buffer& src, unsigned char* palette, int count, unsigned T, Buffer* work);

// Index of the entry nearest to color among the first count entries.
RASTERON_API unsigned char Quantize(unsigned color, unsigned char* palette, int count);

// Maps every pixel of src to its nearest entry: index bytes into dst (rows
// dst_stride bytes apart), or, with dst null, the entry's colour in place.
RASTERON_API void Quantize(Buffer& src, unsigned char* palette, int count, unsigned T, bool dither,
                           unsigned char* dst, int dst_stride);

}  // namespace rasteron
