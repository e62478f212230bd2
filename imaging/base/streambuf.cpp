/*
 * Hands out a stream's bytes from a buffer that PreLoad refills when it runs dry. The stream
 * itself is ahead of the reader by count - pos bytes, so other code should not expect its position
 * to match.
 */
#include "imaging/base/streambuf.h"

#include <algorithm>
#include <cstring>

#include "imaging/base/exception.h"

namespace rasteron {

StreamBuf::StreamBuf(TStream* stream_, int size_)
    : stream(stream_), size(std::max(size_, 1)), data(new unsigned char[std::max(size_, 1)]) {}

StreamBuf::~StreamBuf() { delete[] data; }

unsigned char StreamBuf::PreLoad() {
  pos = 0;
  count = static_cast<int>(stream->Read(data, size));
  if (count <= 0) {
    count = 0;
    stream->ReadBuffer(data, 1);  // raises EReadError at the end of the data
    count = 1;
  }
  pos = 1;
  return data[0];
}

void StreamBuf::Skip(int n) {
  if (n < 0) throw EReadError("Stream read error");
  while (n > count - pos) {
    n -= count - pos;
    PreLoad();
    pos = 0;  // the refill's first byte is not consumed by a skip
  }
  pos += n;
}

void StreamBuf::Read(void* dst, int n) {
  if (n < 0) throw EReadError("Stream read error");
  auto* out = static_cast<unsigned char*>(dst);
  for (;;) {
    const int take = std::min(n, count - pos);
    if (take > 0) std::memcpy(out, data + pos, static_cast<size_t>(take));
    out += take;
    pos += take;
    n -= take;
    // Leaving before the refill lets a read that ends exactly at the last byte succeed.
    if (n == 0) return;
    PreLoad();
    pos = 0;
  }
}

}  // namespace rasteron
