/*
 * Turns Targa bytes into 32-bit pixels and back. Reading parses and checks the header, then takes
 * the rest through one TGAStream in file order: identifier, colour map, pixels. Each step must
 * consume exactly its share, or what follows is misread. Indexed and grey pixels go through one
 * lookup table, while the other depths are converted directly. Writing keeps the same order,
 * encodes each row on its own and ends with the footer that HasTgaFooter looks for.
 */
#include "imaging/tga/tga_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/colconv.h"
#include "imaging/detail/pixel_rows.h"
#include "imaging/detail/refuse.h"
#include "imaging/gfxfile.h"
#include "imaging/tga/tga_rle.h"

namespace rasteron {

using namespace codec_rows;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "16- and 32-bit pixels are read as the words they hold");

namespace {

const char kSignature[] = "TRUEVISION-XFILE.";  // 17 characters and the zero byte
const char kIdentifier[8] = {'D', 'O', 'R', 'V', 'A', 'I', 'N', 0};

// 15- and 16-bit pixels: red bits 10-14, green 5-9, blue 0-4; bit 15 is not a colour.
const unsigned kRGB15Masks[3] = {0x7C00, 0x03E0, 0x001F};

// A colour-map entry of 2, 3 or 4 bytes as a pixel, top byte 0.
unsigned EntryToPixel(const unsigned char* p, int bytes) {
  if (bytes == 2) return RGB15RGB32(Get16(p));
  unsigned c;
  RGB24RGB32s(p, &c, 1);
  return c;
}

}  // namespace

// Copies the fields out without judging them; p must hold 18 bytes. CheckTgaHeader has to accept
// the result before its values serve as sizes or indices.
TgaHeader ParseTgaHeader(const unsigned char* p) {
  TgaHeader h;
  h.id_length = p[0];
  h.map_type = p[1];
  h.image_type = p[2];
  h.map_first = Get16(p + 3);
  h.map_length = Get16(p + 5);
  h.map_entry_bits = p[7];
  h.x_origin = Get16(p + 8);
  h.y_origin = Get16(p + 10);
  h.width = Get16(p + 12);
  h.height = Get16(p + 14);
  h.depth = p[16];
  h.descriptor = p[17];
  return h;
}

int CheckTgaHeader(const TgaHeader& h, std::string* reason) {
  auto no = [&](int result, const std::string& why) {
    if (reason) *reason = why;
    return result;
  };
  const std::string depth = std::to_string(h.depth);
  if (h.map_type > 1) return no(0, "colour map type " + std::to_string(h.map_type));
  switch (h.image_type) {
    case 1:
    case 9: {
      const int e = h.map_entry_bits;
      // Keeps the map inside DecodeTga's 256-entry table: first entry 200 with length 56 ends at
      // 256 and passes, length 57 does not.
      if (h.map_first + h.map_length > 256)
        return no(0, "colour map to entry " + std::to_string(h.map_first + h.map_length));
      if (h.depth < 1 || h.depth > 8) return no(0, "colour-mapped depth " + depth);
      if (e != 15 && e != 16 && e != 24 && e != 32) return no(0, "map entries of " + std::to_string(e) + " bits");
      break;
    }
    case 2:
    case 10:
      if (h.depth != 15 && h.depth != 16 && h.depth != 24 && h.depth != 32) return no(0, "true-colour depth " + depth);
      break;
    case 3:
    case 11:
      if (h.depth < 1 || h.depth > 8) return no(0, "grey depth " + depth);
      break;
    default: return no(0, "image type " + std::to_string(h.image_type));
  }
  // Tested last, so -1 means that the other checks have passed.
  return h.Interleaved() ? no(-1, "interleaved rows") : 1;
}

bool HasTgaFooter(TStream* stream) {
  const int64_t at = stream->Position();
  const int64_t size = stream->Size();
  bool found = false;
  if (size > 44) {
    unsigned char f[kTgaFooter];
    stream->SetPosition(size - kTgaFooter);
    if (stream->Read(f, kTgaFooter) == kTgaFooter) found = std::memcmp(f + 8, kSignature, 17) == 0;
  }
  stream->SetPosition(at);
  return found;
}

