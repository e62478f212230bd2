// Samples to 32-bit pixels for the JPEG reader: grey, and YCbCr with chroma
// repeated over 1 or 2 pixels across. The top byte of each pixel is 0.
#pragma once

#include <cstdint>

namespace rasteron {

// Pixels for columns c0 .. c1 - 1 of a row of grey samples, to dst[0 ..].
void JPEGGreyRow(const uint8_t* y, int c0, int c1, uint32_t* dst);

// Pixels for columns c0 .. c1 - 1 of a row: y holds one sample per column, cb
// and cr one per 1 << hs columns.
void JPEGYCbCrRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int hs, int c0, int c1,
                  uint32_t* dst);

}  // namespace rasteron
