// Targa files: the header and its checks, the reader and the writer.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/base/stream.h"
#include "imaging/buffer.h"

namespace rasteron {

struct TgaHeader {
  int id_length = 0;
  int map_type = 0;
  int image_type = 0;
  int map_first = 0;
  int map_length = 0;
  int map_entry_bits = 0;
  int x_origin = 0;  // as stored (unsigned 16-bit)
  int y_origin = 0;
  int width = 0;
  int height = 0;
  int depth = 0;
  int descriptor = 0;

  bool ColourMapped() const { return (image_type & 7) == 1; }
  bool Grey() const { return (image_type & 7) == 3; }
  bool RunLength() const { return image_type > 8; }
  bool RightToLeft() const { return descriptor & 0x10; }
  bool TopDown() const { return descriptor & 0x20; }
  bool Interleaved() const { return descriptor >= 64; }
};

inline constexpr int kTgaHeader = 18;
inline constexpr int kTgaFooter = 26;

TgaHeader ParseTgaHeader(const unsigned char* p);
// 1: a header the reader loads; -1: a header it would load but for its
// interleaving bits; 0: not a header of the variants read. For a result
// other than 1 *reason (when non-null) says what the header holds.
int CheckTgaHeader(const TgaHeader& h, std::string* reason = nullptr);
// True when the stream's last 26 bytes are a version 2 footer; the position is put back.
bool HasTgaFooter(TStream* stream);

// Reads a whole file from the stream's position into buf (allocated when it
// holds no pixels, image area cleared, clipped to its clip rectangle). The
// colour map goes to palette (768 bytes, R, G, B) when it is non-null, the
// origin to *x_origin and *y_origin (signed 16-bit) on every way out but an
// exception. Reports progress after each row; false when the progress hook
// stopped it. Raises EInvalidImage "100" for a header it does not read.
bool DecodeTga(Buffer& buf, TStream* stream, unsigned char* palette, int* x_origin, int* y_origin);

// Writes src's clip rectangle as a run-length encoded file: bits 8, an index
// image (one byte per pixel, GFXFile::IndexRow) with the 256 R, G, B triples
// of palette; bits 24, the pixels. Refuses sizes and origins that its 16-bit
// fields cannot hold. Returns false when the progress hook stopped it.
bool EncodeTga(Buffer& src, TStream* out, int bits, const unsigned char* palette, int x_origin, int y_origin);

}  // namespace rasteron
