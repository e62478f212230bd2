// Device-independent bitmaps: the checked header block, the pixel decoder
// behind BitmapFromStream and the writer of bitmap files.
#pragma once

#include <cstdint>

#include "imaging/base/stream.h"
#include "imaging/buffer.h"

namespace rasteron {

// Compression values of the info header.
enum : int { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };

// What the decoder takes from a header block (the info header with the colour
// table or masks that follow it in memory).
struct DibHeader {
  int64_t header_size = 0;  // the size field; 36 marks a rewritten core header
  int width = 0;
  int height = 0;         // rows, always positive
  bool top_down = false;  // the height field was negative
  int bits = 0;
  int compression = 0;
  int colors = 0;            // colour-table entries (palette depths only)
  int64_t table_offset = 0;  // where the table starts in the block
  int entry_size = 4;        // bytes per table entry: 3 for core headers
  uint32_t masks[3] = {};    // red, green, blue (compression 3)
};

// Size of the file header, and of the core header as stored in a file.
inline constexpr int kBmpFileHeader = 14;
inline constexpr int kBmpCoreHeader = 12;
inline constexpr int kBmpInfoHeader = 40;
// The size field of a core header rewritten into the info header layout.
inline constexpr int kBmpRewrittenCore = 36;

// Reads and checks a header block of block_size bytes (-1: not known, the
// caller vouches for the table). Raises EInvalidImage "100" for a variant the
// decoder does not read or fields that do not hold together.
DibHeader ParseDibHeader(const unsigned char* block, int64_t block_size);

// Bytes of the header, masks and colour table that precede the pixel data.
int64_t DibHeaderBytes(const DibHeader& h);

// Decodes the pixel data at the stream's position into buf (allocated when it
// holds no pixels, image area cleared, clipped to its clip rectangle). The
// colour table goes to palette (768 bytes, R, G, B) when it is non-null.
// Reports progress after each row; false when the progress hook stopped it.
bool DecodeDib(Buffer& buf, const unsigned char* block, int64_t block_size, TStream* stream, unsigned char* palette);

// Writes a whole bitmap file of src's clip rectangle. For bits 1, 4 and 8 src
// is an index image (one byte per pixel, GFXFile::IndexRow) and
// palette holds colors R, G, B triples; 24 bits take the pixels. rle run-length
// encodes 4- and 8-bit images. Returns false when the progress hook stopped it.
bool EncodeBmp(Buffer& src, TStream* out, int bits, int colors, const unsigned char* palette, bool rle);

}  // namespace rasteron
