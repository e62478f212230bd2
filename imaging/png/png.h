// Portable Network Graphics. Every standard colour type and bit depth is read,
// with or without Adam7 interlace, into 32-bit pixels: 16-bit samples give
// their high byte, alpha is dropped, and a fully transparent palette entry or
// a grey/colour tRNS names the transparent colour (GFXtra32::back_color).
// Palette images of 1, 2, 4 and 8 bits and 24-bit colour images are written,
// optionally interlaced, with a background and one transparent colour.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/detail/byte_order.h"
#include "imaging/gfxfile.h"

namespace rasteron {

class PNGFile : public GFXFile {
public:
  PNGFile();
  // Without a description any PNG file gives -1: telling 1 from -1 needs IHDR.
  int TestStream(TInputStream* stream, GFXFileDesc* desc) override;
  bool LoadStream(Buffer& buf, TInputStream* stream, int image, GFXtra32* xtra, GFXFileDesc* desc) override;
  bool SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* params, GFXtra32* xtra) override;
  // An image without pixels is written as a file without IDAT.
  bool SavesEmpty() const override { return true; }
};

// Decodes a PNG image from the stream's position with its transparency laid
// over white (alpha samples, palette alpha, a tRNS colour); icons draw their
// PNG images so. As PNGFile's load otherwise.
bool PNGDecodeOverWhite(Buffer& buf, TStream* stream);

namespace png {

inline constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Chunk lengths above this are damaged data.
inline constexpr uint32_t kMaxChunkLength = 0x7FFFFFFF;

// Adam7 passes: row step, first row, column step, first column.
struct Pass {
  int row_step, first_row, col_step, first_col;
};
inline constexpr Pass kAdam7[7] = {{8, 0, 8, 0}, {8, 0, 8, 4}, {8, 4, 4, 0}, {4, 0, 4, 2},
                                   {4, 2, 2, 0}, {2, 0, 2, 1}, {2, 1, 1, 0}};
inline constexpr Pass kSinglePass = {1, 0, 1, 0};

// Pixels of a pass in a row of `width` (0 when the pass has none).
inline int64_t PassWidth(int64_t width, const Pass& p) {
  return width > p.first_col ? (width - p.first_col + p.col_step - 1) / p.col_step : 0;
}

struct Header {
  uint32_t width = 0, height = 0;
  uint8_t depth = 0, type = 0, compression = 0, filter = 0, interlace = 0;

  // A colour type and bit depth this reader loads, methods 0, interlace 0 or 1,
  // and sizes of 1 to 2^31 - 1.
  bool Accepted() const { return Fault().empty(); }
  // What the reader does not load in the header; empty when nothing.
  std::string Fault() const;
  // Colour types 2 and 6 have three samples, types 4 and 6 an alpha sample.
  bool HasRGB() const { return type == 2 || type == 6; }
  int BitsPerPixel() const { return depth * (HasRGB() ? 3 : 1) + ((type & 4) ? depth : 0); }
  int BytesPerPixel() const { return (BitsPerPixel() + 7) / 8; }
  // Bytes of a row of n pixels, without the filter byte.
  int64_t RowBytes(int64_t n) const { return (BitsPerPixel() * n + 7) / 8; }
  void Parse(const uint8_t* data);  // the 13 bytes of IHDR
};

using byte_order::GetBE32;
using byte_order::PutBE32;
uint32_t ReadBE32(TStream* stream);
// Length of the next chunk of that type, the stream left at its data; chunks
// before it are skipped untested. EReadError when it never comes.
uint32_t FindPNGChunk(TStream* stream, const char* type);
// The type of a chunk as text for a reason: its four bytes, unprintable ones as '?'.
std::string ChunkName(const char type[4]);
// Reads a chunk header; EInvalidImage for a length above kMaxChunkLength.
uint32_t ReadChunkHeader(TStream* stream, char type[4]);
void WritePNGChunk(TStream* stream, const char* type, const void* data, uint32_t length);

// Writes what is written to it as the data of IDAT chunks into out, straight
// through, and patches each chunk's length in when the chunk is closed. A new
// chunk starts only when one reaches `limit` bytes.
class IdatStream : public TStream {
public:
  explicit IdatStream(TStream* out, int64_t limit = kMaxChunkLength);
  int64_t Write(const void* data, int64_t count) override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  // Ends the current chunk: its CRC, then its length at its start; out is left after it.
  void Close();

private:
  void Begin();
  TStream* out_;
  int64_t limit_;
  int64_t start_ = 0, used_ = 0;
  uint32_t crc_ = 0;
};

}  // namespace png

}  // namespace rasteron
