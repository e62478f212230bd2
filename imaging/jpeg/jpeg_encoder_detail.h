// Inside the JPEG writer: the kernels as the library calls them (the form this
// machine runs, without going through the exported symbols), the bit writer,
// the encoder's code tables and the progressive scan coder.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "imaging/base/stream.h"
#include "imaging/jpeg/jpeg_encoder.h"

namespace rasteron {

void JPEGFDCTQuantize2Fast(const int16_t* a, const int16_t* b, const JPEGQuantizer& qa, const JPEGQuantizer& qb,
                           int16_t* out_a, int16_t* out_b, uint64_t masks[2]);
void JPEGRowToSamplesFast(const uint32_t* pixels, int n, int16_t* y, int16_t* cb, int16_t* cr);
// Each file's switch between its SIMD and portable kernels (JPEGEncoderPortable).
void JPEGFDCTPortable(bool on);
void JPEGYCCPortable(bool on);
void JPEGBandsPortable(bool on);

// Zigzag index mask of a natural index mask: bit k set when natural index
// JPEGZigzag[k] is set. One table per row of the block, indexed by its byte.
constexpr std::array<std::array<uint64_t, 256>, 8> MakeJPEGZigzagMasks() {
  int zz_of[64] = {};  // zigzag index of each natural index: the walk of the standard's order
  int row = 0, col = 0;
  for (int k = 0; k < 64; ++k) {
    zz_of[row * 8 + col] = k;
    if ((row + col) % 2 == 0) {
      if (col == 7) ++row;
      else if (row == 0) ++col;
      else {
        --row;
        ++col;
      }
    } else {
      if (row == 7) ++col;
      else if (col == 0) ++row;
      else {
        ++row;
        --col;
      }
    }
  }
  std::array<std::array<uint64_t, 256>, 8> t{};
  for (int r = 0; r < 8; ++r)
    for (int b = 0; b < 256; ++b)
      for (int c = 0; c < 8; ++c)
        if (b >> c & 1) t[r][b] |= uint64_t{1} << zz_of[r * 8 + c];
  return t;
}
inline constexpr auto JPEGZigzagMask = MakeJPEGZigzagMasks();

inline uint64_t ToZigzagMask(uint64_t natural) {
  uint64_t m = 0;
  for (int r = 0; r < 8; ++r) m |= JPEGZigzagMask[r][(natural >> (8 * r)) & 255];
  return m;
}

// Code and length of each symbol; length 0 = no code.
struct JPEGHuffCode {
  uint16_t code[256];
  uint8_t size[256];
};
// Canonical codes: lengths 1..16 in turn, each symbol of a length in table
// order takes the next code, and the code doubles after each length.
void BuildJPEGCodeTable(const JPEGHuffSpec& spec, JPEGHuffCode& out);

// Number of bits of |v| (0 for 0).
inline int JPEGBitCount(int v) {
  const unsigned a = static_cast<unsigned>(v < 0 ? -v : v);
  return a ? 32 - __builtin_clz(a) : 0;
}

// Bits to bytes with 0xFF 0x00 stuffing, into an output buffer that goes to
// the stream in large pieces. Marker segments go through the same buffer, so
// the order of everything written is kept.
class JPEGBitWriter {
public:
  explicit JPEGBitWriter(TStream* stream) : stream_(stream), buf_(new uint8_t[kSize + kSlack]), p_(buf_.get()) {}

  // Room for one block group (a few kilobytes at most): writes out what is
  // held when the buffer is full.
  void Room() {
    if (p_ - buf_.get() > kSize) Drain();
  }
  void Drain() {
    stream_->WriteBuffer(buf_.get(), p_ - buf_.get());
    p_ = buf_.get();
  }
  // Bytes of a marker segment; only between scans, when no bits are held.
  void Bytes(const uint8_t* data, size_t n) {
    Room();
    std::memcpy(p_, data, n);
    p_ += n;
  }

  // The n low bits of `bits` (n <= 32, nothing above them set).
  void Put(uint64_t bits, int n) {
    if (n < free_) {
      acc_ = (acc_ << n) | bits;
      free_ -= n;
      return;
    }
    const int rest = n - free_;
    Word((acc_ << free_) | (bits >> rest));
    acc_ = bits;  // the low `rest` bits count; the rest is shifted out later
    free_ = 64 - rest;
  }
  // Pads the held bits to a whole byte with 1-bits and writes them.
  void Flush();

private:
  static constexpr ptrdiff_t kSize = 1 << 16, kSlack = 1 << 13;
  TStream* stream_;
  std::unique_ptr<uint8_t[]> buf_;

public:
  // The state the hot loops copy into registers.
  uint64_t acc_ = 0;
  int free_ = 64;  // 1..64
  uint8_t* p_;

  static bool HasFF(uint64_t w) {
    const uint64_t x = ~w;
    return ((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) != 0;
  }
  static uint8_t* WordTo(uint8_t* p, uint64_t w) {
    if (!HasFF(w)) {
      const uint64_t be = __builtin_bswap64(w);
      std::memcpy(p, &be, 8);
      return p + 8;
    }
    for (int s = 56; s >= 0; s -= 8) {
      const uint8_t b = static_cast<uint8_t>(w >> s);
      *p++ = b;
      if (b == 0xFF) *p++ = 0;
    }
    return p;
  }
  void Word(uint64_t w) { p_ = WordTo(p_, w); }
};

// Marker segments.
void WriteDHT(JPEGBitWriter& w, int class_id, const JPEGHuffSpec& spec);
// Scan header of `count` components (1, or 3 for ids 1, 2, 3).
void WriteSOS(JPEGBitWriter& w, const int* ids, int count, int ss, int se, int ahal);

// Quantised coefficients of a progressive save, one block of 64 (zigzag
// order) per 8 x 8 block in raster order, for one or three components.
struct JPEGPlanes {
  int components = 0;
  size_t blocks = 0;
  int16_t* plane[3] = {};
};

// Writes the ten scans of the progressive script (the grey image's six),
// each with its own optimal Huffman tables. `step` gets 10 x the scan's index
// after each scan; false stops (returns false).
bool JPEGWriteProgressiveScans(JPEGBitWriter& w, const JPEGPlanes& planes, bool (*step)(int));

}  // namespace rasteron
