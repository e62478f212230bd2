// The JPEG reader: Huffman-coded 8-bit JPEG, sequential and progressive, grey
// or YCbCr with the luminance sampled 1x1, 2x1 or 2x2 and chroma 1x1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "imaging/base/stream.h"
#include "imaging/buffer.h"

namespace rasteron {

// What a frame header says.
struct JPEGInfo {
  int width = 0;
  int height = 0;
  int components = 0;  // 0 until a frame header was read
  bool progressive = false;
};

// The format test: 0 when the data is not JPEG, 1 when this reader loads it,
// -1 when it is JPEG of a kind it refuses. Without info only the start of the
// file is looked at (and the answer is -1); with info the segments are read up
// to the frame header, whose size and components go to info. The stream is put
// back where it was.
int JPEGTest(TStream* stream, JPEGInfo* info);

struct JPEGHooks {
  // Called once the frame header has been read and accepted.
  std::function<void(const JPEGInfo&)> frame;
  // Called after each row of MCUs with the stream's position and size;
  // false stops the load.
  std::function<bool(int64_t done, int64_t total)> step;
};

// Decodes the first image of the stream into target: allocates it to the image
// size when it holds no pixels, clears the image area to 0 and stores only
// inside its clip rectangle. Returns false when the step hook stopped it.
// Raises EInvalidImage "100" for data it cannot read, EReadError when the data
// ends early (the rows decoded so far stay), EOutOfMemory for a frame too
// large to hold.
bool JPEGDecode(TStream* stream, Buffer& target, const JPEGHooks& hooks);

// Rows for a reader that does not hold the whole picture.
class JPEGRowSink {
public:
  virtual ~JPEGRowSink() = default;
  // Rows y .. y + count - 1 of the image, top to bottom, each of the image's
  // width; rows are `stride` pixels apart and valid until the call returns.
  virtual void Rows(int y, int count, const uint32_t* pixels, ptrdiff_t stride) = 0;
};

// JPEGDecode of the whole image handed to sink a band of rows at a time (a
// row of MCUs), never held whole: the same pixels. Raises as JPEGDecode does
// and whatever the sink raises; after an error or a stop no further rows come.
bool JPEGDecodeRows(TStream* stream, JPEGRowSink& sink, const JPEGHooks& hooks);

}  // namespace rasteron
