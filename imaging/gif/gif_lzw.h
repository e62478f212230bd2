// The LZW coder of GIF image data.
//
// Codes are packed least significant bit first and carried in sub-blocks: a
// length byte 1..255 and that many bytes, ended by a length byte 0. For the
// minimum code size m the roots are 0 .. 2^m - 1, the clear code is 2^m, the
// end code 2^m + 1; codes start m + 1 bits wide and grow to 12 bits; the
// dictionary holds at most 4096 codes. A full dictionary is kept until the
// encoder sends a clear code (a "deferred" clear is valid).
#pragma once

#include <cstdint>

#include "imaging/base/stream.h"
#include "imaging/base/streambuf.h"

namespace rasteron {

class LZWDecoder {
public:
  explicit LZWDecoder(StreamBuf& in) : in_(in) {}
  LZWDecoder(const LZWDecoder&) = delete;
  LZWDecoder& operator=(const LZWDecoder&) = delete;

  // Readies the decoder for one frame's code stream with minimum code size
  // root_bits; EInvalidImage "100" unless it is 2 to 11.
  void Start(int root_bits);
  // The next n pixel indices to dst, or dropped when dst is null. Raises
  // EInvalidImage "100" for an end code, a code not in the dictionary, a code
  // other than a root right after a clear code (or at the start), or a
  // sub-block length of 0, while pixels are still needed; EReadError when
  // the data ends.
  void Read(unsigned char* dst, int64_t n);
  // Skips what is left of the frame's sub-blocks up to its 0 terminator, so
  // data after the end code (or a missing end code) keeps the block walk in step.
  void Finish();

private:
  // Tops the bit buffer up to at least width bits.
  void Refill(int width);
  void NextBlock();

  StreamBuf& in_;
  uint64_t bits_ = 0;  // bits not yet taken, lowest first
  int nbits_ = 0;
  const unsigned char* block_ = nullptr;  // rest of the current sub-block
  int block_left_ = 0;
  bool in_data_ = false;  // a terminator has not been met yet
  int root_bits_ = 0;
  int width_ = 0;
  unsigned limit_ = 0;  // 2^width
  unsigned clear_ = 0;
  unsigned next_ = 0;
  unsigned prev_ = 0;
  bool fresh_ = true;  // no previous code: the next one must be a root or a clear
  // A string longer than what was asked for waits here, last byte at the bottom.
  int depth_ = 0;
  unsigned char stack_[4096];
  unsigned char block_buf_[256];
  // Per code: prefix code (bits 0-15), last byte (16-23), first byte (24-31).
  uint32_t entry_[4096];
  uint16_t length_[4096];
};

class LZWEncoder {
public:
  explicit LZWEncoder(TStream& out) : out_(out) {}
  ~LZWEncoder() = default;
  LZWEncoder(const LZWEncoder&) = delete;
  LZWEncoder& operator=(const LZWEncoder&) = delete;

  // New code stream with minimum code size root_bits (EInvalidImage "100"
  // unless 2 to 8): no prefix, then Reset, which emits the first clear code.
  void Start(int root_bits);
  // Emits the clear code and empties the dictionary.
  void Reset();
  // Adds n bytes, each below 2^root_bits (the caller checks).
  void Add(const unsigned char* src, int64_t n);
  void AddByte(unsigned char k) { Add(&k, 1); }
  // Emits the pending prefix.
  void Flush();
  // End code, the bits left, the last sub-block and the 0 terminator; all
  // written to the stream.
  void Finish();

  // Codes emitted so far, for tests: every code, and the clear codes.
  int64_t codes = 0, clears = 0;

private:
  void Emit(unsigned code);
  void Put32(uint32_t v);
  void PutByte(unsigned char b);
  void WriteOut();

  TStream& out_;
  uint64_t bits_ = 0;
  int nbits_ = 0;
  int width_ = 0;
  int root_bits_ = 0;
  unsigned clear_ = 0;
  unsigned limit_ = 0;
  unsigned next_ = 0;
  int prefix_ = -1;
  // Sub-blocks ready to be written: full ones of 255 bytes, then the one being filled.
  unsigned char out_buf_[64 * 256 + 1];
  int out_len_ = 0;    // bytes of whole sub-blocks in out_buf_
  int block_len_ = 0;  // data bytes of the sub-block being filled at out_buf_ + out_len_ + 1
  // The dictionary as a tree of strings: each code's prefix code, its last
  // byte (node bits 0-7) and, below a longer string, its next sibling (node
  // bits 8-23) in the list that starts at the prefix's first child (0: none).
  // The children of the roots, where noisy images spend their time, are
  // found directly: root_[root << 8 | byte] holds the last code given to
  // that pair, which counts only while the code is in use and still says so.
  uint16_t child_[4096];
  uint32_t node_[4096];
  uint16_t parent_[4096];
  uint16_t root_[256 * 256];
};

}  // namespace rasteron
