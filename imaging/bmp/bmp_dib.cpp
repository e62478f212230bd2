#include "imaging/bmp/bmp_dib.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "imaging/base/exception.h"
#include "imaging/base/streambuf.h"
#include "imaging/bmp/bmp_rle.h"
#include "imaging/colconv.h"
#include "imaging/detail/pixel_rows.h"
#include "imaging/detail/refuse.h"
#include "imaging/detail/target_rows.h"
#include "imaging/gfxfile.h"

namespace rasteron {

using namespace codec_rows;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "16- and 32-bit rows are read as the words they hold");

namespace {

[[noreturn]] void BadCompression(const DibHeader& h) { Refuse("compression %d for %d bits", h.compression, h.bits); }

bool Standard32(const uint32_t m[3]) { return m[0] == 0xFF0000 && m[1] == 0xFF00 && m[2] == 0xFF; }
bool Swapped32(const uint32_t m[3]) { return m[0] == 0xFF && m[1] == 0xFF00 && m[2] == 0xFF0000; }

// Bytes of a padded row of width pixels.
int64_t RowBytes(int64_t width, int bits) { return (width * bits + 31) / 32 * 4; }

}  // namespace

DibHeader ParseDibHeader(const unsigned char* b, int64_t block_size) {
  const bool known = block_size >= 0;
  if (known && block_size < 4) Refuse("header block of %lld bytes", static_cast<long long>(block_size));
  DibHeader h;
  h.header_size = Get32(b);
  const bool core = h.header_size == kBmpRewrittenCore;
  if (!core && h.header_size < kBmpInfoHeader) Refuse("header size %lld", static_cast<long long>(h.header_size));
  // A rewritten core header's table starts at 36, over the last field it never holds.
  if (known && block_size < (core ? kBmpRewrittenCore : kBmpInfoHeader))
    Refuse("header block of %lld bytes", static_cast<long long>(block_size));
  const int32_t width = static_cast<int32_t>(Get32(b + 4));
  const int32_t height = static_cast<int32_t>(Get32(b + 8));
  const int planes = Get16(b + 12);
  h.bits = Get16(b + 14);
  h.compression = static_cast<int>(Get32(b + 16));
  const uint32_t used = Get32(b + 32);
  if (planes != 1) Refuse("%d planes", planes);
  if (width <= 0) Refuse("width %d", width);
  if (height == 0 || height == INT32_MIN) Refuse("height %d", height);
  h.width = width;
  h.height = height < 0 ? -height : height;
  h.top_down = height < 0;

  switch (h.bits) {
    case 1:
    case 24:
      if (h.compression != BI_RGB) BadCompression(h);
      break;
    case 4:
      if (h.compression != BI_RGB && h.compression != BI_RLE4) BadCompression(h);
      break;
    case 8:
      if (h.compression != BI_RGB && h.compression != BI_RLE8) BadCompression(h);
      break;
    case 16:
    case 32:
      if (core) Refuse("%d bits in a core header", h.bits);
      if (h.compression != BI_RGB && h.compression != BI_BITFIELDS) BadCompression(h);
      break;
    default: Refuse("%d bits per pixel", h.bits);
  }
  // Run-length data is always stored bottom-up.
  if (h.top_down && (h.compression == BI_RLE8 || h.compression == BI_RLE4)) Refuse("top-down run-length data");
  if (h.bits < 32 && used > (1u << h.bits)) Refuse("%u colours for %d bits", used, h.bits);

  h.table_offset = h.header_size;
  h.entry_size = core ? 3 : 4;
  if (h.bits <= 8) h.colors = used ? static_cast<int>(used) : 1 << h.bits;

  if (h.compression == BI_BITFIELDS) {
    // The masks sit at offset 40 both after a 40-byte header and inside the longer ones.
    if (known && block_size < kBmpInfoHeader + 12)
      Refuse("header block of %lld bytes", static_cast<long long>(block_size));
    const uint32_t limit = h.bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    for (int k = 0; k < 3; ++k) {
      const uint32_t stored = Get32(b + kBmpInfoHeader + 4 * k);
      h.masks[k] = stored & limit;
      if (!h.masks[k]) Refuse("no bits in the %s mask 0x%X", k == 0 ? "red" : k == 1 ? "green" : "blue", stored);
    }
    if ((h.masks[0] & h.masks[1]) || (h.masks[0] & h.masks[2]) || (h.masks[1] & h.masks[2]))
      Refuse("overlapping masks");
  } else if (h.bits == 16) {
    h.masks[0] = 0x7C00, h.masks[1] = 0x03E0, h.masks[2] = 0x001F;
  } else if (h.bits == 32) {
    h.masks[0] = 0xFF0000, h.masks[1] = 0xFF00, h.masks[2] = 0xFF;
  }
  if (known && DibHeaderBytes(h) > block_size) Refuse("header block of %lld bytes", static_cast<long long>(block_size));
  return h;
}

int64_t DibHeaderBytes(const DibHeader& h) {
  int64_t n = h.header_size;
  if (h.compression == BI_BITFIELDS) n = std::max<int64_t>(n, kBmpInfoHeader + 12);
  if (h.bits <= 8) n += int64_t{h.colors} * h.entry_size;
  return n;
}

