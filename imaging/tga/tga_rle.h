// Targa pixel streams: the reader's packet decoder and the writer's row
// encoder (internal to the library).
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/base/stream.h"
#include "imaging/base/streambuf.h"

namespace rasteron {

// Pixels of bytes_per_pixel bytes each, run-length packets or plain, read
// through a 2048-byte StreamBuf. Packets may continue across row ends.
class TGAStream {
public:
  TGAStream(TStream* stream, int bytes_per_pixel, bool rle);
  TGAStream(const TGAStream&) = delete;
  TGAStream& operator=(const TGAStream&) = delete;

  void Skip(int64_t n);
  // The next n pixels into dst, in order.
  void Read(unsigned char* dst, int n);
  // The next n pixels into the n pixels before dst_end, last to first (for
  // rows stored right to left).
  void ReadBack(unsigned char* dst_end, int n);
  // The bytes before the pixels (identifier, colour map).
  StreamBuf& Bytes() { return buf_; }

private:
  void NextPacket();

  StreamBuf buf_;
  int bpp_;
  bool rle_;
  int count_ = 0;  // above 0: raw pixels left in the packet; below 0: minus the repeats left
  unsigned char value_[4] = {};
};

// Appends the run-length packets of one row. bytes_per_pixel 1: src holds
// index bytes; 3: src holds pixels, compared in all 32 bits and written as
// blue, green, red.
void EncodeTGARow(const void* src, int n, int bytes_per_pixel, std::vector<unsigned char>& out);

}  // namespace rasteron
