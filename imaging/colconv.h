// Pixel-format conversion: file pixel layouts to the library's 32-bit pixels
// 0xTTRRGGBB and back, bit-plane and packed-index unpacking and packing, and
// byte order.
//
// Layout names give a value's channels from its high bits to its low bits,
// read as a little-endian integer: RGB32 is 0xTTRRGGBB, BGR32 0xTTBBGGRR,
// RGB24 three bytes B, G, R, BGR24 three bytes R, G, B, RGB15 0RRRRRGGGGGBBBBB,
// BGR12 blue in bits 8-11, green 4-7, red 0-3, RGB16 three bit masks.
// Narrow channels are widened by repeating their top bits (4-bit n -> n * 17).
//
// Row routines take (source, destination, count); a count below 1 does
// nothing. They read and write exactly the bytes of the row. Routines whose
// source and destination pixels have the same size, and BGR24RGB24s, also
// work in place (source == destination).
#pragma once

#include "imaging/base/export.h"

namespace rasteron {

// ---- single values ----------------------------------------------------------------

// The four bytes reversed. BSwap(c) >> 8 turns a system colour 0x00BBGGRR
// into a pixel 0x00RRGGBB and back.
RASTERON_API unsigned BSwap(unsigned c);
RASTERON_API unsigned BGR12RGB32(unsigned c);
// The frame format's 16-bit value: below 0x4000 a BGR12 colour, else a marked
// entry (see PIX12RGB32s).
RASTERON_API unsigned PIX12RGB32(unsigned short c);
// Bit 15 is ignored.
RASTERON_API unsigned RGB15RGB32(unsigned c);
RASTERON_API unsigned BGR24RGB32(unsigned c);
RASTERON_API unsigned BGR32RGB32(unsigned c);
// The top byte cleared.
RASTERON_API unsigned RGB32RGB32(unsigned c);
// 0xTTBBGGRR -> 0xTTRRGGBB, the top byte kept.
RASTERON_API unsigned XBGR32RGB32(unsigned c);

// ---- rows -------------------------------------------------------------------------

// Forward copy of n words; an overlapping destination above the source
// repeats the first words as a word-by-word forward copy would.
RASTERON_API void Movsd(const unsigned* src, unsigned* dst, int n);
RASTERON_API void BGR12RGB32s(const unsigned short* src, unsigned* dst, int n);
// Values from 0x4000 up give red = high byte - 0x40, green = bits 0-6, blue 0,
// top byte 0x20 when bit 7 is set, else 0x10.
RASTERON_API void PIX12RGB32s(const unsigned short* src, unsigned* dst, int n);
// Bit 15 of each value becomes bit 24 of the pixel.
RASTERON_API void RGB15RGB32s(const unsigned short* src, unsigned* dst, int n);
// Swaps the first and third byte of every three.
RASTERON_API void BGR24RGB24s(const unsigned char* src, unsigned char* dst, int n);
// Bytes R, G, B -> pixels, top byte 0.
RASTERON_API void BGR24RGB32s(const unsigned char* src, unsigned* dst, int n);
// Bytes B, G, R -> pixels, top byte 0.
RASTERON_API void RGB24RGB32s(const unsigned char* src, unsigned* dst, int n);
// 0xTTBBGGRR -> pixels, top byte 0.
RASTERON_API void BGR32RGB32s(const unsigned* src, unsigned* dst, int n);
RASTERON_API void RGB32RGB32s(const unsigned* src, unsigned* dst, int n);
// 0xTTBBGGRR -> pixels, top byte kept.
RASTERON_API void XBGR32RGB32s(const unsigned* src, unsigned* dst, int n);
// Pixels -> bytes B, G, R, exactly three per pixel.
RASTERON_API void RGB32RGB24s(const int* src, unsigned char* dst, int n);
// Pixels -> bytes R, G, B, exactly three per pixel.
RASTERON_API void RGB32BGR24s(const unsigned* src, char* dst, int n);
// 16-bit values with the channels of the three words RGB16PrepareMask made.
RASTERON_API void RGB16RGB32s(const unsigned short* src, unsigned* dst, int n, const unsigned* prepared);
// dst[i] = lut[src[i]]; lut has 256 entries.
RASTERON_API void LUTsd(const unsigned char* src, unsigned* dst, int n, const unsigned* lut);
// Three planes of bytes -> pixels r << 16 | g << 8 | b.
RASTERON_API void RGB32(const unsigned char* r, const unsigned char* g, const unsigned char* b, unsigned* dst, int n);

// From the red, green and blue bit masks (low 16 bits used) makes three words:
// mask in bits 0-15, rotate count in 16-23, width in 24-31. A zero mask gives a
// channel that is always 0; callers refuse such masks. Channels wider than 8
// bits keep their top 8 bits.
RASTERON_API void RGB16PrepareMask(const unsigned* masks, unsigned* prepared);

// ---- bit planes and packed indices (most significant bit first) -------------------

// One bit per element: dst[i] |= low byte of value where element i's bit is
// set. Called once per plane with 1, 2, 4, ... it builds indices from planes.
RASTERON_API void SetBitsb(const unsigned char* src, unsigned char* dst, int n, int value);
// As SetBitsb with 32-bit elements and the whole value.
RASTERON_API void SetBitsd(const unsigned char* src, unsigned* dst, int n, int value);
// Four bits per element, high nibble first.
RASTERON_API void SetHBytes(const unsigned char* src, unsigned char* dst, int n);
// Two bits per element, four per byte from the top bits down.
RASTERON_API void SetQBytes(const unsigned char* src, unsigned char* dst, int n);

// One bit per element, set when src[i] & low byte of mask is non-zero; writes
// ceil(n / 8) bytes, unused low bits of the last one 0.
RASTERON_API void GetBitsb(const unsigned char* src, unsigned char* dst, int n, int mask);
RASTERON_API void GetBitsd(const unsigned* src, unsigned char* dst, int n, unsigned mask);
// Two values (below 16) per byte, the first high; an odd last one left-aligned.
RASTERON_API void GetHBytes(const unsigned char* src, unsigned char* dst, int n);
// Four values (below 4) per byte from the top; a remainder left-aligned.
RASTERON_API void GetQBytes(const unsigned char* src, unsigned char* dst, int n);

}  // namespace rasteron
