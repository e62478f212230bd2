// Row converters shared by the BMP and TGA codecs (internal to the library).
// They read exactly the bytes of the pixels they convert, so a row may end at
// the end of its memory, and each works in place when the packed source lies
// in the tail of the destination row (the source is read before it is
// overwritten).
#pragma once

#include <cstdint>
#include <cstring>

namespace rasteron::codec_rows {

// Bytes blue, green, red -> pixels, top byte 0.
inline void BGRBytesToPixels(const unsigned char* src, unsigned* dst, int n) {
  for (int i = 0; i < n; ++i, src += 3)
    dst[i] = src[0] | (unsigned{src[1]} << 8) | (unsigned{src[2]} << 16);
}

// Bytes blue, green, red, ignored -> pixels, top byte 0.
inline void BGRXBytesToPixels(const unsigned char* src, unsigned* dst, int n) {
  for (int i = 0; i < n; ++i, src += 4)
    dst[i] = src[0] | (unsigned{src[1]} << 8) | (unsigned{src[2]} << 16);
}

// Bytes red, green, blue, ignored -> pixels, top byte 0.
inline void RGBXBytesToPixels(const unsigned char* src, unsigned* dst, int n) {
  for (int i = 0; i < n; ++i, src += 4)
    dst[i] = src[2] | (unsigned{src[1]} << 8) | (unsigned{src[0]} << 16);
}

// A 5-bit channel widened to 8 bits.
inline unsigned Widen5(unsigned c) { return (c << 3) | (c >> 2); }

// Little-endian 16-bit words 0RRRRRGGGGGBBBBB -> pixels; bit 15 is ignored.
inline unsigned RGB15ToPixel(unsigned v) {
  return (Widen5((v >> 10) & 31) << 16) | (Widen5((v >> 5) & 31) << 8) | Widen5(v & 31);
}
inline void RGB15BytesToPixels(const unsigned char* src, unsigned* dst, int n) {
  for (int i = 0; i < n; ++i, src += 2) dst[i] = RGB15ToPixel(src[0] | (unsigned{src[1]} << 8));
}

// dst[i] = lut[src[i]]; forward, so it also expands indices kept in the tail
// of the destination row.
inline void IndicesToPixels(const unsigned char* src, unsigned* dst, int n, const unsigned* lut) {
  for (int i = 0; i < n; ++i) dst[i] = lut[src[i]];
}

// Pixels -> bytes blue, green, red.
inline void PixelsToBGRBytes(const unsigned* src, unsigned char* dst, int n) {
  for (int i = 0; i < n; ++i, dst += 3) {
    dst[0] = static_cast<unsigned char>(src[i]);
    dst[1] = static_cast<unsigned char>(src[i] >> 8);
    dst[2] = static_cast<unsigned char>(src[i] >> 16);
  }
}

// One channel of a bit-field pixel: its mask, where its top bit lies and its width.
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

// The channel's value as 8 bits: its top bit becomes bit 7; narrower channels
// are OR-ed once with themselves shifted right by their width, wider ones keep
// their top 8 bits.
inline unsigned ChannelValue(uint32_t v, const MaskChannel& c) {
  const uint32_t x = v & c.mask;
  const int shift = c.top - 7;
  unsigned b = shift >= 0 ? (x >> shift) & 0xFF : (x << -shift) & 0xFF;
  if (c.width < 8) b |= b >> c.width;
  return b;
}

// Little-endian words of bytes_per_pixel (2 or 4) bytes, channels by their masks.
inline void MaskedBytesToPixels(const unsigned char* src, unsigned* dst, int n, int bytes_per_pixel,
                                const MaskChannel ch[3]) {
  for (int i = 0; i < n; ++i, src += bytes_per_pixel) {
    uint32_t v = src[0] | (uint32_t{src[1]} << 8);
    if (bytes_per_pixel == 4) v |= (uint32_t{src[2]} << 16) | (uint32_t{src[3]} << 24);
    dst[i] = (ChannelValue(v, ch[0]) << 16) | (ChannelValue(v, ch[1]) << 8) | ChannelValue(v, ch[2]);
  }
}

// Packed indices -> one byte each, most significant first. first is the index
// of the first element within the packed row.
inline void SpreadBits(const unsigned char* src, unsigned char* dst, int64_t first, int n) {
  for (int i = 0; i < n; ++i) {
    const int64_t k = first + i;
    dst[i] = (src[k >> 3] >> (7 - (k & 7))) & 1;
  }
}
inline void SpreadNibbles(const unsigned char* src, unsigned char* dst, int64_t first, int n) {
  for (int i = 0; i < n; ++i) {
    const int64_t k = first + i;
    dst[i] = (k & 1) ? src[k >> 1] & 15 : src[k >> 1] >> 4;
  }
}

// One byte per index -> packed, first element in the most significant bits;
// unfilled low bits of the last byte are 0. Bits takes bit 0 of each index.
inline void PackBits(const unsigned char* src, unsigned char* dst, int n) {
  std::memset(dst, 0, static_cast<size_t>((n + 7) / 8));
  for (int i = 0; i < n; ++i)
    if (src[i] & 1) dst[i >> 3] |= static_cast<unsigned char>(0x80 >> (i & 7));
}
inline void PackNibbles(const unsigned char* src, unsigned char* dst, int n) {
  for (int i = 0; i + 1 < n; i += 2)
    dst[i >> 1] = static_cast<unsigned char>((src[i] << 4) | (src[i + 1] & 15));
  if (n & 1) dst[n >> 1] = static_cast<unsigned char>(src[n - 1] << 4);
}

inline uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Get32(const unsigned char* p) {
  return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline void Put16(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void Put32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace rasteron::codec_rows
