// Byte-order helpers and the 32-bit bit-field converter shared by the BMP and
// TGA codecs (internal to the library). The common layouts go through Colconv.
#pragma once

#include <cstdint>

#include "imaging/detail/byte_order.h"

namespace rasteron::codec_rows {

using byte_order::Get16;
using byte_order::Get32;
using byte_order::Put16;
using byte_order::Put32;

// One channel of a 32-bit bit-field pixel: its mask, where its top bit lies and its width.
struct MaskChannel {
  uint32_t mask = 0;
  int top = 0;    // index of the highest set bit
  int width = 0;  // highest minus lowest set bit, plus 1
};

inline MaskChannel PrepareChannel(uint32_t mask) {
  MaskChannel c;
  c.mask = mask;
  if (!mask) return c;
  int lo = 0, hi = 31;
  while (!(mask & (1u << lo))) ++lo;
  while (!(mask & (1u << hi))) --hi;
  c.top = hi;
  c.width = hi - lo + 1;
  return c;
}

// The channel as 8 bits, widened as Colconv widens 16-bit bit fields: its top
// bit becomes bit 7, a narrower channel is OR-ed once with itself shifted
// right by its width, a wider one keeps its top 8 bits.
inline unsigned ChannelValue(uint32_t v, const MaskChannel& c) {
  const uint32_t x = v & c.mask;
  const int shift = c.top - 7;
  unsigned b = shift >= 0 ? (x >> shift) & 0xFF : (x << -shift) & 0xFF;
  if (c.width < 8) b |= b >> c.width;
  return b;
}

// Little-endian 32-bit words, channels red, green, blue by their masks.
inline void Masked32ToPixels(const unsigned char* src, unsigned* dst, int n, const MaskChannel ch[3]) {
  for (int i = 0; i < n; ++i, src += 4) {
    const uint32_t v = Get32(src);
    dst[i] = (ChannelValue(v, ch[0]) << 16) | (ChannelValue(v, ch[1]) << 8) | ChannelValue(v, ch[2]);
  }
}

}  // namespace rasteron::codec_rows
