// Constant tables of the JPEG coders, shared by the reader and the writer.
#pragma once

#include <cstdint>

namespace rasteron {

// Natural (row-major) index of each zigzag index, plus 16 entries of 63 so a
// run that overshoots in damaged data still reads inside the table.
extern const uint8_t JPEGZigzag[64 + 16];

// Default quantisation tables (luminance, chrominance), in zigzag order.
extern const uint16_t JPEGDefaultQuant[2][64];

// A Huffman table as a DHT segment holds it: code counts per length 1..16 and
// the symbol values in code order.
struct JPEGHuffSpec {
  uint8_t counts[16];
  uint8_t values[256];
};
// Default tables: DC luminance, DC chrominance, AC luminance, AC chrominance.
extern const JPEGHuffSpec JPEGDefaultHuff[4];

// trunc(k * (c - 128) + 0.5), k given in 1/100000 so the table is exact integer work:
// the product is a whole number of 1/100000 and the cast truncates toward zero.
constexpr int16_t JPEGColorEntry(long k, int c) {
  const long num = k * (c - 128) + 50000;     // (k * d + 0.5) * 100000
  return static_cast<int16_t>(num / 100000);  // C++ division truncates toward zero
}

// YCbCr to RGB, indexed by the chroma sample: JPEGColorEntry(k, c).
struct JPEGColorTables {
  int16_t rcr[256];  // red from Cr, k = 1.402
  int16_t gcr[256];  // green from Cr, k = 0.71414
  int16_t gcb[256];  // green from Cb, k = 0.34414
  int16_t bcb[256];  // blue from Cb, k = 1.772
};
extern const JPEGColorTables JPEGColor;

}  // namespace rasteron
