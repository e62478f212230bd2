// Bit-plane packing and unpacking for the planar codecs (PCX, IFF), with the
// semantics of the library's pixel-format converters; internal to the library.
#pragma once

namespace rasteron::planar {

// dst[i] |= value for every set bit of the packed row src (first element in
// the most significant bit).
inline void SetBitsb(const unsigned char* src, unsigned char* dst, int n, int value) {
  const unsigned char v = static_cast<unsigned char>(value);
  for (int i = 0; i < n; i += 8) {
    const unsigned bits = src[i >> 3];
    if (!bits) continue;
    const int m = n - i < 8 ? n - i : 8;
    for (int k = 0; k < m; ++k)
      if (bits & (0x80u >> k)) dst[i + k] |= v;
  }
}

inline void SetBitsd(const unsigned char* src, unsigned* dst, int n, unsigned value) {
  for (int i = 0; i < n; i += 8) {
    const unsigned bits = src[i >> 3];
    if (!bits) continue;
    const int m = n - i < 8 ? n - i : 8;
    for (int k = 0; k < m; ++k)
      if (bits & (0x80u >> k)) dst[i + k] |= value;
  }
}

// Packs one bit per element (set when src[i] & mask), ceil(n/8) bytes, unused
// low bits of the last byte 0.
inline void GetBitsb(const unsigned char* src, unsigned char* dst, int n, int mask) {
  const unsigned char m8 = static_cast<unsigned char>(mask);
  for (int i = 0; i < n; i += 8) {
    unsigned bits = 0;
    const int m = n - i < 8 ? n - i : 8;
    for (int k = 0; k < m; ++k)
      if (src[i + k] & m8) bits |= 0x80u >> k;
    dst[i >> 3] = static_cast<unsigned char>(bits);
  }
}

inline void GetBitsd(const unsigned* src, unsigned char* dst, int n, unsigned mask) {
  for (int i = 0; i < n; i += 8) {
    unsigned bits = 0;
    const int m = n - i < 8 ? n - i : 8;
    for (int k = 0; k < m; ++k)
      if (src[i + k] & mask) bits |= 0x80u >> k;
    dst[i >> 3] = static_cast<unsigned char>(bits);
  }
}

inline void LUTsd(const unsigned char* src, unsigned* dst, int n, const unsigned* lut) {
  for (int i = 0; i < n; ++i) dst[i] = lut[src[i]];
}

}  // namespace rasteron::planar