bool DecodeDib(Buffer& buf, const unsigned char* block, int64_t block_size, TStream* stream, unsigned char* palette) {
  const DibHeader h = ParseDibHeader(block, block_size);

  // Index-to-colour table; entries the file does not set stay black. The
  // fourth byte of an entry is not a colour and is dropped.
  unsigned lut[256] = {0, 0xFFFFFF};
  if (h.bits <= 8) {
    const unsigned char* t = block + h.table_offset;
    for (int i = 0; i < h.colors; ++i, t += h.entry_size) {
      lut[i] = t[0] | (unsigned{t[1]} << 8) | (unsigned{t[2]} << 16);
      if (palette) {
        palette[3 * i] = t[2];
        palette[3 * i + 1] = t[1];
        palette[3 * i + 2] = t[0];
      }
    }
  }

  // Kept columns [x0, x1) and rows [y0, y1): the image part inside the clip.
  // Run-length data may skip pixels; plain rows come whole, bottom up unless stored top down.
  const bool rle = h.compression == BI_RLE8 || h.compression == BI_RLE4;
  TargetRows target(buf, h.width, h.height,
                    rle          ? TargetRows::kAnyOrder
                    : h.top_down ? TargetRows::kTopDown
                                 : TargetRows::kBottomUp);
  const Rect keep = target.Keep();
  if (keep.Empty()) return true;
  const int x0 = keep.left, x1 = keep.right + 1, y0 = keep.top, y1 = keep.bottom + 1;
  const int kept_cols = x1 - x0, kept_rows = y1 - y0;

  if (rle) {
    StreamBuf in(stream, 2048);
    int done = 0, finished = 0;
    BmpRleRows rows;
    rows.width = h.width;
    rows.rows = h.height - y0;  // up to the top kept row
    rows.first = x0;
    rows.last = x1;
    rows.row_done = [&](int r, const unsigned char* idx) {
      finished = r + 1;
      const int y = h.height - 1 - r;
      if (y < y1) {
        LUTsd(idx, buf.PixelAt(x0, y), kept_cols, lut);
        ++done;
      }
      return GFXFile::Progress(done, kept_rows);
    };
    try {
      return DecodeBmpRle(in, h.compression == BI_RLE4, rows);
    } catch (EReadError& e) {
      AddReason(e, "run-length data ends in row %d", h.height - 1 - finished);
      throw;
    }
  }

  const int64_t row_bytes = RowBytes(h.width, h.bits);
  const bool whole = x0 == 0 && x1 == h.width;
  // The bytes holding the kept columns.
  const int64_t span_first = int64_t{x0} * h.bits / 8;
  const int64_t span_bytes = whole ? row_bytes : (int64_t{x1} * h.bits + 7) / 8 - span_first;
  const bool raw32 = h.bits == 32 && Standard32(h.masks);
  // Whole words, so 16- and 32-bit rows can be read as such.
  std::vector<uint32_t> row(raw32 ? 0 : static_cast<size_t>((span_bytes + 3) / 4));
  auto* bytes = reinterpret_cast<unsigned char*>(row.data());
  // 1- and 4-bit rows are spread into one index per byte first.
  std::vector<unsigned char> idx(h.bits < 8 ? static_cast<size_t>(kept_cols + 8) : 0);
  unsigned prepared[3];
  if (h.bits == 16) RGB16PrepareMask(h.masks, prepared);
  MaskChannel ch[3];
  for (int k = 0; k < 3; ++k) ch[k] = PrepareChannel(h.masks[k]);

  const int64_t base = stream->Position();
  int64_t at = base;
  int reading = 0;  // the row being read, for the reason of an early end
  try {
    for (int r = 0; r < kept_rows; ++r) {
      // Bottom-up rows come bottom first: the kept rows are read upwards, and
      // the rows of the image's bottom outside the clip are never read.
      const int y = h.top_down ? y0 + r : y1 - 1 - r;
      reading = y;
      const int64_t s = h.top_down ? y : int64_t{h.height} - 1 - y;
      const int64_t want = base + s * row_bytes + span_first;
      if (want != at) stream->SetPosition(want);
      unsigned* dst = buf.PixelAt(x0, y);
      if (raw32) {
        // Standard 32-bit rows go straight into the target.
        stream->ReadBuffer(dst, int64_t{kept_cols} * 4);
        RGB32RGB32s(dst, dst, kept_cols);
        at = want + int64_t{kept_cols} * 4;
      } else {
        stream->ReadBuffer(bytes, span_bytes);
        at = want + span_bytes;
        // The kept columns start this many elements into the span (1 and 4 bits).
        const int first = static_cast<int>(x0 - span_first * 8 / h.bits);
        switch (h.bits) {
          case 1:
            std::fill(idx.begin(), idx.end(), 0);
            SetBitsb(bytes, idx.data(), first + kept_cols, 1);
            LUTsd(idx.data() + first, dst, kept_cols, lut);
            break;
          case 4:
            SetHBytes(bytes, idx.data(), first + kept_cols);
            LUTsd(idx.data() + first, dst, kept_cols, lut);
            break;
          case 8: LUTsd(bytes, dst, kept_cols, lut); break;
          case 16: RGB16RGB32s(reinterpret_cast<const unsigned short*>(row.data()), dst, kept_cols, prepared); break;
          case 24: RGB24RGB32s(bytes, dst, kept_cols); break;
          case 32:
            if (Swapped32(h.masks)) BGR32RGB32s(row.data(), dst, kept_cols);
            else Masked32ToPixels(bytes, dst, kept_cols, ch);
            break;
        }
      }
      target.Stored();
      if (GFXFile::PrStep && !GFXFile::Progress(r, kept_rows)) return false;
    }
  } catch (EReadError& e) {
    AddReason(e, "file ends in row %d", reading);
    throw;
  }
  return true;
}

}  // namespace rasteron
