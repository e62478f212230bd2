// Device-independent bitmaps inside metafile records, decoded by the bitmap
// codec's own decoder. Library-internal.
#pragma once

#include <cstddef>
#include <cstdint>

#include "imaging/buffer.h"
#include "imaging/metafile/metafile_player.h"

namespace rasteron::metafile {

struct DibInfo {
  int width = 0, height = 0;
  bool top_down = false;
  int bits = 0;
};

// Decodes the bitmap whose header and colour table lie in bmi (bmi_size
// bytes) and whose pixel bits lie in bits (bits_size bytes) into out (rows
// top first). usage 1: the table holds 16-bit indices into palette. rows, when
// positive, is the number of rows the bits hold (a band of a taller bitmap).
// False for a bitmap it does not read: the caller skips the record.
bool DecodeRecordDib(const unsigned char* bmi, size_t bmi_size, const unsigned char* bits, size_t bits_size, int usage,
                     const Palette* palette, Buffer& out, DibInfo* info = nullptr, int rows = 0);

// The same for a packed bitmap: header, table and bits in one block.
bool DecodePackedDib(const unsigned char* dib, size_t size, int usage, const Palette* palette, Buffer& out,
                     DibInfo* info = nullptr);

}  // namespace rasteron::metafile
