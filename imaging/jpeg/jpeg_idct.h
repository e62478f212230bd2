// The JPEG reader's inverse DCT: a fixed integer transform, so decoded pixels
// are the same on every machine and build.
#pragma once

#include <cstdint>

namespace rasteron {

// In place on 64 dequantised coefficients in natural order; the results are
// the samples before the level shift, as signed 16-bit values.
void InverseDCT(int16_t* block);

// The same transform, then each sample + 128 limited to 0..255, written as 8
// rows of 8 bytes, `stride` bytes apart. The block is left as it was.
void InverseDCTSamples(const int16_t* block, uint8_t* out, int stride);
// The portable form of InverseDCTSamples; the two give the same bytes.
void InverseDCTSamplesScalar(const int16_t* block, uint8_t* out, int stride);

// InverseDCTSamples for the library's own use: the form this machine runs,
// called without going through the exported symbol.
extern void (*const JPEGSamples)(const int16_t* block, uint8_t* out, int stride);

}  // namespace rasteron
