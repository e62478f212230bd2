// Huffman decoding tables of the JPEG reader and the bit reader over the
// entropy-coded data.
#pragma once

#include <cstdint>

#include "imaging/base/exception.h"
#include "imaging/codecs/jpeg_tables.h"
#include "imaging/streambuf.h"

namespace rasteron {

constexpr int kJPEGLookBits = 9;

struct JPEGHuffTable {
  bool defined = false;
  // Canonical code per length 1..16: codes first_code[l] .. limit[l] - 1 map to
  // values[first_index[l] + code - first_code[l]].
  int32_t first_code[17] = {};
  int32_t limit[17] = {};
  int32_t first_index[17] = {};
  uint8_t values[256] = {};
  // Codes of up to kJPEGLookBits bits by lookahead: (length << 8) | symbol; 0 = longer code.
  uint16_t look[1 << kJPEGLookBits] = {};
  // AC symbols whose code and value bits fit the lookahead, decoded whole:
  // (value << 16) | (run << 8) | total bits; 0 = not covered.
  int32_t fast_ac[1 << kJPEGLookBits] = {};
};

// Builds the decoding table from 16 code counts and their symbols. Returns
// false when the counts describe no prefix code (more codes than a length holds).
RASTERON_API bool BuildJPEGDecodeTable(const uint8_t counts[16], const uint8_t* values, JPEGHuffTable& t);

// Bits of the entropy-coded data, most significant first. Bytes are fetched
// only up to a marker or the end of the data; past either, zero bits are
// supplied and `count` goes negative, which the caller checks per MCU.
class RASTERON_API JPEGBitReader {
public:
  explicit JPEGBitReader(StreamBuf& sb) : sb_(sb) {}

  uint64_t buf = 0;  // next bit in bit 63
  int count = 0;     // bits of data in buf; negative once invented bits were used
  int marker = 0;    // marker met inside the data, not yet handled (0: none)
  bool at_end = false;  // the stream ended inside the data

  // Drops what is buffered, at a restart or the end of a scan.
  void Reset() { buf = 0; count = 0; }
  void Ensure(int n) {
    if (count < n) Fill();
  }
  uint32_t Peek(int n) const { return static_cast<uint32_t>(buf >> (64 - n)); }
  void Skip(int n) {
    buf <<= n;
    count -= n;
  }
  // n from 1 to 16; call Ensure first.
  int Get(int n) {
    const int v = static_cast<int>(Peek(n));
    Skip(n);
    return v;
  }
  void Fill();
  // Raises the error that ran-out data means: EReadError at the end of the
  // stream, EInvalidImage at a marker.
  [[noreturn]] void Fail() const;
  void Check() const {
    if (count < 0) Fail();
  }

  // Next symbol of table t; call Ensure(32) first.
  int DecodeSymbol(const JPEGHuffTable& t) {
    const int e = t.look[Peek(kJPEGLookBits)];
    if (e) {
      Skip(e >> 8);
      return e & 0xFF;
    }
    return DecodeSlow(t);
  }

private:
  int DecodeSlow(const JPEGHuffTable& t);
  StreamBuf& sb_;
};

// RECEIVE and EXTEND of a value of s bits (s 1..16).
inline int JPEGExtend(int v, int s) { return v < (1 << (s - 1)) ? v - (1 << s) + 1 : v; }

[[noreturn]] RASTERON_API void JPEGInvalid();

}  // namespace rasteron
