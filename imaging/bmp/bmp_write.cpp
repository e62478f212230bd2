// The bitmap file writer: 1, 4, 8 and 24 bits, RLE8 and RLE4 on request.
#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/bmp/bmp_dib.h"
#include "imaging/bmp/bmp_rle.h"
#include "imaging/colconv.h"
#include "imaging/detail/pixel_rows.h"
#include "imaging/detail/refuse.h"
#include "imaging/gfxfile.h"

namespace rasteron {

using namespace codec_rows;

namespace {

// File header and 40-byte info header.
void PutHeaders(unsigned char* p, int64_t pixel_offset, int64_t image_size, int width, int height, int bits,
                int compression, int colors) {
  std::memset(p, 0, kBmpFileHeader + kBmpInfoHeader);
  p[0] = 'B';
  p[1] = 'M';
  Put32(p + 2, static_cast<uint32_t>(pixel_offset + image_size));
  Put32(p + 10, static_cast<uint32_t>(pixel_offset));
  unsigned char* i = p + kBmpFileHeader;
  Put32(i, kBmpInfoHeader);
  Put32(i + 4, static_cast<uint32_t>(width));
  // A positive height marks rows stored bottom up, the order in which EncodeBmp writes them.
  Put32(i + 8, static_cast<uint32_t>(height));
  Put16(i + 12, 1);
  Put16(i + 14, static_cast<unsigned>(bits));
  Put32(i + 16, static_cast<uint32_t>(compression));
  Put32(i + 20, static_cast<uint32_t>(image_size));
  Put32(i + 32, static_cast<uint32_t>(colors));
}

}  // namespace

// Writes the headers, the colour table and then the rows. With RLE the headers are provisional and
// rewritten at the end, so out must allow seeking back. A stop by Progress returns false and
// leaves the partial output in out.
bool EncodeBmp(Buffer& src, TStream* out, int bits, int colors, const unsigned char* palette, bool rle) {
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) Refuse("writes no %d-bit files", bits);
  const int width = src.pixels ? src.Width() : 0;
  const int height = src.pixels ? src.Height() : 0;
  // RLE applies only at 8 and 4 bits; a request for it at 1 or 24 bits gives an uncompressed file.
  const int compression = !rle ? BI_RGB : bits == 8 ? BI_RLE8 : bits == 4 ? BI_RLE4 : BI_RGB;
  if (bits > 8) {
    colors = 0;
  } else if (colors <= 0 || colors > (1 << bits)) {
    colors = 1 << bits;  // a table the readers can take at its word
  }
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, and (120 + 31) /
  // 32 * 4 = 16 bytes, one of them padding.
  const int64_t row_bytes = (int64_t{width} * bits + 31) / 32 * 4;
  const int64_t pixel_offset = kBmpFileHeader + kBmpInfoHeader + 4 * colors;
  // An RLE size is not known until the rows are encoded, so it stays 0 here and the size test is
  // repeated after the last row.
  int64_t image_size = compression == BI_RGB ? row_bytes * height : 0;
  // Every size field of the format is 32 bits.
  if (pixel_offset + image_size > UINT32_MAX) Refuse("image of %lld bytes", static_cast<long long>(image_size));

  unsigned char head[kBmpFileHeader + kBmpInfoHeader];
  PutHeaders(head, pixel_offset, image_size, width, height, bits, compression, colors);
  out->WriteBuffer(head, sizeof head);
  if (colors) {
    std::vector<unsigned char> table(static_cast<size_t>(4 * colors), 0);
    for (int k = 0; palette && k < colors; ++k) {
      // The palette holds red, green, blue triples; the file wants blue, green, red and a zero
      // byte. Without a palette the entries stay black.
      table[4 * k] = palette[3 * k + 2];
      table[4 * k + 1] = palette[3 * k + 1];
      table[4 * k + 2] = palette[3 * k];
    }
    out->WriteBuffer(table.data(), static_cast<int64_t>(table.size()));
  }

  // Headers and table together take pixel_offset bytes, so this is where the file header begins,
  // even when out did not start at position 0.
  const int64_t start = out->Position() - pixel_offset;
  std::vector<unsigned char> row;  // zeroed, so the padding bytes are 0
  if (compression == BI_RGB) row.assign(static_cast<size_t>(row_bytes), 0);
  else row.reserve(static_cast<size_t>(2 * int64_t{width} + 8));
  for (int i = 0; i < height; ++i) {
    const int y = src.clip.bottom - i;
    const unsigned* px = src.PixelAt(src.clip.left, y);
    const unsigned char* idx = GFXFile::IndexRow(src, y);
    if (compression == BI_RLE8 || compression == BI_RLE4) {
      row.clear();
      if (compression == BI_RLE8) EncodeRLE8Row(idx, width, row);
      else EncodeRLE4Row(idx, width, row);
      out->WriteBuffer(row.data(), static_cast<int64_t>(row.size()));
    } else {
      switch (bits) {
        case 1: GetBitsb(idx, row.data(), width, 1); break;
        case 4: GetHBytes(idx, row.data(), width); break;
        case 8: std::memcpy(row.data(), idx, static_cast<size_t>(width)); break;
        default: RGB32RGB24s(reinterpret_cast<const int*>(px), row.data(), width); break;
      }
      out->WriteBuffer(row.data(), row_bytes);
    }
    if (GFXFile::PrStep && !GFXFile::Progress(i, height)) return false;
  }

  if (compression != BI_RGB) {
    const unsigned char end[2] = {0, 1};
    out->WriteBuffer(end, 2);
    const int64_t stop = out->Position();
    // Only the encoded data counts: with 16 colours the offset is 14 + 40 + 64 = 118, so 200 bytes
    // in all give an image size of 82.
    image_size = stop - start - pixel_offset;
    if (stop - start > UINT32_MAX) Refuse("file of %lld bytes", static_cast<long long>(stop - start));
    PutHeaders(head, pixel_offset, image_size, width, height, bits, compression, colors);
    out->SetPosition(start);
    out->WriteBuffer(head, sizeof head);
    // Back to the end, so that a later write does not land on the colour table.
    out->SetPosition(stop);
  }
  return true;
}

}  // namespace rasteron
