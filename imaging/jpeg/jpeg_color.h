// Samples to 32-bit pixels for the JPEG reader: grey, and YCbCr with chroma
// repeated over 1 or 2 pixels each way. The top byte of each pixel is 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rasteron {

// The part rows r0 .. r1 - 1, columns c0 .. c1 - 1 of an MCU. y holds the
// grey or Y samples, 16 bytes a row; cb and cr 8 x 8 chroma samples, one per
// (1 << hs) x (1 << vs) pixels. dst is the pixel of (c0, r0); rows of the
// target are `stride` pixels apart.
void JPEGGreyMCU(const uint8_t* y, int r0, int r1, int c0, int c1, uint32_t* dst, ptrdiff_t stride);
void JPEGYCbCrMCU(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int hs, int vs, int r0, int r1, int c0,
                  int c1, uint32_t* dst, ptrdiff_t stride);
// The forms JPEGYCbCrMCU chooses from, for tests: the tables alone, and SSE2
// (the form of x86-64 machines without AVX2); all give the same pixels.
void JPEGYCbCrMCUScalar(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int hs, int vs, int r0, int r1, int c0,
                        int c1, uint32_t* dst, ptrdiff_t stride);
#if defined(__x86_64__)
void JPEGYCbCrMCUSSE2(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int hs, int vs, int r0, int r1, int c0,
                      int c1, uint32_t* dst, ptrdiff_t stride);
#endif
// Three 8 x 8 planes of red, green and blue taken as they are (8 bytes a row
// for g and b, 16 for r, as the grey and chroma samples lie).
void JPEGRGBMCU(const uint8_t* r, const uint8_t* g, const uint8_t* b, int r0, int r1, int c0, int c1, uint32_t* dst,
                ptrdiff_t stride);

}  // namespace rasteron