bool DecodeTga(Buffer& buf, TStream* stream, unsigned char* palette, int* x_origin, int* y_origin) {
  unsigned char head[kTgaHeader];
  stream->ReadBuffer(head, kTgaHeader);
  const TgaHeader h = ParseTgaHeader(head);
  std::string why;
  if (CheckTgaHeader(h, &why) != 1) Refuse("%s", why.c_str());

  // Depth rounded up to whole bytes: 15 gives 2, and 1 to 8 give 1.
  const int bpp = (h.depth + 7) / 8;
  TGAStream in(stream, bpp, h.RunLength());
  in.Bytes().Skip(h.id_length);

  // Index-to-colour table: the colour map, or a grey ramp; black elsewhere.
  unsigned lut[256] = {};
  if (h.map_type == 1) {
    const int entry = (h.map_entry_bits + 7) / 8;
    if (h.ColourMapped()) {
      unsigned char e[4];
      for (int i = 0; i < h.map_length; ++i) {
        in.Bytes().Read(e, entry);
        lut[h.map_first + i] = EntryToPixel(e, entry);
      }
    } else {
      // The image does not use this map, but its bytes lie before the pixels and must be passed
      // over.
      in.Bytes().Skip(h.map_length * entry);
    }
  }
  if (h.ColourMapped() && palette) {
    for (int i = 0; i < 1 << h.depth; ++i) {
      palette[3 * i] = static_cast<unsigned char>(lut[i] >> 16);
      palette[3 * i + 1] = static_cast<unsigned char>(lut[i] >> 8);
      palette[3 * i + 2] = static_cast<unsigned char>(lut[i]);
    }
  }
  if (h.Grey()) {
    // Spreads the grey levels over 0 to 255: at depth 4, level 5 becomes 5 * 255 / 15 = 85, the
    // pixel 0x555555.
    const int top = (1 << h.depth) - 1;
    for (int i = 0; i <= top; ++i) lut[i] = static_cast<unsigned>(i * 255 / top) * 0x010101u;
  }

  const Rect keep = GFXFile::PrepareTarget(buf, h.width, h.height);
  auto done = [&](bool result) {
    if (x_origin) *x_origin = static_cast<int16_t>(h.x_origin);
    if (y_origin) *y_origin = static_cast<int16_t>(h.y_origin);
    return result;
  };

  // Kept columns [x0, x1) and rows [y0, y1): the image part inside the clip.
  if (keep.Empty()) return done(true);
  const int x0 = keep.left, x1 = keep.right + 1, y0 = keep.top, y1 = keep.bottom + 1;
  const int kept_cols = x1 - x0, kept_rows = y1 - y0;

  // Whole words, so 16- and 32-bit pixels can be read as such.
  std::vector<uint32_t> row(static_cast<size_t>((int64_t{kept_cols} * bpp + 3) / 4));
  auto* bytes = reinterpret_cast<unsigned char*>(row.data());
  unsigned prepared[3];
  RGB16PrepareMask(kRGB15Masks, prepared);

  int reading = h.TopDown() ? y0 : y1 - 1;  // the row being read, for the reason of an early end
  try {
    // Rows before the first kept one in the data: the image's top rows when it
    // is stored top-down, else its bottom rows.
    in.Skip(int64_t{h.TopDown() ? y0 : h.height - y1} * h.width);
    // Rows are taken in stored order, so a bottom-up image is filled from row y1 - 1 upwards. With
    // height 100 and rows 10 to 29 kept, the skip above passes 10 rows top-down and 70 rows
    // bottom-up.
    for (int r = 0; r < kept_rows; ++r) {
      const int y = h.TopDown() ? y0 + r : y1 - 1 - r;
      reading = y;
      // In a right-to-left row the rightmost column comes first. With width 10 and columns 2 to 6
      // kept, 3 pixels are skipped, 5 are read backwards from the end of the row buffer and 2 are
      // skipped. Both branches must consume the full width, or the next row would start in the
      // wrong place.
      if (h.RightToLeft()) {
        in.Skip(h.width - x1);
        in.ReadBack(bytes + bpp * kept_cols, kept_cols);
        in.Skip(x0);
      } else {
        in.Skip(x0);
        in.Read(bytes, kept_cols);
        in.Skip(h.width - x1);
      }
      unsigned* dst = buf.PixelAt(x0, y);
      switch (bpp) {
        // Serves indices and grey levels alike; the table has 256 entries, so no byte value can
        // reach past it.
        case 1: LUTsd(bytes, dst, kept_cols, lut); break;
        case 2: RGB16RGB32s(reinterpret_cast<const unsigned short*>(row.data()), dst, kept_cols, prepared); break;
        case 3: RGB24RGB32s(bytes, dst, kept_cols); break;
        default: RGB32RGB32s(row.data(), dst, kept_cols); break;
      }
      if (GFXFile::PrStep && !GFXFile::Progress(r, kept_rows)) return done(false);
    }
  } catch (EReadError& e) {
    AddReason(e, "file ends in row %d", reading);
    throw;
  }
  return done(true);
}

