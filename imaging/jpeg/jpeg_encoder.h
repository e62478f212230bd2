// The JPEG writer: JFIF files of 8-bit samples, YCbCr with every component
// sampled 1x1 or one grey component, baseline with the standard Huffman
// tables or progressive with a fixed ten-scan script and per-scan optimal
// Huffman tables. Every step is integer arithmetic with fixed rounding, so a
// given image and quality give the same bytes on every machine and build.
#pragma once

#include <cstdint>

#include "imaging/base/stream.h"
#include "imaging/buffer.h"
#include "imaging/jpeg/jpeg_tables.h"

namespace rasteron {

struct JPEGEncodeOptions {
  int quality = 75;  // 1..100 (0 means 75, above 100 means 100)
  bool grey = false;
  bool progressive = false;
};

// Writes the source's clip rectangle as a JPEG file. `step`, when set, gets
// the percentage done after each block row (sequential) or scan
// (progressive); false stops the save, which then returns false without
// writing the end marker. Raises EInvalidImage "100" for a source without
// pixels or a side above 65535 (before writing anything), EOutOfMemory when
// the progressive coefficient store cannot be had, and the stream's
// exceptions.
bool JPEGEncode(const Buffer& source, TStream* stream, const JPEGEncodeOptions& options, bool (*step)(int percent));

// Rows for a writer that does not hold the whole picture: asked for once
// each, top to bottom; a row's pixels stay valid until the next call.
class JPEGRowSource {
public:
  virtual ~JPEGRowSource() = default;
  virtual const uint32_t* Row(int y) = 0;
};

// JPEGEncode of a width x height picture whose rows come from `rows`: the
// same bytes as JPEGEncode of the same pixels. Raises as JPEGEncode does,
// and whatever the source raises.
bool JPEGEncodeRows(int width, int height, JPEGRowSource& rows, TStream* stream, const JPEGEncodeOptions& options,
                    bool (*step)(int percent));

// The luminance and chrominance quantisation tables for a quality, in zigzag
// order: the standard tables scaled by 5000 / Q below 50, else by 200 - 2 Q (in
// per cent), rounded, limited to 1..255.
void JPEGScaleQuant(int quality, uint8_t tables[2][64]);

// The forward DCT, in place on 64 level-shifted samples (-128..127) in
// natural order; the coefficients of T.81 A.3.3 without further scaling.
void ForwardDCT(int16_t* block);

// Divisors for one quantisation table (zigzag order in, natural order kept).
struct JPEGQuantizer {
  int32_t q[64];  // natural order
  // The SIMD quantiser's exact division of n = |v| + q / 2 (below 2^15):
  // mulhi(mulhi(n, mul), scale), except q = 1 and 2, which take n and n / 2.
  uint16_t half[64], mul[64], scale[64];
  uint16_t is1[64], is2[64];  // 0xFFFF where q is 1 or 2
  bool small = false;         // some q is 1 or 2
};
void MakeJPEGQuantizer(const uint8_t table[64], JPEGQuantizer& out);

// ForwardDCT, then each coefficient divided by its table entry, rounded to
// nearest with halves away from zero; the results in natural order. Returns
// the mask of non-zero results, bit i for natural index i.
uint64_t FDCTQuantize(const int16_t* samples, const JPEGQuantizer& q, int16_t* out);
// The portable form; all forms give the same results.
uint64_t FDCTQuantizeScalar(const int16_t* samples, const JPEGQuantizer& q, int16_t* out);
// Two blocks at once (the SIMD forms are made for pairs): a with table qa
// into out_a, b with qb into out_b; the non-zero masks in masks[0] and [1].
void FDCTQuantize2(const int16_t* a, const int16_t* b, const JPEGQuantizer& qa, const JPEGQuantizer& qb, int16_t* out_a,
                   int16_t* out_b, uint64_t masks[2]);

// RGB pixels to level-shifted samples, n pixels (a multiple of 8) of one row
// into blocks of 64: pixel x goes to out[(x / 8) * 64 + x % 8], so a strip of
// eight rows, each written 8 samples further on, holds whole blocks. Grey
// writes only y.
void JPEGRowToSamples(const uint32_t* pixels, int n, int16_t* y, int16_t* cb, int16_t* cr);
void JPEGRowToSamplesScalar(const uint32_t* pixels, int n, int16_t* y, int16_t* cb, int16_t* cr);

// For tests: runs the portable kernels instead of the SIMD ones (true) or
// goes back to the best this machine has (false). Not for use while saving.
void JPEGEncoderPortable(bool on);

// An optimal length-limited Huffman table for symbol counts (T.81 Annex K.2):
// code lengths of at most 16 bits, none of all ones. Symbols with a count of
// 0 get no code.
void BuildOptimalHuffman(const uint64_t counts[256], JPEGHuffSpec& out);

}  // namespace rasteron
