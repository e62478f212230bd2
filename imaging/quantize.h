// Colour quantisation: palette building and mapping pixels to palette entries.
// Palettes are arrays of red, green, blue bytes.
#pragma once

#include "imaging/base/export.h"
#include "imaging/buffer.h"

namespace rasteron {

// Writes at most count entries for src's clip rectangle into palette, zeroes
// the rest of its count * 3 bytes and returns the number written; a count
// below 2 is taken as 2. A transparent value T below 0x1000000 is kept out and
// takes entry 0; any other value but 0xFFFFFFFF is a mask: only pixels sharing
// a bit with it count. With nothing counted the palette is the transparent
// entry alone, or one black entry. work, when its rows lie back to back and
// hold enough pixels, is used (and overwritten) as scratch.
RASTERON_API int CreatePalette(Buffer& src, unsigned char* palette, int count, unsigned T, Buffer* work);

// Index of the entry nearest to color among the first count entries (at most
// 256): smallest squared distance, the lowest index among equals, 0 for none.
RASTERON_API unsigned char Quantize(unsigned color, unsigned char* palette, int count);

// Maps every pixel of src to its nearest entry, as the single-colour form:
// index bytes into dst (rows dst_stride bytes apart), or, with dst null, the
// entry's colour in place, keeping the top byte. Pixels that T leaves out get
// index 0 (in place they stay as they are); other pixels never get the
// transparent entry 0 unless it is the only one. dither diffuses each pixel's error, half to the next
// pixel and half to the same column of the next row.
RASTERON_API void Quantize(Buffer& src, unsigned char* palette, int count, unsigned T, bool dither, unsigned char* dst,
                           int dst_stride);

}  // namespace rasteron