bool EncodeTga(Buffer& src, TStream* out, int bits, const unsigned char* palette, int x_origin, int y_origin) {
  const int width = src.pixels ? src.Width() : 0;
  const int height = src.pixels ? src.Height() : 0;
  // The header's fields are 16 bits; origins keep their sign through them.
  if (width > 65535 || height > 65535 || x_origin < -32768 || x_origin > 65535 || y_origin < -32768 || y_origin > 65535)
    Refuse("size %dx%d at %d,%d", width, height, x_origin, y_origin);
  const bool mapped = bits <= 8;
  const int bpp = mapped ? 1 : 3;
  const int entries = mapped ? 1 << bits : 0;

  unsigned char head[kTgaHeader] = {};
  head[0] = sizeof kIdentifier;
  head[1] = mapped ? 1 : 0;
  head[2] = width == 0 || height == 0 ? 0 : mapped ? 9 : 10;
  Put16(head + 5, static_cast<unsigned>(entries));
  head[7] = mapped ? 24 : 0;
  // A negative origin is stored as its low 16 bits: -5 becomes 0xFFFB, which the int16_t cast in
  // DecodeTga turns back into -5.
  Put16(head + 8, static_cast<unsigned>(x_origin));
  Put16(head + 10, static_cast<unsigned>(y_origin));
  Put16(head + 12, static_cast<unsigned>(width));
  Put16(head + 14, static_cast<unsigned>(height));
  head[16] = static_cast<unsigned char>(bits);
  head[17] = 0x20;  // top row first
  out->WriteBuffer(head, kTgaHeader);
  out->WriteBuffer(kIdentifier, sizeof kIdentifier);
  if (mapped) {
    // Map entries are stored blue first, the reverse of palette's order. Without a palette the map
    // stays black but is still written, because the header has announced its entries.
    std::vector<unsigned char> map(static_cast<size_t>(3 * entries), 0);
    for (int k = 0; palette && k < entries; ++k) {
      map[3 * k] = palette[3 * k + 2];
      map[3 * k + 1] = palette[3 * k + 1];
      map[3 * k + 2] = palette[3 * k];
    }
    out->WriteBuffer(map.data(), static_cast<int64_t>(map.size()));
  }

  std::vector<unsigned char> row;
  // Room for a row made of literals only: 300 pixels of 3 bytes need 900 bytes and 3 count bytes.
  row.reserve(static_cast<size_t>(bpp * width + (width + 127) / 128 + 1));
  for (int i = 0; i < height; ++i) {
    const int y = src.clip.top + i;
    const void* p = mapped ? static_cast<const void*>(GFXFile::IndexRow(src, y))
                           : static_cast<const void*>(src.PixelAt(src.clip.left, y));
    row.clear();
    EncodeTGARow(p, width, bpp, row);
    out->WriteBuffer(row.data(), static_cast<int64_t>(row.size()));
    // Stopping here leaves the output without its footer and any rows still to come.
    if (GFXFile::PrStep && !GFXFile::Progress(i, height)) return false;
  }

  // The first 8 bytes stay zero, two offsets that say there is no extension or developer area; the
  // 18 bytes of signature then fill the footer exactly.
  unsigned char foot[kTgaFooter] = {};
  std::memcpy(foot + 8, kSignature, sizeof kSignature);
  out->WriteBuffer(foot, kTgaFooter);
  return true;
}

}  // namespace rasteron
