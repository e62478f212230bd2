// Pull decoder of deflate data (RFC 1951) inside a zlib stream (RFC 1950).
//
// Compressed bytes come from a block of memory, from a stream, or from a
// subclass's Refill (the PNG reader feeds it its IDAT chunks). Decompressed
// bytes are pulled one at a time with NextByte or in runs with Read.
//
// Damaged data raises EInvalidImage("100"); compressed data that ends early
// raises EReadError. Both carry a reason saying what was wrong. The decoder works ahead of the caller, but a failure is
// raised only when the caller asks for the first byte that could not be made,
// so every byte before a fault is delivered. After that it only raises again.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>

namespace rasteron {

class TStream;

class Inflater {
public:
  // Decodes the size bytes at data (not copied; they must outlive the decoder).
  Inflater(const void* data, int64_t size);
  // Decodes from the stream's position on. The stream is read ahead in blocks,
  // so its position afterwards lies somewhere past the compressed data.
  explicit Inflater(TStream* stream);
  virtual ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Reads and checks the two zlib header bytes: deflate, window of at most
  // 32 KB, no preset dictionary, check bits valid.
  void ReadZlibHeader();

  // The next decompressed byte; EInvalidImage when the final block has ended.
  uint8_t NextByte() { return out_pos_ < out_end_ ? window_[out_pos_++] : NextByteSlow(); }
  // Exactly count bytes; EInvalidImage when the final block ends before.
  void Read(void* dst, int64_t count);
  // Up to count bytes; fewer only at the end of the final block (0 after it).
  int64_t ReadSome(void* dst, int64_t count);
  // True once every byte up to the final block's end has been handed out.
  bool AtEnd();
  // Decodes and drops what is left of the deflate data, then reads the zlib
  // trailer and checks it against the Adler-32 of all bytes.
  void Finish();

  // Adler-32 of the bytes handed out so far.
  uint32_t Adler();
  // Bytes handed out so far.
  int64_t TotalOut() const { return out_base_ + out_pos_; }
  // The next compressed-input byte at a byte boundary, bypassing the decoder
  // (for trailers that follow the deflate data); EReadError at the end of input.
  uint8_t NextInputByte();

protected:
  // For subclasses that supply all input through Refill.
  Inflater();
  // Supplies more compressed input by calling SetInput; returns false when
  // there is none. The default reads from the stream given to the constructor.
  virtual bool Refill();
  // The next input run; it must stay valid until the next Refill.
  void SetInput(const uint8_t* data, int64_t size);

private:
  // A decoding table for one Huffman code: a direct table for codes of up to
  // kFastBits bits, and the per-length first code, limit and symbol offset for
  // the longer ones, which are decoded bit by bit.
  struct HuffTable;

  uint8_t NextByteSlow();
  void Decode(int64_t want);
  void DecodeHuffman(int64_t target);
  void CopyStored(int64_t target);
  void ReadBlockHeader();
  void ReadDynamicTables();
  void Slide();
  void UpdateAdler();

  // Bit input.
  void FillBits();
  uint32_t GetBits(int n);
  int DecodeSymbol(const HuffTable& t);
  int DecodeLong(const HuffTable& t, uint32_t entry);
  uint8_t RawByte();
  void CheckOverrun() const;

  TStream* stream_ = nullptr;
  std::unique_ptr<uint8_t[]> in_buf_;  // read-ahead buffer of the stream input
  const uint8_t* in_pos_ = nullptr;
  const uint8_t* in_end_ = nullptr;
  bool in_eof_ = false;  // Refill reported the end of the input
  uint64_t bits_ = 0;    // bit buffer, next bit lowest
  int nbits_ = 0;
  int pad_bits_ = 0;  // zero bits appended after the end of the input

  enum State : uint8_t { kHeader, kStored, kHuffman, kDone, kFailed };
  State state_ = kHeader;
  bool final_ = false;
  bool fixed_tables_ = false;  // the tables hold the fixed codes
  uint32_t stored_left_ = 0;
  std::exception_ptr error_;  // the failure that stopped decoding

  // Output: the last 32 KB decoded as history, then the bytes not yet handed out.
  std::unique_ptr<uint8_t[]> window_;
  int64_t out_pos_ = 0;    // next byte to hand out
  int64_t out_end_ = 0;    // end of the decoded bytes
  int64_t out_base_ = 0;   // bytes handed out before window_[0]
  int64_t adler_pos_ = 0;  // window bytes before this are in adler_
  uint32_t adler_ = 1;

  std::unique_ptr<HuffTable> lit_;
  std::unique_ptr<HuffTable> dist_;
};

}  // namespace rasteron
