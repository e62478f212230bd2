#include "imaging/metafile/metafile_dib.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/bmp/bmp_dib.h"
#include "imaging/detail/pixel_rows.h"
#include "imaging/gfxfile.h"
#include "imaging/metafile/metafile.h"

namespace rasteron::metafile {

using namespace codec_rows;

namespace {

// Pixels of run-length bitmaps beyond what the data could plausibly spread:
// an end-of-bitmap code fills any size from two bytes.
constexpr int64_t kRleFreePixels = int64_t{1} << 24;
constexpr int64_t kRlePixelsPerByte = 256;

// Colour-table entries of an info header (palette depths only).
int64_t TableEntries(const unsigned char* h) {
  const int bits = Get16(h + 14);
  if (bits > 8) return 0;
  const uint32_t used = Get32(h + 32);
  return used ? std::min<int64_t>(used, int64_t{1} << bits) : int64_t{1} << bits;
}

// The header block in the layout the bitmap decoder reads (a core header is
// rewritten into it), palette indices turned into colours. Empty when the
// header does not fit.
std::vector<unsigned char> HeaderBlock(const unsigned char* bmi, size_t size, int usage, const Palette* palette) {
  std::vector<unsigned char> block;
  if (size < 4) return block;
  const uint32_t hs = Get32(bmi);
  if (hs == kBmpCoreHeader) {
    if (size < kBmpCoreHeader) return block;
    const int bits = Get16(bmi + 10);
    const size_t table = bits <= 8 ? size_t{3} << bits : 0;
    if (usage == 1 || kBmpCoreHeader + table > size) return {};
    block.assign(kBmpRewrittenCore + table, 0);
    Put32(block.data(), kBmpRewrittenCore);
    Put32(block.data() + 4, Get16(bmi + 4));
    Put32(block.data() + 8, Get16(bmi + 6));
    std::memcpy(block.data() + 12, bmi + 8, 4);
    std::memcpy(block.data() + kBmpRewrittenCore, bmi + kBmpCoreHeader, table);
    return block;
  }
  if (hs < kBmpInfoHeader || hs > size) return block;
  if (usage != 1 || Get16(bmi + 14) > 8) {
    block.assign(bmi, bmi + size);
    return block;
  }
  // 16-bit indices into the selected palette.
  const int64_t n = TableEntries(bmi);
  if (hs + 2 * n > static_cast<int64_t>(size)) return block;
  block.assign(bmi, bmi + hs);
  block.resize(hs + 4 * n);
  for (int64_t i = 0; i < n; ++i) {
    const unsigned idx = Get16(bmi + hs + 2 * i);
    const unsigned c = palette && idx < palette->colors.size() ? palette->colors[idx] : 0;
    Put32(block.data() + hs + 4 * i, c & 0xFFFFFF);
  }
  return block;
}

}  // namespace

bool DecodeRecordDib(const unsigned char* bmi, size_t bmi_size, const unsigned char* bits, size_t bits_size, int usage,
                     const Palette* palette, Buffer& out, DibInfo* info, int rows) {
  out.Free();
  std::vector<unsigned char> block = HeaderBlock(bmi, bmi_size, usage, palette);
  if (block.empty()) return false;
  if (rows > 0) {
    const int32_t h = static_cast<int32_t>(Get32(block.data() + 8));
    Put32(block.data() + 8, static_cast<uint32_t>(h < 0 ? -rows : rows));
  }
  DibHeader h;
  try {
    h = ParseDibHeader(block.data(), static_cast<int64_t>(block.size()));
  } catch (const EInvalidImage&) {
    return false;
  }
  const int64_t pixels = int64_t{h.width} * h.height;
  if (h.compression == BI_RLE8 || h.compression == BI_RLE4) {
    if (pixels > std::max<int64_t>(kRleFreePixels, kRlePixelsPerByte * static_cast<int64_t>(bits_size))) return false;
  } else if (h.height > 0 && (int64_t{h.width} * h.bits + 31) / 32 * 4 > static_cast<int64_t>(bits_size) / h.height) {
    return false;  // the bits do not hold the rows (a product of the two could overflow)
  }
  if (info) {
    info->width = h.width;
    info->height = h.height;
    info->top_down = h.top_down;
    info->bits = h.bits;
  }
  QuietProgress quiet;
  TCustomMemoryStream mem(bits, static_cast<int64_t>(bits_size));
  try {
    DecodeDib(out, block.data(), static_cast<int64_t>(block.size()), &mem, nullptr);
  } catch (const EReadError&) {
    // Run-length data that ends early: the rows decoded stand, the rest is black.
  } catch (const EInvalidImage&) {
    out.Free();
  } catch (const EOutOfMemory&) {
    out.Free();
  }
  return out.pixels != nullptr;
}

bool DecodePackedDib(const unsigned char* dib, size_t size, int usage, const Palette* palette, Buffer& out,
                     DibInfo* info) {
  if (size < 4) return false;
  const uint32_t hs = Get32(dib);
  size_t header = 0;
  if (hs == kBmpCoreHeader) {
    if (size < kBmpCoreHeader) return false;
    const int bits = Get16(dib + 10);
    header = kBmpCoreHeader + (bits <= 8 ? size_t{3} << bits : 0);
  } else {
    if (hs < kBmpInfoHeader || size < kBmpInfoHeader) return false;
    const int64_t n = TableEntries(dib);
    const bool masks = Get32(dib + 16) == BI_BITFIELDS && hs == kBmpInfoHeader;
    header = hs + (masks ? 12 : 0) + static_cast<size_t>(n * (usage == 1 ? 2 : 4));
  }
  if (header > size) return false;
  return DecodeRecordDib(dib, header, dib + header, size - header, usage, palette, out, info);
}

}  // namespace rasteron::metafile
