// Packed device-independent bitmaps in memory, as the clipboard and the
// scanner hand them over: the info header, its masks or colour table, then
// the pixels. Both sources are trusted by nobody: the layout is checked
// against the block before anything is allocated for it.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/base/exception.h"

namespace rasteron {
class Buffer;
}

namespace pixmora {

struct TDibLayout {
  int Width = 0;
  int Height = 0;  // rows, positive also for top-down bitmaps
  int Bits = 0;
  int Compression = 0;
  std::int64_t TableEntries = 0;  // colour-table entries that precede the pixels
  std::int64_t PixelOffset = 0;   // header, masks and table
  std::int64_t PixelBytes = 0;    // what the header claims, cut to the block
};

// A block whose header does not hold together; Reason says why.
class EDibBlock : public rasteron::Exception {
public:
  explicit EDibBlock(const std::string& reason) : rasteron::Exception("bad bitmap", reason) {}
};

// Colour-table entries: the colours-used count, or 2^bits when it is 0; a
// table of more than 256 entries counts as none.
std::int64_t DibTableEntries(int bits, std::uint32_t colorsUsed);
// Pixel bytes: the image-size field, or when it is 0 the padded rows.
std::int64_t DibPixelBytes(int width, int height, int bits, std::uint32_t sizeImage);

// Reads the layout of a block of size bytes; raises EDibBlock for the old
// 12-byte header, a header or table past the block, and pixels that cannot
// be in the block (so no huge buffer is allocated for a short one).
TDibLayout ReadDibLayout(const void* block, std::int64_t size);

// Decodes the block into target, which is allocated here at the layout's
// size when it holds no pixels (and then freed again when the decoder
// refused the pixels). False when the decoder refused them.
bool DecodeDibBlock(rasteron::Buffer& target, const void* block, std::int64_t size, const TDibLayout& layout);

}  // namespace pixmora
