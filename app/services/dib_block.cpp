/*
 * Checks the header of a bitmap in memory and decodes its pixels. ReadDibLayout works out where
 * the pixels start and how many bytes they may take, throwing EDibBlock when the figures do not
 * fit the block. DecodeDibBlock relies on those figures without checking them again in full, so it
 * must get the layout read from the same block.
 */
#include "app/services/dib_block.h"

#include <algorithm>
#include <cstring>

#include "app/services/fixed_memory_stream.h"
#include "imaging/bmp/bmp.h"
#include "imaging/buffer.h"

namespace pixmora {

namespace dib_block {

constexpr std::int64_t CoreHeaderSize = 12, InfoHeaderSize = 40, MaskBytes = 12;
enum : int { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3 };
// Run-length data can at best give a run of 255 pixels for two bytes.
constexpr std::int64_t RlePixelsPerByte = 128;

// Copies the bytes because the block may not be aligned for a direct 32-bit read.
std::uint32_t Get32(const unsigned char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
std::uint16_t Get16(const unsigned char* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

}  // namespace dib_block

using namespace dib_block;

std::int64_t DibTableEntries(int bits, std::uint32_t colorsUsed) {
  // A count of 0 at 8 bits gives 256 entries; at 24 bits it gives 2^24, which is over the limit
  // and counts as none. The test on bits keeps the shift defined.
  const std::int64_t n = colorsUsed ? std::int64_t{colorsUsed} : bits < 63 ? std::int64_t{1} << bits : 0;
  return n <= 256 ? n : 0;
}

std::int64_t DibPixelBytes(int width, int height, int bits, std::uint32_t sizeImage) {
  if (sizeImage) return sizeImage;
  // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words, so
  // 32 bytes.
  return (std::int64_t{width} * bits + 31) / 32 * 4 * height;
}

TDibLayout ReadDibLayout(const void* block, std::int64_t size) {
  const auto* b = static_cast<const unsigned char*>(block);
  if (!b || size < 4) throw EDibBlock("block of " + std::to_string(size) + " bytes");
  const std::uint32_t headerSize = Get32(b);
  if (headerSize == CoreHeaderSize) throw EDibBlock("12-byte core header");
  // Past this test at least 40 bytes are present, which covers the fixed-offset reads below.
  if (headerSize < InfoHeaderSize || headerSize > size)
    throw EDibBlock("header of " + std::to_string(headerSize) + " bytes");
  TDibLayout l;
  const std::int32_t width = static_cast<std::int32_t>(Get32(b + 4));
  const std::int32_t height = static_cast<std::int32_t>(Get32(b + 8));
  l.Bits = Get16(b + 14);
  l.Compression = static_cast<int>(Get32(b + 16));
  const std::uint32_t sizeImage = Get32(b + 20);
  const std::uint32_t colorsUsed = Get32(b + 32);
  if (width <= 0) throw EDibBlock("width " + std::to_string(width));
  // INT32_MIN has no positive counterpart, so it could not be negated below.
  if (height == 0 || height == INT32_MIN) throw EDibBlock("height " + std::to_string(height));
  switch (l.Bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: throw EDibBlock(std::to_string(l.Bits) + " bits per pixel");
  }
  l.Width = width;
  // A negative height stores the rows top-down.
  l.Height = height < 0 ? -height : height;
  l.TableEntries = l.Bits <= 8 ? DibTableEntries(l.Bits, colorsUsed) : 0;
  // An 8-bit image with a 40-byte header and a full table starts its pixels at 40 + 256 * 4 =
  // 1064.
  l.PixelOffset = headerSize + l.TableEntries * 4;
  // The three masks of a bit-field bitmap follow the 40-byte header.
  if (l.Compression == BiBitfields && headerSize < InfoHeaderSize + MaskBytes) l.PixelOffset += MaskBytes;
  if (l.PixelOffset > size) throw EDibBlock("colour table past the block");
  const std::int64_t available = size - l.PixelOffset;
  // The size field is passed as 0 so that the need comes from the dimensions, not from what the
  // header claims.
  const std::int64_t rows = DibPixelBytes(l.Width, l.Height, l.Bits, 0);
  if (l.Compression == BiRle8 || l.Compression == BiRle4) {
    // 100 by 100 pixels need at least 77 bytes of data, as (77 + 2) * 128 = 10112.
    if (std::int64_t{l.Width} * l.Height > (available + 2) * RlePixelsPerByte)
      throw EDibBlock("run-length image too large for its data");
  } else if (rows > available) {
    throw EDibBlock("pixels past the block");
  }
  const std::int64_t claimed = DibPixelBytes(l.Width, l.Height, l.Bits, sizeImage);
  l.PixelBytes = claimed < available ? claimed : available;
  return l;
}

bool DecodeDibBlock(rasteron::Buffer& target, const void* block, std::int64_t size, const TDibLayout& layout) {
  // Remembers who allocated the pixels, so that a refusal frees only a buffer made here.
  const bool fresh = !target.pixels;
  if (fresh) target.Alloc({layout.Width, layout.Height});
  // Thrown outside the try block, so running out of memory here reaches the caller instead of
  // counting as a refusal.
  if (!target.pixels) throw rasteron::EOutOfMemory("NoMem");
  TFixedMemoryStream stream(static_cast<const unsigned char*>(block) + layout.PixelOffset,
                            std::min(layout.PixelBytes, size - layout.PixelOffset));
  try {
    // The header is read from the block and the pixels from the stream, which already starts at
    // PixelOffset. An exception of the library ends the same way as a false result.
    if (rasteron::BitmapFromStream(target, block, &stream, nullptr, layout.PixelOffset)) return true;
  } catch (const rasteron::Exception&) {
  }
  if (fresh) target.Free();
  return false;
}

}  // namespace pixmora
