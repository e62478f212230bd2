// The numbers that travel between the host and a component: value sizes by
// type code, points as 16-bit fractions of the image, clicks, and colours
// between the swatches' system values and the protocol's pixels.
#pragma once

#include <cstdint>

namespace filters {

// Bytes a parameter of that type code takes in the value block: F 8, B and
// unknown codes 0, the others 4.
int ValueSize(int typeCode);

// A point word (0..65535) as a pixel on a side of `side` pixels, as the
// dialog's spin edits show it and the messages set it: (side - 1) * word /
// 65535, rounded, so that a pixel's word comes back to that pixel.
int WordToShownPixel(std::uint32_t word, int side);
// A pixel back into a word: x * 65535 / (side - 1), truncated. A side of 1
// pixel has only the word 0 (the division would be by zero).
std::uint16_t PixelToWord(int pixel, int side);
// A clicked column or row scaled to 0..65535 the same way.
inline std::int32_t ClickScale(int pixel, int side) { return PixelToWord(pixel, side); }

// PXCM_SETPARAM carries a point as x in the high word, y in the low word;
// the value block stores x in its first (low) word.
inline std::uint32_t PointFromMessage(std::uintptr_t lParam) {
  return std::uint32_t((lParam >> 16) & 0xFFFF) | std::uint32_t(lParam & 0xFFFF) << 16;
}

// A swatch's system colour 0x00BBGGRR as a protocol colour 0x00RRGGBB, and
// back: the bytes reversed and shifted right by 8.
std::uint32_t SwatchToPixel(std::uint32_t systemColour);
std::uint32_t PixelToSwatch(std::uint32_t pixel);

}  // namespace filters
