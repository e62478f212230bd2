// Forward-only buffered byte reader over a stream, for the codecs that fetch
// their data byte by byte; exported, for readers of the library's streams
// outside it.
#pragma once

#include "imaging/base/export.h"
#include "imaging/base/stream.h"

namespace rasteron {

class RASTERON_API StreamBuf {
public:
  TStream* stream;      // not owned
  int size;             // capacity of data
  int count = 0;        // bytes held now
  int pos = 0;          // next byte to hand out, 0..count
  unsigned char* data;  // owned

  StreamBuf(TStream* stream, int size);
  ~StreamBuf();
  StreamBuf(const StreamBuf&) = delete;
  StreamBuf& operator=(const StreamBuf&) = delete;

  // The next byte; EReadError past the end of the data.
  unsigned char Get() { return pos != count ? data[pos++] : PreLoad(); }
  // Refills the buffer and returns its first byte.
  unsigned char PreLoad();
  // Moves n bytes on; EReadError when n is negative or runs past the end.
  void Skip(int n);
  // Copies the next n bytes to dst; EReadError past the end.
  void Read(void* dst, int n);
};

}  // namespace rasteron
