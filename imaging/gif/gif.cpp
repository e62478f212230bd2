// The GIF format object: its test and its writer (the reader is in gif_load.cpp).
#include "imaging/gif/gif.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "imaging/base/exception.h"
#include "imaging/base/streambuf.h"
#include "imaging/detail/formats.h"
#include "imaging/detail/refuse.h"
#include "imaging/gif/gif_lzw.h"

namespace rasteron {

namespace {}  // namespace

// The object is built on the first call and its constructor registers it; later calls return the
// same object, so the list gets one entry. It is static, so callers must not delete it.
GFXFile* NewGIFFile() {
  static GIFFile file;
  return &file;
}

// Palette depths 1 to 8 and no grey, so CheckParams refuses a grey save. Being lossless, it
// completes to quality 100, and Save therefore hands SaveStream an index image.
GIFFile::GIFFile() : GFXFile("CompuServe GIF", "*.GIF", 0xFF, 0, true, 0) {}

int GIFFile::TestStream(TInputStream* stream, GFXFileDesc* desc) {
  const int64_t start = stream->Position();
  unsigned char hd[13];
  const int64_t got = stream->ReadUpTo(hd, 13);
  // Only the first three bytes are compared; the version is not checked.
  if (got < 13 || std::memcmp(hd, "GIF", 3) != 0) {
    stream->Seek(start, soBeginning);
    return 0;
  }
  // Without desc the header alone decides and no frames are counted.
  if (!desc) {
    stream->Seek(start, soBeginning);
    return 1;
  }
  desc->Clear();
  desc->width = static_cast<int>(gif::Get16(hd + 6));
  desc->height = static_cast<int>(gif::Get16(hd + 8));
  desc->color = desc->indexed = true;
  // The low three bits give the table depth and bits 4 to 6 the sample depth, each less one: 0xF7
  // means 8 and 8.
  const unsigned packed = hd[10];
  desc->bits = static_cast<uint8_t>((packed & 7) + 1);
  desc->sample_bits = static_cast<uint8_t>((packed >> 4 & 7) + 1);
  // Count the frames; a damaged or short file counts what was found.
  int images = 0;
  try {
    // The buffer reads ahead of the parsing, so the stream has to be put back by the Seek after
    // the loop. It starts at byte 13, just behind the header.
    StreamBuf in(stream, 1 << 15);
    if (packed & 0x80) in.Skip(3 << ((packed & 7) + 1));
    for (;;) {
      const int b = in.Get();
      if (b == 0x21) {
        in.Get();  // label
        gif::SkipBlocks(in, in.Get());
      } else if (b == 0x2C) {
        unsigned char id[9];
        in.Read(id, 9);
        if (id[8] & 0x80) {
          // Reports the deepest table met: a 4-bit global table and an 8-bit local one give 8.
          desc->bits = std::max<uint8_t>(desc->bits, static_cast<uint8_t>((id[8] & 7) + 1));
          in.Skip(3 << ((id[8] & 7) + 1));
        }
        in.Get();  // minimum code size
        gif::SkipBlocks(in, in.Get());
        // Counted only after its data blocks were skipped, so a frame that raises part way is left
        // out.
        ++images;
      } else {
        // The trailer ends the count, and so does any other unknown byte.
        break;
      }
    }
  } catch (const Exception&) {
  }
  stream->Seek(start, soBeginning);
  desc->images = images;
  return images ? 1 : -1;
}

bool GIFFile::SaveStream(Buffer& buf, TOutputStream* stream, GFXSaveParams* save_params, GFXtra32* xtra) {
  // Null parameters give 0 bits and are refused next, which is why save_params is used unchecked
  // below.
  const int bits = save_params ? save_params->bits : 0;
  if (bits < 1 || bits > 8) Refuse("writes no %d-bit files", bits);
  if (!buf.pixels) Refuse("no pixels");
  const int width = buf.Width(), height = buf.Height();
  // Sizes are 16-bit fields.
  if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF) Refuse("size %dx%d", width, height);
  const bool transparent = save_params->transparent;
  const int entries = 1 << bits;

  unsigned char head[13 + 768 + 8 + 10 + 1];
  int n = 0;
  std::memcpy(head, transparent ? "GIF89a" : "GIF87a", 6);
  gif::Put16(head + 6, static_cast<unsigned>(width));
  gif::Put16(head + 8, static_cast<unsigned>(height));
  head[10] = static_cast<unsigned char>(0xF0 | (bits - 1));  // global table, 8-bit colour resolution
  // Save stored the background's palette index in the top byte.
  head[11] = xtra ? static_cast<unsigned char>(xtra->back_color >> 24) : 0;
  head[12] = 0;
  n = 13;
  // Copies the whole table for the depth, not just params->colors entries; 4 bits copy 48 bytes.
  if (save_params->palette) std::memcpy(head + n, save_params->palette, static_cast<size_t>(entries) * 3);
  else std::memset(head + n, 0, static_cast<size_t>(entries) * 3);
  n += entries * 3;
  if (transparent) {
    static const unsigned char gce[8] = {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00};
    std::memcpy(head + n, gce, sizeof(gce));
    n += 8;
  }
  head[n] = 0x2C;
  gif::Put16(head + n + 1, 0);
  gif::Put16(head + n + 3, 0);
  gif::Put16(head + n + 5, static_cast<unsigned>(width));
  gif::Put16(head + n + 7, static_cast<unsigned>(height));
  // Bit 0x80 stays clear: there is no local table, so the global one applies.
  head[n + 9] = static_cast<unsigned char>((save_params->interlaced ? 0x40 : 0) | (bits - 1));
  n += 10;
  // A 1-bit image still uses code size 2, since the loader refuses 1.
  const int m = std::max(bits, 2);
  head[n++] = static_cast<unsigned char>(m);
  stream->WriteBuffer(head, n);

  auto enc = std::make_unique<LZWEncoder>(*stream);
  enc->Start(m);
  const int passes = save_params->interlaced ? 4 : 1;
  int written = 0;
  for (int p = 0; p < passes; ++p) {
    const int first = passes == 4 ? gif::kPasses[p][0] : 0;
    const int step = passes == 4 ? gif::kPasses[p][1] : 1;
    // Interlaced, 10 rows go out as 0, 8, then 4, then 2, 6, then the odd rows. Progress therefore
    // counts written rows instead of using y.
    for (int y = first; y < height; y += step) {
      const unsigned char* row = IndexRow(buf, buf.clip.top + y);
      // An index past the palette would be a code the reader cannot take as a pixel.
      unsigned char any = 0;
      for (int x = 0; x < width; ++x) any |= row[x];
      // The OR of a row has a bit at or above `bits` exactly when some index does: at 4 bits,
      // index 17 leaves 1 after the shift.
      if (any >> bits) Refuse("index beyond %d in row %d", (1 << bits) - 1, y);
      enc->Add(row, width);
      if (!Progress(written++, height)) return false;
    }
  }
  // The encoder has to finish its data before the trailer is written directly to the same stream.
  enc->Flush();
  enc->Finish();
  const unsigned char trailer = 0x3B;
  stream->WriteBuffer(&trailer, 1);
  return true;
}

}  // namespace rasteron
