// Deflate compressor (RFC 1951) for zlib streams (RFC 1950).
//
// Bytes are pushed in with PutByte or Write; the compressed blocks go to the
// output stream 2048 bytes at a time, each run added to a running CRC-32 so
// that a PNG writer can stream straight into an IDAT chunk.
//
// The match finder keeps exact chains of earlier positions with the same
// first 2, 3, 4 and 8 bytes and finds runs of one byte through run heads, so
// it never compares a source in vain and needs no limit on the chains; it
// looks one position ahead before taking a match. Every block has dynamic
// Huffman codes and holds at most 16384 symbol slots. The state takes about
// 3.3 MB, allocated by the constructor.
#pragma once

#include <cstdint>
#include <memory>

namespace rasteron {

class TStream;

class Deflater {
public:
  // The caller writes any header itself (WriteZlibHeader) before the first byte.
  explicit Deflater(TStream* stream);
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // Feeds bytes to compress.
  void PutByte(uint8_t byte);
  void Write(const void* data, int64_t count);

  // Ends the deflate data: Drain, FlushBlock(true), FlushBits. The zlib
  // trailer (WriteZlibTrailer) follows.
  void Finish();
  // The three steps of Finish, for callers that take them one by one.
  void Drain();
  void FlushBlock(bool final);
  void FlushBits();

  // Adler-32 of the bytes fed.
  uint32_t Adler() const;
  // CRC-32 of everything written to the stream since SetCrc; the caller
  // chains it over its own bytes (a chunk type, a header) through SetCrc.
  uint32_t Crc() const;
  void SetCrc(uint32_t crc);
  int64_t BytesFed() const;

  // The two bytes that start a zlib stream of this compressor: deflate with a
  // 32 KB window, no dictionary, the default level.
  static constexpr uint8_t kZlibHeader[2] = {0x78, 0x9C};
  void WriteZlibHeader();
  // Writes the Adler-32 of the bytes fed, most significant byte first,
  // adding it to the running CRC. Call after Finish.
  void WriteZlibTrailer();

private:
  struct State;
  void Step(int max);
  void RecordLiteral(uint8_t byte);
  void RecordMatch();
  void EmitLengthRun(int value, int count, uint32_t* counts);
  void EmitMatch(int length, int distance);
  void PutCode(uint32_t entry);
  void PutBits(uint32_t value, int n);
  void WriteOut();
  void Rebase();

  struct StateFree {
    void operator()(State* s) const;
  };
  std::unique_ptr<State, StateFree> s_;
};

// Huffman code construction limited to maxbits: on entry table holds count
// frequencies, on return each entry is (code with its bits reversed) << 16 |
// code length, 0 for a symbol without a code.
void BuildCodes(uint32_t* table, int count, int maxbits);

// Compresses size bytes into a whole zlib stream written to the stream.
void ZlibCompress(TStream& stream, const void* data, int64_t size);

}  // namespace rasteron
